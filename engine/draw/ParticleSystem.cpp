/*
 * Simulates and draws a particle emitter. A plist or dictionary is read into a ParticleConfig,
 * which setConfig installs, reserving storage for the capacity. From then on update ages and moves
 * the live particles, gives birth to new ones through emit and stops the system when its duration
 * is over; draw turns each live particle into one quad and sends them all in a single call. The
 * texture is looked up at the first getTexture and kept until the file or texture is changed.
 * Particle and quad storage passes between systems through shared shelves, so short bursts seldom
 * need the heap.
 */
#include "engine/draw/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/VectorShelf.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {
const char* const kTag = "particles";
// Cache key of the dot drawn in code. It lets later systems find the one already made instead of
// drawing it again.
const char* const kDotKey = "engine:soft-dot";
// The same dot as a published picture (the asset build's "softdot" step): where the search
// paths find it, it lies on the game's sheet, so particles batch with the game's pictures.
const char* const kDotPicture = "particle_dot.png";
// Start value of the random source for new systems. It is never 0, see setDefaultSeed.
uint32_t defaultSeed = 1;

// Reads one key; a key of the wrong kind is logged and leaves out unchanged.
struct Reader {
  // The dictionary and the name are held by reference, so a Reader must not outlive either.
  const ValueMap& dict;
  const std::string& name;
  // Put before the key in log lines, so that a key of a nested section reads as "gravity.speed".
  const std::string prefix;

  const Value* find(const char* key) const {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
  }
  void bad(const char* key, const char* want) const {
    ELOG_ERROR(kTag, "%s: key \"%s%s\" is not %s; default kept", name.c_str(), prefix.c_str(), key,
               want);
  }
  // Takes a number or a string that is a number as a whole. A missing key is silent, as every key
  // is optional.
  void num(const char* key, float& out) const {
    const Value* v = find(key);
    if (!v) return;
    if (v->isNumber() || (v->getType() == Value::Type::String && isNumeric(v->asString())))
      out = v->asFloat();
    else
      bad(key, "a number");
  }
  // A count: whole, 0..most. A value past either end is clamped and logged; one that is not a
  // finite number (inf, nan) is logged and keeps the default.
  void count(const char* key, int& out, int most) const {
    const Value* v = find(key);
    if (!v) return;
    if (!v->isNumber() && !(v->getType() == Value::Type::String && isNumeric(v->asString()))) {
      bad(key, "a number");
      return;
    }
    // The bounds are tested on the double, before any cast to int, as casting a value too large
    // for int is undefined.
    int got = 0;
    switch (ParticleSystem::checkedCount(v->asDouble(), most, got)) {
      case ParticleSystem::Count::NotFinite:
        ELOG_ERROR(kTag, "%s: key \"%s%s\" is %g, not a finite number; default kept", name.c_str(),
                   prefix.c_str(), key, v->asDouble());
        return;
      case ParticleSystem::Count::Negative:
        ELOG_ERROR(kTag, "%s: key \"%s%s\" is negative; 0 used", name.c_str(), prefix.c_str(), key);
        break;
      case ParticleSystem::Count::TooMany:
        ELOG_ERROR(kTag, "%s: key \"%s%s\" is %g, more than %d; %d used", name.c_str(),
                   prefix.c_str(), key, v->asDouble(), most, most);
        break;
      case ParticleSystem::Count::Ok:
        break;
    }
    // Reached for a good value and for a clamped one alike; only a value that is not finite has
    // returned before this.
    out = got;
  }
  // Numbers count as bools here, but strings do not: "true" in quotes is logged and the default
  // stays.
  void boolean(const char* key, bool& out) const {
    const Value* v = find(key);
    if (!v) return;
    if (v->getType() == Value::Type::Bool || v->isNumber())
      out = v->asBool();
    else
      bad(key, "a bool");
  }
  void string(const char* key, std::string& out) const {
    const Value* v = find(key);
    if (!v) return;
    if (v->getType() == Value::Type::String)
      out = v->asString();
    else
      bad(key, "a string");
  }
  void point(const char* key, Vec2& out) const {
    const Value* v = find(key);
    if (!v) return;
    if (v->getType() == Value::Type::String) {
      if (parsePoint(v->asString(), out)) return;
    } else if (v->getType() == Value::Type::Vector) {
      const ValueVector& a = v->asValueVector();
      if (a.size() == 2 && a[0].isNumber() && a[1].isNumber()) {
        out = Vec2(a[0].asFloat(), a[1].asFloat());
        return;
      }
    }
    bad(key, "a point (\"{x,y}\" or two numbers)");
  }
  // All four parts must be numbers before out is written, so a bad colour never leaves it half
  // changed. The range is not checked here; emit clamps each channel after adding the spread.
  void color(const char* key, Color4F& out) const {
    const Value* v = find(key);
    if (!v) return;
    if (v->getType() == Value::Type::Vector) {
      const ValueVector& a = v->asValueVector();
      if (a.size() == 4 &&
          std::all_of(a.begin(), a.end(), [](const Value& c) { return c.isNumber(); })) {
        out = Color4F(a[0].asFloat(), a[1].asFloat(), a[2].asFloat(), a[3].asFloat());
        return;
      }
    }
    bad(key, "a colour (four numbers 0..1)");
  }
  // True when strtod uses up the whole string: "12.5" passes, "12px" and "" do not. strtod also
  // takes "inf" and "nan", which is why count tests for finite values afterwards.
  static bool isNumeric(const std::string& s) {
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == 0;
  }
};

float clamp01(float v) { return clampf(v, 0, 1); }

}  // namespace

ParticleSystem::Count ParticleSystem::checkedCount(double v, int most, int& out) {
  // NaN must be caught first: it compares false with everything, so it would pass both range tests
  // below and reach the cast.
  if (!std::isfinite(v)) return Count::NotFinite;
  if (v < 0) {
    out = 0;
    return Count::Negative;
  }
  if (v > most) {
    out = most;
    return Count::TooMany;
  }
  // The cast drops the fraction: with most at 100, 12.7 gives 12. A value of 100.5 is already
  // TooMany and gives 100.
  out = static_cast<int>(v);
  return Count::Ok;
}

namespace {

// Draws a round white dot of 32 by 32 pixels once and shares it through the texture cache. When
// the texture cannot be made nothing is cached, so the next call tries again and the caller gets
// null.
Texture* softDot() {
  TextureCache& cache = TextureCache::instance();
  if (Texture* t = cache.getTextureForKey(kDotKey)) return t;
  const int n = 32;
  std::vector<uint8_t> px(n * n * 4);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Pixel centres mapped to -1..1 on both axes, so the dot is symmetric: x = 0 gives -0.96875
      // and x = 31 gives 0.96875.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // Distance 0 is opaque and distance 1 or more is clear. The four middle pixels lie about
      // 0.044 from the centre, which gives a = 0.956, 0.994 after the smoothing, and a byte of
      // 254.
      float a = clamp01(1 - d);
      a = a * a * (3 - 2 * a);  // smooth falloff
      uint8_t v = static_cast<uint8_t>(std::lround(a * 255));
      uint8_t* p = &px[(y * n + x) * 4];
      // White in premultiplied form has colour equal to alpha, so all four bytes are the same.
      // This has to agree with the Premultiplied flag given to the texture below.
      p[0] = p[1] = p[2] = p[3] = v;
    }
  }
  Texture* t = Texture::createWithData(px.data(), n, n, Texture::Format::RGBA8, 2.0f,
                                       Texture::Alpha::Premultiplied);
  if (t) {
    t->setKey(kDotKey);
    cache.addTexture(kDotKey, t);
  }
  return t;
}
}  // namespace

namespace {
// Storage of systems gone, for the next ones: a burst made and dropped every round takes the
// last one's instead of the heap's.
template <class T>
using Shelf = VectorShelf<T, 32, 2000>;

// Grows v to room for n from the shelf (what it holds moves along); the old storage goes back.
template <class T>
void makeRoom(std::vector<T>& v, size_t n) {
  // Only ever grows: lowering a capacity keeps the larger storage.
  if (v.capacity() >= n) return;
  std::vector<T> bigger = Shelf<T>::get().take(n);
  bigger.insert(bigger.end(), v.begin(), v.end());
  // After the swap bigger holds the old storage, and that is what goes back to the shelf.
  std::swap(v, bigger);
  Shelf<T>::get().giveBack(bigger);
}
}  // namespace

// A seed of 0 becomes 1 because xorshift maps 0 to 0, which would make every random value the
// same. Systems that already exist keep their own state.
void ParticleSystem::setDefaultSeed(uint32_t seed) { defaultSeed = seed ? seed : 1; }

ParticleSystem::ParticleSystem() : random(defaultSeed) {}
ParticleSystem::~ParticleSystem() {
  Shelf<Particle>::get().giveBack(particles);
  Shelf<Quad>::get().giveBack(quads);
}

// Starts from the defaults of ParticleConfig and lets each read overwrite one field, so the result
// is complete however many keys are missing or bad. Some defaults depend on fields read earlier,
// so the order of the reads matters.
ParticleConfig ParticleSystem::configFromDictionary(const ValueMap& dict, const std::string& name) {
  ParticleConfig c;
  Reader r{dict, name, ""};
  std::string mode = "gravity";
  r.string("mode", mode);
  if (mode == "radial")
    c.mode = EmitterMode::Radial;
  else if (mode != "gravity")
    ELOG_ERROR(kTag, "%s: key \"mode\" is \"%s\", not gravity or radial; gravity used",
               name.c_str(), mode.c_str());
  r.count("capacity", c.capacity, kMaxCapacity);
  r.num("duration", c.duration);
  r.num("lifetime", c.life);
  r.num("lifetimeVar", c.lifeVar);
  // The rate follows capacity and lifetime unless given.
  c.emissionRate = c.life > 0 ? c.capacity / c.life : static_cast<float>(c.capacity);
  // The default rate above needs capacity and lifetime to be read first. A capacity of 100 with a
  // lifetime of 2 gives 50 a second, which keeps about 100 alive; with a lifetime of 0 the
  // capacity itself is the rate, avoiding a division by zero.
  r.num("rate", c.emissionRate);
  r.num("angle", c.angle);
  r.num("angleVar", c.angleVar);
  r.num("startSize", c.startSize);
  r.num("startSizeVar", c.startSizeVar);
  r.num("endSize", c.endSize);
  r.num("endSizeVar", c.endSizeVar);
  r.color("startColor", c.startColor);
  r.color("startColorVar", c.startColorVar);
  r.color("endColor", c.endColor);
  r.color("endColorVar", c.endColorVar);
  r.num("startSpin", c.startSpin);
  r.num("startSpinVar", c.startSpinVar);
  // Without an endSpin key the end follows the start, so a tilted particle keeps its tilt instead
  // of turning back to 0. This must stand between the two reads.
  c.endSpin = c.startSpin;
  r.num("endSpin", c.endSpin);
  r.num("endSpinVar", c.endSpinVar);
  r.point("source", c.sourcePosition);
  r.point("spread", c.positionVar);
  std::string type = "free";
  r.string("positionType", type);
  if (type == "relative")
    c.positionType = ParticlePositionType::Relative;
  else if (type != "free")
    ELOG_ERROR(kTag, "%s: key \"positionType\" is \"%s\", not free or relative; free used",
               name.c_str(), type.c_str());
  r.string("texture", c.texture);
  r.boolean("additive", c.additive);

  // Returns a nested section, or null when it is absent (silent) or not a dictionary (logged). The
  // pointer leads into dict and is valid as long as dict is.
  auto sub = [&](const char* key) -> const ValueMap* {
    auto it = dict.find(key);
    if (it == dict.end()) return nullptr;
    if (it->second.getType() != Value::Type::Map) {
      ELOG_ERROR(kTag, "%s: key \"%s\" is not a dictionary; defaults kept", name.c_str(), key);
      return nullptr;
    }
    return &it->second.asValueMap();
  };
  // A key we do not know is most likely a misspelt one: say so rather than drop it quietly.
  auto unknown = [&](const ValueMap& d, const char* prefix,
                     std::initializer_list<const char*> known) {
    for (const auto& kv : d) {
      bool found = false;
      for (const char* k : known) found |= kv.first == k;
      if (!found)
        ELOG_WARN(kTag, "%s: unknown key \"%s%s\" ignored", name.c_str(), prefix, kv.first.c_str());
    }
  };
  // This list must name every key read from the top level. A key that is read above but absent
  // here still works, yet is logged as ignored.
  unknown(dict, "", {"mode",        "capacity",   "duration",     "rate",          "lifetime",
                     "lifetimeVar", "angle",      "angleVar",     "startSize",     "startSizeVar",
                     "endSize",     "endSizeVar", "startColor",   "startColorVar", "endColor",
                     "endColorVar", "startSpin",  "startSpinVar", "endSpin",       "endSpinVar",
                     "source",      "spread",     "positionType", "texture",       "additive",
                     "gravity",     "radial"});
  // Both sections are read whatever the mode is, so their values are in place if the mode is
  // switched later in code.
  if (const ValueMap* g = sub("gravity")) {
    unknown(*g, "gravity.",
            {"force", "speed", "speedVar", "radialAccel", "radialAccelVar", "tangentialAccel",
             "tangentialAccelVar"});
    Reader gr{*g, name, "gravity."};
    gr.point("force", c.gravity);
    gr.num("speed", c.speed);
    gr.num("speedVar", c.speedVar);
    gr.num("radialAccel", c.radialAccel);
    gr.num("radialAccelVar", c.radialAccelVar);
    gr.num("tangentialAccel", c.tangentialAccel);
    gr.num("tangentialAccelVar", c.tangentialAccelVar);
  }
  if (const ValueMap* rd = sub("radial")) {
    unknown(*rd, "radial.",
            {"startRadius", "startRadiusVar", "endRadius", "endRadiusVar", "spin", "spinVar"});
    Reader rr{*rd, name, "radial."};
    rr.num("startRadius", c.startRadius);
    rr.num("startRadiusVar", c.startRadiusVar);
    rr.num("endRadius", c.endRadius);
    rr.num("endRadiusVar", c.endRadiusVar);
    rr.num("spin", c.rotatePerSecond);
    rr.num("spinVar", c.rotatePerSecondVar);
  }
  return c;
}

// The caller gets an autoreleased system and must retain it or add it to a parent to keep it.
// Without a renderer the texture is left for a later getTexture.
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& c) {
  auto* p = new ParticleSystem();
  p->setConfig(c);
  p->autorelease();
  // Its picture loads with it, not in the first frame that draws a particle.
  if (Renderer::instance()) p->getTexture();
  return p;
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dict,
                                                     const std::string& name) {
  return createWithConfig(configFromDictionary(dict, name));
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  std::shared_ptr<const Value> v = FileSystem::instance().readPlistShared(plistFile);
  if (!v) {
    ELOG_ERROR(kTag, "particle file missing or unreadable: %s", plistFile.c_str());
    return nullptr;
  }
  if (v->getType() != Value::Type::Map) {
    ELOG_ERROR(kTag, "particle file is not a dictionary: %s", plistFile.c_str());
    return nullptr;
  }
  // A burst reads its file's config as read from that very parse: the parse is kept while the
  // file stays as it was, so its config is too (its bad keys are logged at its first read).
  struct Read {
    // Holding the parse keeps its address from being reused, so an equal pointer in the test below
    // really means the same parse.
    std::shared_ptr<const Value> from;
    ParticleConfig config;
  };
  // One table per thread, so lookups and inserts need no lock. A file stays in it, with its parse,
  // until it is replaced by a newer one or the thread ends.
  thread_local std::unordered_map<std::string, Read> read;
  auto known = read.find(plistFile);
  if (known == read.end() || known->second.from != v) {
    Read& r = read[plistFile];
    // The config must be read before v is moved into the entry on the next line, as v is empty
    // afterwards.
    r.config = configFromDictionary(v->asValueMap(), plistFile);
    r.from = std::move(v);
    return createWithConfig(r.config);
  }
  return createWithConfig(known->second.config);
}

void ParticleSystem::setConfig(const ParticleConfig& c) {
  // Compared before config is overwritten, as the old name is gone after that. With an unchanged
  // name the texture stays, including one given through setTexture.
  bool textureChanged = c.texture != config.texture;
  config = c;
  // Must come before the casts to size_t below, where a negative count would turn into a huge one.
  if (config.capacity < 0) config.capacity = 0;
  if (config.capacity > kMaxCapacity) {
    ELOG_ERROR(kTag, "a capacity of %d is more than %d; %d used", config.capacity, kMaxCapacity,
               kMaxCapacity);
    config.capacity = kMaxCapacity;
  }
  makeRoom(particles, static_cast<size_t>(config.capacity));
  makeRoom(quads, static_cast<size_t>(config.capacity));
  // Lowering the capacity drops the particles at the end of the array at once; the others go on.
  if (static_cast<int>(particles.size()) > config.capacity) particles.resize(config.capacity);
  // A blend set through setBlendFunc wins over the additive flag, also in later configs.
  if (!blendSet) blend = config.additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
  if (textureChanged) {
    texture = nullptr;
    textureResolved = false;
  }
}

void ParticleSystem::setLife(float seconds, float var) {
  config.life = seconds;
  config.lifeVar = var;
}

void ParticleSystem::setCapacity(int n) {
  // Works on a copy passed through setConfig, so the new capacity gets the same clamping, room and
  // trimming as any other config.
  ParticleConfig c = config;
  c.capacity = n;
  setConfig(c);
}

void ParticleSystem::setTextureFile(const std::string& file) {
  config.texture = file;
  texture = nullptr;
  textureResolved = false;
}

// Overrides the configured file. Null clears the override, and the next getTexture looks up the
// config's file again.
void ParticleSystem::setTexture(Texture* t) {
  texture = t;
  textureResolved = t != nullptr;
}

Texture* ParticleSystem::getTexture() {
  if (!textureResolved) {
    // Set before the lookup, so a missing file is tried and logged once and not in every frame.
    textureResolved = true;
    if (!config.texture.empty()) {
      texture = TextureCache::instance().addImage(config.texture);
      if (!texture)
        ELOG_ERROR(kTag, "particle texture missing: %s; soft dot used", config.texture.c_str());
    }
    static const std::string dot = kDotPicture;
    // Fallbacks in order: the published dot already in the cache, the same picture from the search
    // paths, then the dot drawn in code. Each step runs only while there is still no texture.
    if (!texture) texture = TextureCache::instance().getTextureForKey(dot);
    if (!texture && FileSystem::instance().exists(dot))
      texture = TextureCache::instance().addImage(dot);
    if (!texture) texture = softDot();
  }
  return texture.get();
}

// Clears the particles but keeps the storage, the config and the state of the random source, so a
// restarted system does not repeat its earlier random values.
void ParticleSystem::resetSystem() {
  particles.clear();
  emitCounter = 0;
  elapsed = 0;
  active = true;
}

void ParticleSystem::stopSystem() {
  active = false;
  emitCounter = 0;
}

// The node may enter a scene with its update already scheduled; the test keeps it from being
// scheduled again.
void ParticleSystem::onEnter() {
  Node::onEnter();
  if (!Scheduler::instance().isUpdateScheduled(this)) scheduleUpdate();
}

float ParticleSystem::rand11() {
  // xorshift32: the same sequence on every platform for a seed
  random ^= random << 13;
  random ^= random >> 17;
  random ^= random << 5;
  // The top 24 bits, 0..16777215, fit a float exactly and are stretched to -1..1. From seed 1 the
  // first state is 270369; shifted by 8 that is 1056, which gives about -0.99987.
  return static_cast<float>(random >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

// Makes one particle with all its random choices, and turns start and end values into changes per
// second so that update only has to add. It does not check the capacity; update does so before
// each call.
void ParticleSystem::emit() {
  const ParticleConfig& c = config;
  Particle p;
  p.timeToLive = std::max(0.0f, c.life + c.lifeVar * rand11());
  // Divisor for the rates below. The floor avoids dividing by zero for a particle with no
  // lifetime, which is drawn at most until the next update removes it.
  const float life = std::max(p.timeToLive, 1e-6f);
  p.pos = c.sourcePosition + Vec2(c.positionVar.x * rand11(), c.positionVar.y * rand11());
  // The birth point in the emitter's space. In radial mode it is the centre of the particle's
  // circle.
  p.origin = p.pos;
  // For free particles the emitter's world position at birth, which draw adds to pos. That is why
  // they stay put when the emitter moves on.
  p.birthWorld =
      c.positionType == ParticlePositionType::Free ? convertToWorldSpace(Vec2::ZERO) : Vec2::ZERO;
  // Base plus or minus the spread, held to 0..1: a base of 0.9 with a spread of 0.3 can reach 1.2
  // and is cut to 1.
  auto channel = [&](float base, float var) { return clamp01(base + var * rand11()); };
  Color4F start(
      channel(c.startColor.r, c.startColorVar.r), channel(c.startColor.g, c.startColorVar.g),
      channel(c.startColor.b, c.startColorVar.b), channel(c.startColor.a, c.startColorVar.a));
  Color4F end(channel(c.endColor.r, c.endColorVar.r), channel(c.endColor.g, c.endColorVar.g),
              channel(c.endColor.b, c.endColorVar.b), channel(c.endColor.a, c.endColorVar.a));
  p.color = start;
  // Change per second: alpha going from 1 to 0 over a life of 2 seconds gives -0.5.
  p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life,
                         (end.b - start.b) / life, (end.a - start.a) / life);
  p.size = std::max(0.0f, c.startSize + c.startSizeVar * rand11());
  // The marker for "same as start" is tested before the spread is added, so endSizeVar has no
  // effect with it.
  if (c.endSize == ParticleConfig::kSameAsStart) {
    p.deltaSize = 0;
  } else {
    float endSize = std::max(0.0f, c.endSize + c.endSizeVar * rand11());
    p.deltaSize = (endSize - p.size) / life;
  }
  p.rotation = c.startSpin + c.startSpinVar * rand11();
  float endSpin = c.endSpin + c.endSpinVar * rand11();
  p.deltaRotation = (endSpin - p.rotation) / life;
  // One random angle, now in radians, serves both as the flight direction in gravity mode and as
  // the start angle on the circle in radial mode. 90 degrees points up.
  float a = degToRad(c.angle + c.angleVar * rand11());
  p.dir = Vec2(std::cos(a), std::sin(a)) * (c.speed + c.speedVar * rand11());
  p.radialAccel = c.radialAccel + c.radialAccelVar * rand11();
  p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rand11();
  p.angle = a;
  p.radius = std::max(0.0f, c.startRadius + c.startRadiusVar * rand11());
  if (c.endRadius == ParticleConfig::kSameAsStart) {
    p.deltaRadius = 0;
  } else {
    p.deltaRadius = (c.endRadius + c.endRadiusVar * rand11() - p.radius) / life;
  }
  // Holds radians per second in spite of its name; update adds it straight to angle, which is in
  // radians too.
  p.degreesPerSecond = degToRad(c.rotatePerSecond + c.rotatePerSecondVar * rand11());
  // Puts a radial particle on its circle at birth, as it may be drawn before update moves it for
  // the first time.
  if (c.mode == EmitterMode::Radial)
    p.pos = p.origin + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
  particles.push_back(p);
}

// New particles are born after the ageing loop, so they are drawn where they were born and first
// move in the next step.
void ParticleSystem::update(float dt) {
  // Age and move the living, then give birth.
  for (size_t i = 0; i < particles.size();) {
    Particle& p = particles[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 1e-5f) {  // up, within float rounding of whole frames
      // Removal copies the last particle into the gap, which is cheap but does not keep the order.
      // The index stays, since the particle moved here has not been aged yet.
      p = particles.back();
      particles.pop_back();
      continue;
    }
    if (config.mode == EmitterMode::Gravity) {
      Vec2 radial = p.pos.normalized();  // away from the emitter
      Vec2 tangential(-radial.y, radial.x);
      Vec2 accel = config.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
      // Velocity changes first and the position then uses the new velocity; swapping the two lines
      // would alter every path slightly.
      p.dir += accel * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      // A shrinking radius stops at 0; below it the particle would come out on the opposite side
      // of the circle.
      p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
      p.pos = p.origin + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  if (active && config.emissionRate > 0) {
    // Fractions of a particle carry over between frames: 30 a second at 60 frames a second adds
    // 0.5 each time, so one is born every second frame.
    emitCounter += static_cast<double>(dt) * config.emissionRate;
    const size_t cap = static_cast<size_t>(config.capacity);
    // The small slack keeps float frame times from losing a particle on whole counts.
    while (particles.size() < cap && emitCounter >= 1.0 - 1e-6) {
      emit();
      // Subtracting a whole 1 keeps the remainder, even a tiny negative one left by the slack, so
      // the total count stays true.
      emitCounter -= 1.0;
    }
    // While the system is full the births owed are held to one, so room that opens later is not
    // filled by a burst of all that were missed.
    if (particles.size() >= cap) emitCounter = std::min(emitCounter, 1.0);
  }
  elapsed += dt;
  // Tested after the births, so a duration of 0 still emits what its first step allows. A negative
  // duration never ends.
  if (active && config.duration >= 0 && elapsed >= config.duration - 1e-6) stopSystem();

  // Kept as the last statement: removal from the parent may end this system's life, so no member
  // may be used after it.
  if (!active && particles.empty() && autoRemove && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& toWorld) {
  if (particles.empty() || !renderer) return;
  Texture* tex = getTexture();
  const float u0 = tex ? tex->mapU(0) : 0, u1 = tex ? tex->mapU(1) : 1;
  const float v0 = tex ? tex->mapV(0) : 0, v1 = tex ? tex->mapV(1) : 1;
  // Empties the list but keeps its storage, which setConfig made large enough for the whole
  // capacity.
  quads.clear();
  const bool free = config.positionType == ParticlePositionType::Free;
  const float opacity = getDisplayedOpacity() / 255.0f;
  for (const Particle& p : particles) {
    // The colour is multiplied by alpha here, as the standard blend expects. Pure red at alpha 0.5
    // and full opacity becomes (128, 0, 0, 128). The clamps keep each product within a byte.
    float a = clamp01(p.color.a) * opacity;
    Color4B col(static_cast<uint8_t>(std::lround(clamp01(p.color.r) * a * 255)),
                static_cast<uint8_t>(std::lround(clamp01(p.color.g) * a * 255)),
                static_cast<uint8_t>(std::lround(clamp01(p.color.b) * a * 255)),
                static_cast<uint8_t>(std::lround(a * 255)));
    float h = p.size * 0.5f;
    // The formula in corner turns counter-clockwise, hence the minus. With size 8 and a rotation
    // of 90, the corner (4, 4) goes to (4, -4), a quarter turn clockwise.
    float r = -degToRad(p.rotation);  // clockwise
    float cs = std::cos(r), sn = std::sin(r);
    auto corner = [&](float x, float y) {
      Vec2 local(p.pos.x + x * cs - y * sn, p.pos.y + x * sn + y * cs);
      // Free particles take only the emitter's position at birth: its rotation and scale do not
      // affect them, while relative ones go through the whole node transform.
      if (free) return p.birthWorld + local;
      return toWorld.apply(local);
    };
    Vec2 bl = corner(-h, -h), br = corner(h, -h), tl = corner(-h, h), tr = corner(h, h);
    Quad q;
    q.bl = {bl.x, bl.y, col, u0, v0};
    q.br = {br.x, br.y, col, u1, v0};
    q.tl = {tl.x, tl.y, col, u0, v1};
    q.tr = {tr.x, tr.y, col, u1, v1};
    quads.push_back(q);
  }
  renderer->drawQuads(quads.data(), quads.size(), tex, nullptr, blend);
}

}  // namespace engine

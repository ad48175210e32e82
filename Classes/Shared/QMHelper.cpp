/*
 * Gathers the games' common helpers behind one node owned by the runtime: translated texts, saved
 * counters with missions, levels and ratings, the refill clock for plays, random numbers, node
 * tools, plane geometry and text splitting. getInstance runs init, which seeds the random
 * generator and loads the texts. Counters, levels, ratings and the clock are integers in one
 * settings store, read and written with the same key. Only writes through setCountOfThings test
 * the missions; the methods that write to the store directly pass them by.
 */
#include "Shared/QMHelper.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Shared/EncrytionUtil.h"
#include "Shared/Messages.h"
#include "Shared/PrintfFormat.h"
#include "Shared/StoreKeys.h"
#include "Shared/UserEncrytionUtil.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/event/EventDispatcher.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Program.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using engine::Point;

namespace {

const char* const kTag = "QMHelper";
const char* const kStringsFile = "Strings.plist";

engine::Settings* store() { return &engine::Settings::instance(); }

// The wall clock in whole milliseconds (seconds x 1000 + microseconds / 1000). The clock is a
// double of seconds: round it to whole microseconds first, or x.123 s reads as 122 ms.
uint64_t wallMillis() {
  double now = engine::Device::now();
  // Written as a negated test so that NaN, which compares false with everything, also gives 0.
  if (!(now > 0)) return 0;
  return static_cast<uint64_t>(std::llround(now * 1000000.0)) / 1000u;
}

}  // namespace

QMHelper::QMHelper() = default;

// The handler added by updateOnlinParams captures this, so it must leave the bridge before the
// helper is gone.
QMHelper::~QMHelper() { engine::Bridge::instance().removeGroup(ReplyGroups::kQMHelperSelectors); }

QMHelper* QMHelper::getInstance() {
  // A part of the runtime: made on first use, released when the runtime ends.
  return &engine::Runtime::get().part<QMHelper>(
      [] {
        auto* helper = new QMHelper();
        helper->init();
        return helper;
      },
      [](QMHelper* helper) { helper->release(); });
}

bool QMHelper::init() {
  if (!Node::init()) return false;

  // Seed from the wall clock in milliseconds, wrapped to 32 bits.
  uint32_t seed = static_cast<uint32_t>(wallMillis());
  srand48(static_cast<long>(static_cast<int32_t>(seed)));

  maxHearts = 5.0f;
  // One play comes back per 600 seconds up to 5, so a wait from 0 to full lasts 3000 seconds.
  secondsPerHeart = 600;

  // The Corsair catalogue, entry 0 the free starting ship.
  shipInfos = {
      {1.0f, 1, "Sloop", 0.0f, "cr_ship01.ccbi"},
      {1.2f, 1, "Brig", 200.0f, "cr_ship02.ccbi"},
      {1.1f, 2, "Frigate", 500.0f, "cr_ship03.ccbi"},
      {1.4f, 2, "Corvette", 1000.0f, "cr_ship04.ccbi"},
      {1.3f, 3, "Galleon", 2000.0f, "cr_ship05.ccbi"},
  };

  loadStrings(kStringsFile);
  return true;
}

// Only the first two letters count, so every Chinese variant reads the "zh-Hans" texts. An empty
// result means the keys themselves are shown.
std::string QMHelper::translationCode() {
  std::string lang = engine::Device::language();
  if (lang.compare(0, 2, "zh") == 0) return "zh-Hans";
  if (lang.compare(0, 2, "ja") == 0) return "ja";
  return "";
}

void QMHelper::preloadStrings() {
  engine::FileSystem& files = engine::FileSystem::instance();
  if (files.exists(kStringsFile)) files.readPlistShared(kStringsFile);
}

void QMHelper::loadStrings(const std::string& file) {
  // Both tables are emptied before the file is read. If it has no usable array they stay empty,
  // and localizedString hands back its keys.
  localizedTexts.clear();
  missions.clear();

  engine::Value root = engine::FileSystem::instance().readPlist(file);
  const engine::ValueMap& rootMap = root.asValueMap();
  auto found = rootMap.find("translations");
  if (found == rootMap.end() || found->second.getType() != engine::Value::Type::Vector) {
    ELOG_WARN(kTag, "%s: no \"translations\" array; texts stay in English", file.c_str());
    return;
  }

  const std::string code = translationCode();
  for (const engine::Value& entry : found->second.asValueVector()) {
    const engine::ValueMap& e = entry.asValueMap();
    auto keyIt = e.find("key");
    if (keyIt == e.end() || keyIt->second.getType() != engine::Value::Type::String) {
      ELOG_WARN(kTag, "%s: an entry without a \"key\" string is skipped", file.c_str());
      continue;
    }
    const std::string key = keyIt->second.asString();
    // The key doubles as the English text and stands whenever the translation is absent, empty or
    // unfit as a format. A key "%d stars" accepts a translation that reads one %d and refuses one
    // that reads %s.
    std::string text = key;
    if (!code.empty()) {
      auto trIt = e.find("translations");
      if (trIt != e.end()) {
        const engine::ValueMap& tr = trIt->second.asValueMap();
        auto t = tr.find(code);
        if (t != tr.end() && t->second.getType() == engine::Value::Type::String &&
            !t->second.asString().empty()) {
          // Texts are used as printf formats: a translation must take the same arguments.
          if (PrintfFormat::sameArguments(key, t->second.asString())) {
            text = t->second.asString();
          } else {
            ELOG_WARN(kTag,
                      "%s: the %s text of \"%s\" has other conversions than its key; "
                      "the key is used",
                      file.c_str(), code.c_str(), key.c_str());
          }
        }
      }
    }
    // A key that occurs twice in the file keeps its last text.
    localizedTexts[key] = text;
  }

  missions.push_back({CounterKeys::kFirstEnter, "Enter the first time", 1, true, false});
}

std::string QMHelper::localizedString(const std::string& key) const {
  auto it = localizedTexts.find(key);
  if (it == localizedTexts.end() || it->second.empty()) return key;
  return it->second;
}

// The suffix goes before the first dot, so "map.png" becomes "map_cn.png" and "a.b.png" becomes
// "a_cn.b.png". The new name is used only when the language is Chinese and that file exists;
// otherwise the caller gets its own name back.
std::string QMHelper::convertToLocalFile(const std::string& fileName) {
  size_t dot = fileName.find('.');
  if (dot == std::string::npos) return fileName;
  if (engine::Device::language().compare(0, 2, "zh") != 0) return fileName;
  std::string candidate = fileName.substr(0, dot) + "_cn" + fileName.substr(dot);
  return engine::FileSystem::instance().exists(candidate) ? candidate : fileName;
}

std::vector<ShipInfo> QMHelper::getAllShipInfos() const { return shipInfos; }

// ---- online parameters -------------------------------------------------------------------

void QMHelper::updateOnlinParams() {
  // The reply reaches this node as an action, so the helper has to be in the running scene to
  // receive it. receiveOnlinParams takes it out again.
  engine::Scene* scene = engine::Stage::instance().getRunningScene();
  if (scene && getParent() != scene) {
    // Moving keeps a reply already turned into an action: no cleanup on the way.
    retain();
    // The extra reference taken above covers the moment in which no parent holds the helper.
    if (getParent()) removeFromParent(false);
    scene->addChild(this);
    release();
  } else if (!scene) {
    ELOG_WARN(kTag, "updateOnlinParams: no running scene; the reply waits until one takes me");
  }
  // Repeated requests share one registration: a call made before the reply finds the token alive
  // and only sends the message again.
  if (registration.expired()) {
    // The token lives in the handler: it expires when the bridge drops the registration.
    auto token = std::make_shared<int>(0);
    registration = token;
    engine::Bridge::instance().addHandler(
        Replies::kReceiveOnlinParams, ReplyGroups::kQMHelperSelectors, this,
        [this, token](engine::Node* sender, const engine::ValueMap* data) {
          (void)token;
          receiveOnlinParams(sender, data);
        });
  }
  engine::Bridge::instance().send(Messages::kGetOnlineParams);
}

void QMHelper::receiveOnlinParams(engine::Node* sender, const engine::ValueMap* data) {
  (void)sender;
  // A reply ends the request: the helper leaves the scene, the handler leaves the bridge and the
  // registration is cleared, so the next request registers afresh. A reply without data is stored
  // as an empty map.
  if (getParent()) removeFromParent(true);
  engine::Bridge::instance().removeGroup(ReplyGroups::kQMHelperSelectors);
  registration.reset();
  setonlineParams(data ? *data : engine::ValueMap());
}

// Null means that no parameters have been set yet, which callers can tell apart from an empty
// reply.
const engine::ValueMap* QMHelper::getonlineParams() const {
  return hasOnlineParams ? &onlineParams : nullptr;
}

void QMHelper::setonlineParams(const engine::ValueMap& params) {
  onlineParams = params;
  hasOnlineParams = true;
}

// ---- counters and missions ---------------------------------------------------------------

int QMHelper::getCountOfThings(const std::string& name) {
  return UserEncrytionUtil::getIntegerForKey(store(), name, EncrytionUtil::storeKey());
}

// Missions are tested against the new value before it is saved, so a listener that reads this
// counter still gets the previous one.
void QMHelper::setCountOfThings(const std::string& name, int value) {
  // By index on copies: a listener may add missions while this runs.
  for (size_t i = 0; i < missions.size(); ++i) {
    Mission mission = missions[i];
    if (mission.name != name) continue;
    const std::string doneKey =
        engine::formatString(CounterKeys::kMissionFormat, mission.name.c_str());
    // The done mark is itself a counter, 1 once the mission has been completed, and it outlives
    // the run because it is stored.
    if (getCountOfThings(doneKey) == 1) continue;
    // isEqual is looked at first, then isGreater; with neither set the value must be below the
    // target. For target 10, isGreater passes at 11 but not at 10.
    bool passed = mission.isEqual     ? value == mission.target
                  : mission.isGreater ? value > mission.target
                                      : value < mission.target;
    if (!passed) continue;
    // Marked before the event goes out, so a listener that sets the same counter again does not
    // complete the mission twice. This inner call also tests the missions, now against the mark's
    // own name.
    setCountOfThings(doneKey, 1);
    engine::EventDispatcher::instance().dispatchCustom(CustomEvents::kMissionCompleted, &mission);
  }
  UserEncrytionUtil::setIntegerForKey(store(), name, value, EncrytionUtil::storeKey());
}

// The sum is made in 64 bits because signed int overflow is undefined; the cast then narrows it.
// Missions are not tested here, so a counter that should complete one has to be set through
// setCountOfThings.
void QMHelper::changeCountOfThings(const std::string& name, int delta) {
  int value = getCountOfThings(name);
  UserEncrytionUtil::setIntegerForKey(store(), name,
                                      static_cast<int>(static_cast<int64_t>(value) + delta),
                                      EncrytionUtil::storeKey());
}

// One number per game holds the highest open level: a stored 5 opens levels up to 5, and a game
// never stored has whatever default the store returns.
bool QMHelper::hasLevelUnlocked(int level, const std::string& game) {
  return getCountOfThings(engine::formatString(CounterKeys::kLatestLevelFormat, game.c_str())) >=
         level;
}

void QMHelper::setLevelUnlockedTo(int level, const std::string& game) {
  UserEncrytionUtil::setIntegerForKey(
      store(), engine::formatString(CounterKeys::kLatestLevelFormat, game.c_str()), level,
      EncrytionUtil::storeKey());
}

// Only raises the stored level, while setLevelUnlockedTo writes any value and can lock levels
// again.
void QMHelper::unlockLevel(int level, const std::string& game) {
  if (!hasLevelUnlocked(level, game)) setLevelUnlockedTo(level, game);
}

int QMHelper::getRatingsForLevel(int level, const std::string& game) {
  return getCountOfThings(engine::formatString(CounterKeys::kRatingsFormat, game.c_str(), level));
}

void QMHelper::setRatingsForLevel(int level, const std::string& game, int rating) {
  UserEncrytionUtil::setIntegerForKey(
      store(), engine::formatString(CounterKeys::kRatingsFormat, game.c_str(), level), rating,
      EncrytionUtil::storeKey());
}

// ---- refill clock ------------------------------------------------------------------------

int QMHelper::timesRemainToPlay() {
  // The stored count may be negative since changes are not clamped; only this reading lifts it to
  // 0.
  int n = getCountOfThings(CounterKeys::kPlayNumRemain);
  return n < 0 ? 0 : n;
}

void QMHelper::tagNextTimeToGenHeart() {
  // The due time is kept as an absolute second, so the wait goes on while the game is closed.
  setCountOfThings(CounterKeys::kNextTimeToGenerateHeart,
                   static_cast<int>(engine::Device::nowSeconds() + secondsPerHeart));
}

void QMHelper::changeTimesRemainToPlayByValue(int delta) {
  // Unclamped like every counter: the sum wraps as changeCountOfThings' does.
  int count =
      static_cast<int>(static_cast<int64_t>(getCountOfThings(CounterKeys::kPlayNumRemain)) + delta);
  // The clock starts when a full set loses its first play, from 5 to 4. Going from 4 to 3 leaves
  // the running wait alone, or each play used would push the next refill back.
  if (delta < 0 && static_cast<float>(count) == maxHearts - 1) tagNextTimeToGenHeart();
  UserEncrytionUtil::setIntegerForKey(store(), CounterKeys::kPlayNumRemain, count,
                                      EncrytionUtil::storeKey());
}

int QMHelper::secondsRemainToGenerateNewPlayTime() {
  int64_t now = engine::Device::nowSeconds();
  int64_t due = getCountOfThings(CounterKeys::kNextTimeToGenerateHeart);
  if (now < due) return static_cast<int>(due - now);
  // Reaching the due time earns one play, and each further full period one more. With 1300 seconds
  // past due and 600 per play that is 1300 / 600 + 1 = 3.
  int64_t gained = (now - due) / secondsPerHeart + 1;
  int remain = timesRemainToPlay();
  // The gain is cut to what fits below the maximum: with 3 plays left and 3 earned, 6 exceeds 5,
  // so only 2 are added.
  if (static_cast<float>(remain + gained) > maxHearts) {
    gained = static_cast<int64_t>(maxHearts - static_cast<float>(remain));
  }
  changeTimesRemainToPlayByValue(static_cast<int>(gained));
  // The next wait starts from now, so the unused part of a period is dropped: 100 of the 1300
  // seconds above. Reading the remaining time thus also changes the stored count, and 0 tells the
  // caller that a wait has just ended.
  tagNextTimeToGenHeart();
  return 0;
}

// ---- randomness and time -----------------------------------------------------------------

double QMHelper::random01() { return static_cast<double>(lrand48()) / 2147483648.0; }

int QMHelper::randomIndex(int count) {
  if (count <= 1) return 0;
  // random01 stays below 1, so truncation gives 0 to count - 1: for count 3, 0.99 becomes 2.97 and
  // then 2. A count of 1 or less has already returned 0 without drawing a number.
  int i = static_cast<int>(random01() * count);
  return i < count ? i : count - 1;
}

float QMHelper::random(float a, float b) {
  float v = static_cast<float>(a + (static_cast<double>(b) - a) * random01());
  // Rounding to float may land on b itself; stay just inside.
  if (v == b && a != b) v = std::nextafter(b, a);
  return v;
}

// The milliseconds wrap at 32 bits, so the result falls back to 0 after 4294967.295 seconds, about
// 49.7 days. A difference taken across that point is negative.
double QMHelper::currentTime() { return static_cast<uint32_t>(wallMillis()) / 1000.0; }

// ---- labels, sprites and subtrees --------------------------------------------------------

engine::Label* QMHelper::changeLabelWithFont(engine::Label* label, const std::string& fontFile,
                                             float fontSize) {
  // A font change is done by building a new label, so the caller must replace its own pointer with
  // the result. Text, anchor, position and text colour are carried over; outline, z order, tag,
  // scale and running actions are not.
  if (!label) return nullptr;
  engine::Label* fresh = engine::Label::create(label->getString(), fontFile, fontSize);
  if (!fresh) return nullptr;
  fresh->setAnchor(label->getAnchor());
  fresh->setPosition(label->getPosition());
  fresh->setTextColor(label->getTextColor());
  // Without a parent the old label is left as it is and the new one is returned unattached.
  if (engine::Node* parent = label->getParent()) {
    parent->addChild(fresh);
    label->removeFromParent();
  }
  return fresh;
}

void QMHelper::scaleToSize(engine::Node* node, const engine::Size& size) {
  if (!node) return;
  const engine::Size& content = node->getContentSize();
  // A node without extent would make the division below infinite or NaN, so its scale is left
  // unchanged.
  if (content.width == 0 || content.height == 0) {
    ELOG(kTag, "no size");
    return;
  }
  // The axes scale separately, so proportions may change: 200 x 100 content fitted to 100 x 100
  // gets scales 0.5 and 1.
  node->setScale(size.width / content.width, size.height / content.height);
}

void QMHelper::graySprite(engine::Sprite* sprite) {
  if (!sprite) return;
  engine::Program* program = nullptr;
  if (engine::Device::platform() == engine::Platform::Android) {
    static const char* vertex =
        "attribute vec4 a_position;\n"
        "attribute vec4 a_color;\n"
        "attribute vec2 a_texCoord;\n"
        "uniform mat4 u_projection;\n"
        "varying vec4 v_fragmentColor;\n"
        "varying vec2 v_texCoord;\n"
        "void main() {\n"
        "  gl_Position = u_projection * a_position;\n"
        "  v_fragmentColor = a_color;\n"
        "  v_texCoord = a_texCoord;\n"
        "}\n";
    // The picture gives only its alpha; its colours are replaced by the red and blue uniforms,
    // scaled from 0-255, with green at 0. Multiplying by alpha gives premultiplied output.
    static const char* fragment =
        "#ifdef GL_ES\n"
        "precision lowp float;\n"
        "#endif\n"
        "varying vec4 v_fragmentColor;\n"
        "varying vec2 v_texCoord;\n"
        "uniform sampler2D u_texture;\n"
        "uniform float u_color_red;\n"
        "uniform float u_color_blue;\n"
        "void main() {\n"
        "  float a = texture2D(u_texture, v_texCoord).a;\n"
        "  gl_FragColor = vec4(u_color_red / 255.0 * a, 0.0, u_color_blue / 255.0 * a, a);\n"
        "}\n";
    program = engine::Program::createWithSource(vertex, fragment, "gray");
  } else {
    program = engine::Program::createWithFiles("gray.vsh", "gray.fsh");
  }
  if (!program) {
    ELOG_WARN(kTag, "graySprite: the gray program could not be built; the sprite keeps its own");
    return;
  }
  sprite->setProgram(program);
}

void QMHelper::fadeOutAllChild(engine::Node* node, float fadeDuration, float delay) {
  if (!node) return;
  // Each node in the subtree gets its own sequence with the same delay, so all fade together
  // rather than level by level.
  node->runAction(engine::Sequence::create(
      {engine::Delay::create(delay), engine::FadeOut::create(fadeDuration)}));
  for (engine::Node* child : node->getChildren()) fadeOutAllChild(child, fadeDuration, delay);
}

void QMHelper::tintAllChildWithTagToColor(engine::Node* node, int tag, float duration,
                                          const engine::Color3B& color) {
  if (!node) return;
  // A node with another tag ends the descent, so matching nodes beneath it are not reached.
  // Passing -100 tints the whole subtree whatever its tags.
  if (node->getTag() != tag && tag != -100) return;
  node->runAction(engine::TintTo::create(duration, color.r, color.g, color.b));
  for (engine::Node* child : node->getChildren())
    tintAllChildWithTagToColor(child, tag, duration, color);
}

void QMHelper::markAllChildToTag(engine::Node* node, int tag) {
  if (!node) return;
  // Tags already given are kept, yet the walk still goes below those nodes. Marking a subtree
  // first gives its untagged nodes the tag that tintAllChildWithTagToColor looks for.
  if (node->getTag() == engine::Node::kNoTag) node->setTag(tag);
  for (engine::Node* child : node->getChildren()) markAllChildToTag(child, tag);
}

void QMHelper::stopAllChildActions(engine::Node* node) {
  if (!node) return;
  node->stopAllActions();
  for (engine::Node* child : node->getChildren()) stopAllChildActions(child);
}

// ---- angles and geometry -----------------------------------------------------------------

float QMHelper::PointToDegreeA(const Point& p) {
  // Degrees counter-clockwise from the positive x axis, from -180 to 180: (0, 1) gives 90.
  return static_cast<float>(std::atan2(p.y, p.x) * 57.29577951308232);
}

float QMHelper::angleWithStartAndDestinationPoints(const Point& from, const Point& to) {
  // Turns that into a clockwise angle from straight up, as a node's rotation is counted: a target
  // above gives 0, one to the right 90, one below 180. Values run from -90 to 270 and are not
  // normalised.
  return 90.0f - PointToDegreeA(to - from);
}

float QMHelper::getWorldRotation(engine::Node* node) {
  float r = 0;
  // The node's own rotation is included, and turns are not reduced to 360.
  for (engine::Node* n = node; n; n = n->getParent()) r += n->getRotation();
  return r;
}

// The two points where the line through p and the centre (x, y) meets the circle of radius r. The
// one with the larger x comes first, or the upper one on a vertical line, whichever lies nearer to
// p.
std::vector<Point> QMHelper::crossover_point(const Point& p, float x, float y, float r) {
  if (p.x == x) {
    // Straight above or below the centre: the line is vertical.
    return {Point(x, y + r), Point(x, y - r)};
  }
  float k = (y - p.y) / (x - p.x);
  // On a line of slope k a step d in x covers d * sqrt(k * k + 1), which must equal r. For centre
  // (0, 0), p (3, 4) and r 5, k is 4/3 and d is 3, giving (3, 4) and (-3, -4).
  float d = std::sqrt(r * r / (k * k + 1));
  float x1 = x + d;
  float x2 = x - d;
  float y1 = p.y + (x1 - p.x) * (y - p.y) / (x - p.x);
  float y2 = p.y + (x2 - p.x) * (y - p.y) / (x - p.x);
  return {Point(x1, y1), Point(x2, y2)};
}

Point QMHelper::GetPoint(float cx, float cy, float r, float x1, float y1, float x2, float y2) {
  double k = (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
  double b = y2 - k * x2;
  double A = static_cast<double>(cx) * cx + (b - cy) * (b - cy) - static_cast<double>(r) * r;
  // Putting y = k * x + b into the circle's equation gives Q * x * x - B * x + A = 0. Only the
  // root with the plus sign is taken, the crossing with the larger x.
  double Q = k * k + 1;
  double B = 2.0 * cx - 2.0 * k * (b - cy);
  double x = (B + std::sqrt(B * B - 4 * Q * A)) / (2 * Q);
  double y = k * x + b;
  double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
  // A line that misses the circle gives the root of a negative number, and a vertical one an
  // infinite slope; both end as a non-finite d2. The bound keeps the cast to int64_t below in
  // range.
  if (!std::isfinite(d2) || std::fabs(d2) > 9.0e18) return Point(0, 0);
  if (static_cast<float>(static_cast<int64_t>(d2)) == r * r) {
    return Point(static_cast<float>(x), static_cast<float>(y));
  }
  return Point(0, 0);
}

// Follows a ray from p to the left and tells how it meets the edge: 1 for a crossing, 0 for none,
// -1 when p lies on the edge. For the edge (0, 0)-(4, 4) and p at height 2 the edge is at x 2, so
// px 3 gives 1, px 1 gives 0 and px 2 gives -1.
int QMHelper::isIntersect(float x1, float y1, float x2, float y2, float px, float py) {
  float minX = std::fmin(x1, x2), maxX = std::fmax(x1, x2);
  float minY = std::fmin(y1, y2), maxY = std::fmax(y1, y2);
  if (py < minY || py > maxY || px < minX) return 0;
  if (minX == maxX) {
    if (py == y2) return 0;
    if (px == minX) return -1;
    return 1;
  }
  if (minY == maxY) {
    if (px <= maxX && px != x2) return -1;
    return 0;
  }
  // Horizontal edges have returned by now, so y2 - y1 is not 0.
  float xi = (x2 - x1) / (y2 - y1) * (py - y1) + x1;
  if (xi > px) return 0;
  if (xi == px) return -1;
  // A crossing at the edge's second end is left to the next edge, which starts there, so one
  // vertex is not counted twice.
  if (xi == x2) return 0;
  return 1;
}

// Returns 1 inside, 0 outside and 2 on an edge: an odd number of crossings means inside. Only
// neighbours in the list are joined, so the first point has to be repeated at the end to close the
// outline.
int QMHelper::pointsInPolygon(const std::vector<Point>& points, const Point& p) {
  if (points.size() < 2) return 0;
  int crossings = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    int r = isIntersect(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, p.x, p.y);
    if (r == -1) return 2;
    if (r == 1) ++crossings;
  }
  return crossings % 2 == 1 ? 1 : 0;
}

bool QMHelper::hitTrianglePoint(const Point& a, const Point& b, const Point& c) {
  // The sum is minus twice the signed area, so with y upwards it is negative for corners in
  // counter-clockwise order. (0, 0), (1, 0), (0, 1) gives -1 and true; three points in a line give
  // 0 and false.
  return (b.x - a.x) * (b.y + a.y) + (c.x - b.x) * (c.y + b.y) + (a.x - c.x) * (a.y + c.y) < 0;
}

bool QMHelper::hitPoint(const Point& a, const Point& b, const Point& c, const Point& p) {
  // p replaces each corner in turn; for a point inside, the three new triangles keep the turning
  // direction of the whole one, while a point beyond an edge flips the one built on that edge.
  bool o = hitTrianglePoint(a, b, c);
  return o == hitTrianglePoint(p, b, c) && o == hitTrianglePoint(a, b, p) &&
         o == hitTrianglePoint(a, p, c);
}

// ---- text --------------------------------------------------------------------------------

std::vector<std::string> QMHelper::gosplit(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> out;
  std::string piece;
  for (char c : text) {
    if (delimiters.find(c) != std::string::npos) {
      // Every character of delimiters separates on its own, and empty pieces are dropped: "a,,b;"
      // split at ",;" gives "a" and "b".
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) out.push_back(piece);
  return out;
}

// Compares single bytes, so chars should hold ASCII only; the bytes of a longer UTF-8 character
// would be removed from other characters too.
std::string RemoveChars(const std::string& text, const std::string& chars) {
  std::string out;
  for (char c : text) {
    if (chars.find(c) == std::string::npos) out += c;
  }
  return out;
}

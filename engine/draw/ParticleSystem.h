#pragma once
// Particles from a plist of ours (docs/particles.md) or from code: gravity and radial emitters.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

enum class EmitterMode { Gravity, Radial };
// Free: particles stay where they were born when the emitter moves (they live in world space).
// Relative: particles live in the emitter's space and move with it.
enum class ParticlePositionType { Free, Relative };

// Every parameter; "Var" values spread the one before them by +-Var.
struct ParticleConfig {
  static constexpr float kForever = -1;      // duration
  static constexpr float kSameAsStart = -1;  // end size, end radius

  EmitterMode mode = EmitterMode::Gravity;
  int capacity = 100;
  float duration = kForever;  // seconds
  float emissionRate = 10;    // particles a second
  float life = 1, lifeVar = 0;
  float angle = 90, angleVar = 0;  // degrees, counter-clockwise from +x
  float startSize = 8, startSizeVar = 0, endSize = kSameAsStart, endSizeVar = 0;  // points
  Color4F startColor = Color4F(1, 1, 1, 1), startColorVar = Color4F(0, 0, 0, 0);
  Color4F endColor = Color4F(1, 1, 1, 0), endColorVar = Color4F(0, 0, 0, 0);
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees clockwise
  Vec2 sourcePosition, positionVar;  // birth offset from the emitter, points
  ParticlePositionType positionType = ParticlePositionType::Free;
  // Gravity mode.
  Vec2 gravity;  // points per second squared
  float speed = 50, speedVar = 0;
  float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
  // Radial mode: particles circle the emitter.
  float startRadius = 0, startRadiusVar = 0, endRadius = kSameAsStart, endRadiusVar = 0;
  float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees, counter-clockwise
  std::string texture;                                // file name; "" draws the built-in soft dot
  bool additive = false;  // additive blending instead of the standard one
};

class ParticleSystem : public Node {
 public:
  // The most particles one system keeps alive; a larger capacity is clamped to it (logged).
  static constexpr int kMaxCapacity = 10000;
  // A number read as a count of 0..most: Ok (out = the whole part), Negative (out = 0),
  // TooMany (out = most), NotFinite (out untouched).
  enum class Count { Ok, Negative, TooMany, NotFinite };
  static Count checkedCount(double v, int most, int& out);

  // From a particle plist found through the file search; null (logged) when it is missing or
  // is not a dictionary. Bad keys are logged by name and keep their defaults.
  static ParticleSystem* create(const std::string& plistFile);
  // From the plist's dictionary; name is used in log lines.
  static ParticleSystem* createWithDictionary(const ValueMap& dict,
                                              const std::string& name = "particles");
  static ParticleSystem* createWithConfig(const ParticleConfig& config);
  // Reads a dictionary into a config; bad keys are logged with name and skipped.
  static ParticleConfig configFromDictionary(const ValueMap& dict, const std::string& name);

  // Systems made from now on start their random source here (tests fix it).
  static void setDefaultSeed(uint32_t seed);
  void setSeed(uint32_t seed) { random = seed ? seed : 1; }

  ParticleSystem();
  ~ParticleSystem() override;

  const ParticleConfig& getConfig() const { return config; }
  // Replaces every parameter; live particles keep going.
  void setConfig(const ParticleConfig& c);

  void setEmissionRate(float perSecond) { config.emissionRate = perSecond; }
  float getEmissionRate() const { return config.emissionRate; }
  void setGravity(const Vec2& g) { config.gravity = g; }
  const Vec2& getGravity() const { return config.gravity; }
  void setStartColor(const Color4F& c) { config.startColor = c; }
  const Color4F& getStartColor() const { return config.startColor; }
  void setStartColorVar(const Color4F& c) { config.startColorVar = c; }
  void setEndColor(const Color4F& c) { config.endColor = c; }
  const Color4F& getEndColor() const { return config.endColor; }
  void setEndColorVar(const Color4F& c) { config.endColorVar = c; }
  void setDuration(float seconds) { config.duration = seconds; }
  float getDuration() const { return config.duration; }
  void setLife(float seconds, float var = 0);
  void setPositionType(ParticlePositionType t) { config.positionType = t; }
  ParticlePositionType getPositionType() const { return config.positionType; }
  void setCapacity(int n);
  // A texture file (through the texture cache); "" is the soft dot.
  void setTextureFile(const std::string& file);
  void setTexture(Texture* t);
  Texture* getTexture();
  void setBlendFunc(const BlendFunc& b) {
    blend = b;
    blendSet = true;
  }
  const BlendFunc& getBlendFunc() const { return blend; }

  // Starts emitting again from time 0 with no particles.
  void resetSystem();
  // Stops emitting; live particles run out.
  void stopSystem();
  bool isActive() const { return active; }
  size_t getParticleCount() const { return particles.size(); }
  float getElapsed() const { return static_cast<float>(elapsed); }
  // Once stopped with no particles left, the system removes itself from its parent.
  void setAutoRemoveOnFinish(bool on) { autoRemove = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove; }

  // One step of the simulation (the scheduler calls it every frame while running).
  void update(float dt) override;
  void onEnter() override;
  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  struct Particle {
    Vec2 pos, origin, birthWorld, dir;
    float radialAccel, tangentialAccel;
    float angle, degreesPerSecond, radius, deltaRadius;
    Color4F color, deltaColor;
    float size, deltaSize, rotation, deltaRotation;
    float timeToLive;
  };
  void emit();
  float rand11();  // uniform in [-1, 1]

  ParticleConfig config;
  std::vector<Particle> particles;
  std::vector<Quad> quads;  // reused every frame
  double emitCounter = 0, elapsed = 0;
  bool active = true;
  bool autoRemove = false;
  uint32_t random;
  RefPtr<Texture> texture;
  bool textureResolved = false;
  BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
  bool blendSet = false;
};

}  // namespace engine

#pragma once
// One of the player's dots: the yellow merged dot or a blue half. A halo (a scene file with the
// timelines "start" and "end") shows while it catches or holds, and a line effect streams while
// it holds a bar.
#include <string>

#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {
class Touch;
}

class PrismGameCharacterDot : public engine::Node {
 public:
  // "yellow" or "blue"; any other colour gives a dot with no body, halo or line effect.
  static PrismGameCharacterDot* create(const std::string& colour);
  bool init() override;
  void initData();

  virtual engine::Sprite* getMainBody() const { return mainBody; }
  virtual void setMainBody(engine::Sprite* s) { mainBody = s; }
  virtual engine::Node* getEffectNode() const { return effectNode; }
  virtual void setEffectNode(engine::Node* n) { effectNode = n; }
  virtual engine::ParticleSystem* getLineEffect() const { return lineEffect; }
  virtual void setLineEffect(engine::ParticleSystem* p) { lineEffect = p; }
  virtual bool onTouchBegan(engine::Touch* touch) {
    (void)touch;
    return false;
  }
  virtual void onTouchMoved(engine::Touch* touch) { (void)touch; }
  virtual void onTouchEnded(engine::Touch* touch) { (void)touch; }
  void update(float dt) override { (void)dt; }

  // The halo on; a halo that is ending starts again.
  void startEffect();
  // The halo's "end" timeline, then hidden 0.8 s later.
  void endEffect();
  // Sets the line effect's emission rate (nothing when there is none).
  void setLineRate(float perSecond);

  const std::string& getColour() const { return colour; }
  bool isHaloEnding() const { return haloEnding; }

  static constexpr float kHaloEnd = 0.8f;

 protected:
  engine::Sprite* mainBody = nullptr;
  engine::Node* effectNode = nullptr;
  engine::ParticleSystem* lineEffect = nullptr;
  std::string colour;
  bool haloEnding = false;
};

#pragma once
// The short logo scene the Tuber game opens with; it hands over to the home scene.
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class QMLogoScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  // Null when the base initialization fails.
  static QMLogoScene* create();

  bool init() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;

  // Replaces the running scene with the Tuber home scene, without a transition.
  void logoEnd(float dt);
  // Ends the engine; nothing calls it.
  void menuCloseCallback(engine::Ref* sender);

  static constexpr float kShowSeconds = 0.4f;

 private:
  QMLogoScene() = default;
};

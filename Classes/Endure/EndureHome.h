#pragma once
// The Endure game's title scene: one button that fades into the play scene. Entering it marks
// the "First Enter" counter, which completes the built-in mission on the first entry; the
// completion is logged. The play scene's background decodes behind this one, and what that
// scene preloads (its sounds, its end panel's file and glyphs) is made with this one, so the tap
// that starts the game loads nothing.
#include <string>

#include "engine/base/Ref.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class EndureHome : public engine::Layer {
 public:
  static engine::Scene* createScene();
  // Base initialization, then initData; null when the base initialization fails.
  static EndureHome* create();

  bool init() override;
  void initData();
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  void startGameTapped(engine::Ref* sender, engine::ButtonEvent event);

  engine::Button* getStartButton() const { return startButton; }

 private:
  engine::Button* startButton = nullptr;
  engine::RefPtr<engine::ScenePreload> preloaded;
};

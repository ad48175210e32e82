#pragma once
// The Hover play scene: a flyer rises without pause, each tap reverses its sideways drift, rows
// of girders with rocking hammers stand across its way every 200 points and each row passed
// scores. The first hammer contact flashes the screen and drops the flyer; on the floor it
// crashes and the result panel comes up.
#include <string>
#include <vector>

#include "Hover/HoverHammer.h"
#include "Shared/PauseMenu.h"
#include "Shared/ResultPanel.h"
#include "engine/base/Ref.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class HoverGameScene : public engine::Layer {
 public:
  // A new scene holding one new play layer.
  static engine::Scene* createScene();
  // Base initialization, then initData; null when the base initialization fails.
  static HoverGameScene* create();
  // Base initialization only; the text is not used.
  static HoverGameScene* create(const std::string& unused);

  bool init() override;
  // What the scene may open in play, loaded before its first frame: its sounds, the pause menu,
  // and the end panel's file and glyphs. The title loads it too, so that the Play tap finds it
  // all made (the score's digits too).
  static void preload(engine::ScenePreload* into);
  void initData();

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // The first hammer contact: flash, fall, rotor thrown off.
  void gameWillOver();
  // The result panel, 0.4 s after the crash.
  void showGameOver();

  // Result panel buttons.
  void replayButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  // Pause menu buttons.
  void pauseButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void continueButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void soundButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void musicButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void backToHomeTapped(engine::Ref* sender, engine::ButtonEvent event);

  // The share text of this run for the current platform and language.
  std::string shareText() const;

  // State, for the scene's own checks and the tests.
  int getScore() const { return score; }
  bool isStarted() const { return started; }
  bool isHit() const { return hit; }
  bool isCrashed() const { return crashed; }
  const engine::Vec2& getVelocity() const { return velocity; }
  const engine::Vec2& getTargetVelocity() const { return targetVelocity; }
  const std::vector<engine::RefPtr<HoverHammer>>& getHammers() const { return hammers; }
  const std::vector<engine::RefPtr<engine::Node>>& getClouds() const { return clouds; }
  engine::Node* getWorld() const { return world; }
  engine::Node* getFlyer() const { return flyer; }
  engine::Sprite* getFloor() const { return floor; }
  engine::Node* getRotor() const { return rotor; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::ColorLayer* getPauseLayer() const { return pause.getDimmer(); }
  engine::Node* getPauseMenu() const { return pause.getMenu(); }
  engine::Node* getResultPanel() const { return resultPanel; }
  unsigned getBladeLoopId() const { return bladeLoop; }

  // The camera's action tag; rows are this far apart; at most this many rows and clouds.
  static constexpr int kCameraTag = 999;
  static constexpr float kScoreFontSize = 40;
  static constexpr float kRowSpacing = 200;
  static constexpr size_t kRows = 9;
  static constexpr size_t kClouds = 8;

 private:
  void runCamera(float bottom);

  std::vector<engine::RefPtr<HoverHammer>> hammers;
  std::vector<engine::RefPtr<engine::Node>> clouds;
  engine::Vec2 velocity;
  engine::Vec2 targetVelocity;
  engine::Label* scoreLabel = nullptr;
  int score = 0;
  bool started = false;
  bool crashed = false;
  bool hit = false;
  engine::Node* world = nullptr;
  engine::Node* flyer = nullptr;
  engine::Sprite* floor = nullptr;
  engine::Node* rotor = nullptr;
  PauseMenu pause;

  // The looping rotor sound, stopped when the scene leaves the stage.
  unsigned bladeLoop = 0;
  // Made with the scene; the end of the run shows it.
  ResultPanel endPanel{this};
  engine::Node* resultPanel = nullptr;
  std::string shownScore;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

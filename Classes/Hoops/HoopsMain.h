#pragma once
// The Hoops game: a dot orbits a spinning circle of a level chunk; a tap flings it straight out
// from the orbit's centre; it flies under gravity, bounces off the side margins and the camera
// follows it upward; once it drops below the screen the end panel comes up.
#include <string>
#include <vector>

#include "Hoops/HDot.h"
#include "Shared/ResultPanel.h"
#include "engine/base/Ref.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class HoopsMain : public engine::Layer {
 public:
  // A new scene holding one new layer.
  static engine::Scene* createScene();
  // Base initialization, then initData; null when the base initialization fails.
  static HoopsMain* create();

  bool init() override;
  void initData();
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // Adds a chunk while fewer than four exist and spins the chunks' circles.
  void updateLevels(float dt);
  // Puts the dot on the circle's rim at the point nearest to it and starts the orbit.
  void putDotOnCircle(HDot* dot, engine::Node* circle);
  // Degrees per second of the orbit round a circle, by its tag.
  float getRotateSpeedPerSceondByCircle(engine::Node* circle) const;
  bool isCircleCanGeton(engine::Node* circle) const;
  void generateSpaceDotsBetweenHoops();

  // The end panel, 0.5 s after the fall.
  // The end panel's nodes, made with the scene; showGameOver attaches them.
  void prepareGameOver();
  void showGameOver();
  void replayButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // The share text for the current platform and language.
  static std::string shareText();
  // "坚持到底" for Chinese, "Hold On" otherwise.
  static std::string shareTitle();
  // The store page of the platform (the Endure game's "Hold On" page), from our table.
  static std::string storeLink();
  // The point of the circle (centre, radius r) nearest to p; a p straight above or below the
  // centre gets the top or bottom of the circle.
  static engine::Vec2 nearestRimPoint(const engine::Vec2& p, const engine::Vec2& centre, float r);

  static constexpr float kFlingSpeed = 380;
  static constexpr float kMargin = 10;
  // Points per second squared added to the flight's vertical speed.
  static constexpr float kGravity = -400;
  static constexpr size_t kChunks = 4;

  engine::ColorLayer* getBackgroundLayer() const { return backgroundLayer; }
  HDot* getDot() const { return dot; }
  float getVerticalAcceleration() const { return verticalAcceleration; }
  void setVerticalAcceleration(float a) { verticalAcceleration = a; }
  engine::Node* getWorld() const { return world; }
  engine::ParticleSystem* getTrail() const { return trail; }
  std::vector<engine::RefPtr<engine::Node>>& getEdibles() { return edibles; }
  const std::vector<engine::RefPtr<engine::Node>>& getChunks() const { return chunks; }
  bool isGameOverStarted() const { return gameOverStarted; }
  engine::Node* getResultPanel() const { return resultPanel; }

 private:
  void setTrailRate(float rate);

  engine::ColorLayer* backgroundLayer = nullptr;
  HDot* dot = nullptr;
  float verticalAcceleration = 0;
  engine::Node* world = nullptr;
  engine::ParticleSystem* trail = nullptr;
  std::vector<engine::RefPtr<engine::Node>> edibles;
  std::vector<engine::RefPtr<engine::Node>> chunks;
  bool gameOverStarted = false;

  std::vector<std::string> chunkFiles{"l1.ccbi"};
  // Made with the scene; the end of the run shows it.
  ResultPanel endPanel{this};
  engine::Label* panelScore = nullptr;
  engine::Label* panelBest = nullptr;
  engine::Node* resultPanel = nullptr;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

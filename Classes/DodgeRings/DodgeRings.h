#pragma once
// The DodgeRings game, one layer in one scene. The dot stays put in the lower half of the
// screen; while a finger is held the scenery and the spinning ring patterns above it scroll
// down, earning a point for every hundred pixels or so, and a ring closer than 60 px to the dot
// blows it up. A second later the end layer comes up with the best score kept under "data".
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/draw/Label.h"
#include "engine/draw/Menu.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"

class DodgeRings : public engine::Layer {
 public:
  // A plain new scene holding one new layer.
  static engine::Scene* createScene();
  // Null when the base layer initialization fails.
  static DodgeRings* create();

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  // Scenery upkeep, first thing every frame: tops up the tiles, lines and patterns, scrolls
  // while held, drops what has left the screen and counts the distance.
  void updateSceneObjects(float dt);
  // A new spinning-ready pattern node built from a random entry of the pattern list.
  engine::Node* createRandomCircle();
  // A random ring picture name.
  std::string getRandomCircle();

  // Pause panel.
  void showPauseLayer(engine::Ref* sender);
  void continueButtonTapped(engine::Ref* sender);
  void replayButtonTapped(engine::Ref* sender);
  void musicButtonTapped(engine::Ref* sender);
  void soundButtonTapped(engine::Ref* sender);
  // End layer, 1.0 s after the death.
  // The end layer's nodes, made with the scene; showEndLayer attaches them.
  void prepareEndLayer();
  void showEndLayer(float unused);
  void onEndLayerShown();
  void shareButtonTapped(engine::Ref* sender);
  void rankButtonTapped(engine::Ref* sender);
  void rateButtonTapped(engine::Ref* sender);
  void menuCloseCallback(engine::Ref* sender);

  // Tag of the heads-up items that fade out when the run ends.
  static constexpr int kHudTag = 99;
  // Contact distance between the dot and a ring's centre, px.
  static constexpr float kContactDistance = 60;
  static constexpr size_t kTiles = 6, kLines = 3, kPatterns = 7;

  // State, for the tests.
  engine::ParticleSystem* getPlayer() const { return player; }
  float getSpeed() const { return speed; }
  engine::Sprite* getTapToStart() const { return tapToStart; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  const std::vector<engine::RefPtr<engine::Sprite>>& getTiles() const { return tiles; }
  const std::vector<engine::RefPtr<engine::Sprite>>& getLines() const { return lines; }
  const std::vector<engine::RefPtr<engine::Node>>& getPatterns() const { return patterns; }
  bool isHolding() const { return holding; }
  bool isDead() const { return dead; }
  bool isStarted() const { return started; }
  bool isRestartAllowed() const { return restartAllowed; }
  bool isPanelShown() const { return panelShown; }
  int getScore() const { return score; }
  int getDistanceAcc() const { return distanceAcc; }
  int getTileCount() const { return tileCount; }
  engine::Menu* getPauseMenu() const { return pauseMenu; }
  engine::Sprite* getPauseBackground() const { return pauseBackground; }
  const engine::ValueVector& getPatternList() const { return patternList; }
  engine::Node* getEndPanel() const { return endPanel; }
  // Offsets of the pause panel's items from the window's centre, left to right.
  static const float kPauseItemX[4];

 private:
  void addTile();
  void addLine();
  void addPattern();
  void die();
  void stopRunningLoop();
  void endLayerMenu(engine::Node* panel);

  engine::ParticleSystem* player = nullptr;
  float speed = -400;
  engine::Sprite* background = nullptr;
  engine::Sprite* tapToStart = nullptr;
  engine::Label* scoreLabel = nullptr;
  std::vector<engine::RefPtr<engine::Sprite>> tiles;
  std::vector<engine::RefPtr<engine::Sprite>> lines;
  std::vector<engine::RefPtr<engine::Node>> patterns;
  std::vector<std::string> circleNames;
  bool holding = false;
  bool dead = false;
  bool started = false;
  bool restartAllowed = false;
  bool panelShown = false;
  int score = 0;
  int distanceAcc = 0;
  int tileCount = 0;
  engine::Menu* pauseMenu = nullptr;
  engine::Sprite* pauseBackground = nullptr;
  engine::ValueVector patternList;
  // Each pattern's points, read once from its text (none for an entry that is not text).
  std::vector<std::vector<engine::Vec2>> patternPoints;
  // What the scroll drops in a frame; its storage kept from frame to frame.
  std::vector<engine::Node*> dropped;
  // The loader library of the rings' scene file, one for the scene.
  engine::RefPtr<engine::LoaderLibrary> ringLibrary;

  // The looped "running.mp3" of the current hold, stopped when the layer leaves the stage.
  unsigned runningLoop = 0;
  engine::Node* endPanel = nullptr;  // once shown
  engine::RefPtr<engine::Node> madePanel;
  engine::RefPtr<engine::Label> overLabel, shownLabel, bestLabel;
  std::string shownScore;
  bool warnedNoPatterns = false;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

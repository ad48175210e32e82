#pragma once
// The Circle game's play scene: the dot rides turning circles and jumps between them up an
// endless column of chunk scene files; climbing and pickups score, points raise the level, a
// recurring inverse phase grays and slows the playfield. It also carries the title layer, the
// HUD, the pause menu and the result panel.
#include <string>
#include <vector>

#include "Circle/GameLevelInfo.h"
#include "Shared/PauseMenu.h"
#include "Shared/ResultPanel.h"
#include "engine/base/Math.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class GameCircle;
class GameDot;

class CircleGame : public engine::Layer {
 public:
  static constexpr float kShotSpeed = 380;
  static constexpr int kPickupTag = 100;
  static constexpr int kCollectedTag = 111;
  static constexpr float kInverseFirst = 35;
  static constexpr float kInverseRestart = -17.912f;
  static constexpr float kInverseLength = 8;
  static constexpr const char* kChunkFiles[] = {
      "l1.ccbi",  "l2.ccbi",  "l3.ccbi",  "l4.ccbi",  "l5.ccbi",  "l6.ccbi",  "l7.ccbi",
      "l8.ccbi",  "l9.ccbi",  "l10.ccbi", "l11.ccbi", "l12.ccbi", "l13.ccbi", "l14.ccbi",
      "l15.ccbi", "l16.ccbi", "l18.ccbi", "l19.ccbi", "l20.ccbi"};
  static constexpr int kChunkCount = 19;

  // A new scene with a physics world holding one new play layer.
  static engine::Scene* createScene();
  static CircleGame* create();
  // Layer initialisation only (no playfield); the text is not used.
  static CircleGame* create(const std::string& unused);
  bool init() override;
  void initData();
  void onEnter() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch*) override {}
  void onTouchEnded(engine::Touch*) override {}

  void putDotOnCircle(GameDot* dot, GameCircle* circle);
  void absorbDotOnCircleAndShoot(GameDot* dot, GameCircle* circle);
  // Adds the points, shows them at p (world-node coordinates) and raises the level.
  void showScoreNearPos(int points, const engine::Vec2& p);
  void absorbAllDots();
  // Every circle that is a direct child of a chunk root or a child of a non-circle direct
  // child, chunk by chunk in child order.
  // Every circle of the chunks, into a list the game keeps (valid until the next call), so a
  // frame's walk costs no heap.
  const std::vector<GameCircle*>& allExistHoops() const;
  void letUsDoInverse();
  void letUsRestoreInverse();
  // The end panel's nodes, made with the scene; showGameOver attaches them.
  void prepareGameOver();
  void showGameOver();
  // A random CircleType1..4 scaled 0.5 up to 1.5.
  GameCircle* generateNewGameCircle();

  void aboutButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void replayButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void pauseButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void musicButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void soundButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void continueButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // Scrolling of the camera: adds to the scroll sum and scores 2 when it reaches 200.
  void addScroll(float amount);
  std::string shareText() const;
  // Reads one chunk file and stacks it on top; the root (or a placeholder, logged) is returned.
  engine::Node* addChunk(const std::string& file);

  // State, for the screens and the suites.
  const std::vector<GameLevelInfo>& getGameLevelInfos() const { return gameLevelInfos; }
  bool isPlaying() const { return playing; }
  bool isDead() const { return dead; }
  bool isTouchAccepted() const { return touchAccepted; }
  bool isInverseOn() const { return inverseOn; }
  int getScore() const { return score; }
  void setScore(int s) { score = s; }
  int getLevelIndex() const { return levelIndex; }
  void setLevelIndex(int i) { levelIndex = i; }
  float getBonus() const { return bonus; }
  void setBonus(float b) { bonus = b; }
  float getScrollSum() const { return scrollSum; }
  float getInverseTimer() const { return inverseTimer; }
  float getFadeTime() const { return fadeTime; }
  engine::Node* getWorld() const { return world; }
  GameDot* getDot() const { return dot; }
  const std::vector<engine::Node*>& getChunks() const { return chunks; }
  engine::Node* getTitleNode() const { return titleNode; }
  engine::Node* getHud() const { return hud; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::Label* getLevelLabel() const { return levelLabel; }
  engine::Sprite* getScoreIcon() const { return scoreIcon; }
  engine::Button* getPauseButton() const { return pauseButton; }
  engine::Button* getDarkPauseButton() const { return darkPauseButton; }
  engine::Button* getAboutButton() const { return aboutButton; }
  engine::Node* getPauseMenu() const { return pause.getMenu(); }
  engine::ColorLayer* getPauseDimmer() const { return pause.getDimmer(); }
  engine::ColorLayer* getInverseBackground() const { return inverseBackground; }
  engine::ColorLayer* getWarningLayer() const { return warningLayer; }
  engine::Node* getResultPanel() const { return resultPanel; }
  engine::Label* getPanelScoreLabel() const { return panelScore; }
  engine::Label* getPanelBestLabel() const { return panelBest; }

 protected:
  void buildHud();
  void buildTitle();
  void startPlaying();
  void shoot(bool realTap);
  void finishAbsorbAndShoot(GameCircle* circle, float speed);
  void fadeAwayLater(GameCircle* circle);
  void flightStep(float dt);
  void rideStep();
  void cameraStep(float dt);
  void deathStep();
  void pickupStep();
  void inverseStep(float dt);
  void trailStep(float dt);
  void runWarning(bool restoring);
  void collectAbsorbedDot(engine::Node* pickup);
  void showLevelUp(int level, const engine::Vec2& at);
  engine::Vec2 toWorldNode(engine::Node* node) const;

  float fadeTime = 4.5f;
  std::vector<GameLevelInfo> gameLevelInfos;
  bool playing = true;
  float flightAcceleration = 0;
  float bonus = 0;
  float scrollSum = 0;
  int savedBonus = 0;
  bool touchAccepted = true;
  float trailTimer = 0;
  std::vector<engine::Node*> chunks;
  engine::ColorLayer* backgroundLayer = nullptr;
  engine::Node* world = nullptr;
  GameDot* dot = nullptr;
  bool dead = false;
  float inverseTimer = 0;
  bool inverseOn = false;
  engine::Sprite* scoreIcon = nullptr;
  engine::Label* scoreLabel = nullptr;
  engine::Label* levelLabel = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::Button* darkPauseButton = nullptr;
  PauseMenu pause;
  engine::Sprite* bottomBase = nullptr;
  int levelIndex = 0;
  int score = 0;
  engine::ColorLayer* blueFlashLayer = nullptr;
  engine::ColorLayer* inverseBackground = nullptr;
  engine::ColorLayer* warningLayer = nullptr;
  engine::Node* titleNode = nullptr;
  engine::Sprite* blueBars[2] = {nullptr, nullptr};
  engine::Sprite* redBars[2] = {nullptr, nullptr};

  engine::Node* hud = nullptr;
  engine::Button* aboutButton = nullptr;
  // Made with the scene; the end of the run shows it.
  ResultPanel endPanel{this};
  engine::Sprite* panelMark = nullptr;
  engine::RefPtr<engine::ParticleSystem> panelStars;  // shown over a new best
  engine::Node* resultPanel = nullptr;
  engine::Label* panelScore = nullptr;
  engine::Label* panelBest = nullptr;
  bool deathMarked = false;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
  mutable std::vector<GameCircle*> hoops;          // allExistHoops' list
  std::vector<engine::Node*> pickupScratch;        // pickupStep's copy of a chunk's children
};

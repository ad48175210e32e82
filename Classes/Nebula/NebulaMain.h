#pragma once
// The Nebula play scene, for one player or two: rockets fly, wrap and turn while a finger is
// down; coins grow their trails, UFOs die on a trail and kill a rocket they touch; gems stop
// time or open a shield. The level rises with the score.
#include <string>
#include <vector>

#include "Nebula/NLevelInfo.h"
#include "Nebula/SpaceShip.h"
#include "Shared/PauseMenu.h"
#include "Shared/ResultPanel.h"
#include "engine/base/Ref.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class NebulaMain : public engine::Layer {
 public:
  // The nine rows every run starts with.
  static const std::vector<NLevelInfo>& levelTable();

  static engine::Scene* createSceneWithDouble(bool isDouble);
  static NebulaMain* create(bool isDouble);
  bool init(bool isDouble);
  // The no-argument forms keep the construction value of isDouble (two players).
  static engine::Scene* createScene();
  static NebulaMain* create();
  bool init() override;

  void initData();
  void setupInGameUIs();
  void setupBeforeGameUIs() {}
  void startGame();

  // Player 1, then player 2 (two-player mode): the rockets of getShips(), kept as they come.
  const std::vector<engine::RefPtr<SpaceShip>>& getMainPlayerShips() const { return players; }
  virtual engine::Scene* getParentScene() const { return parentScene; }
  virtual void setParentScene(engine::Scene* scene) { parentScene = scene; }

  void update(float dt) override;
  void onEnter() override { Layer::onEnter(); }
  void onExit() override { Layer::onExit(); }
  void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;

  void askIfShouldRelife();
  void letsSaveMe(engine::Ref* sender);
  void dontSaveMe(engine::Ref* sender);
  // Never registered with a physics world; logs and claims the contact.
  bool onContactBegin(engine::Node* a, engine::Node* b);

  void addTrailToSpaceShip(SpaceShip* ship);
  NLevelInfo getCurrentLevelInfo() const;
  void randomGenerateGen();
  void randomGenerateEnemy();
  // The memory of the ufos a run gathers, made before play.
  void prepareUfos();
  void activePauseShipsEffect();

  // The end panel's nodes (one player's or two players'), made with the scene; the two below
  // attach them.
  void prepareGameOver();
  void showGameOver();
  void showGameOverDouble();
  void replayButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void backToHomeTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void pauseButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void continueButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void soundButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void musicButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // The share text of a run with this score.
  static std::string shareText(int score);

  // Read access for the suites and the host.
  engine::Node* getPlayField() const { return playField; }
  const std::vector<NLevelInfo>& getLevels() const { return levels; }
  const std::vector<engine::RefPtr<SpaceShip>>& getShips() const { return ships; }
  const std::vector<engine::RefPtr<engine::Node>>& getGems() const { return gems; }
  engine::ProgressTimer* getTimeStopBar() const { return timeStopBar; }
  engine::Node* getHud() const { return hud; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::Label* getLevelLabel() const { return levelLabel; }
  engine::Label* getLivesLabelP1() const { return livesLabelP1; }
  engine::Label* getLivesLabelP2() const { return livesLabelP2; }
  engine::Button* getPauseButton() const { return pauseButton; }
  engine::ColorLayer* getPauseLayer() const { return pause.getDimmer(); }
  engine::Node* getPauseMenu() const { return pause.getMenu(); }
  engine::Node* getResultPanel() const { return resultPanel; }
  // The one-player panel's score and best labels, once it is up.
  engine::Label* getPanelScoreLabel() const { return panelScoreLabel; }
  engine::Label* getPanelBestLabel() const { return panelBestLabel; }
  float getGemInterval() const { return gemInterval; }
  float getGemTimer() const { return gemTimer; }
  float getEnemyInterval() const { return enemyInterval; }
  float getEnemyTimer() const { return enemyTimer; }
  float getTimeStopDuration() const { return timeStopDuration; }
  float getTimeStopElapsed() const { return timeStopElapsed; }
  int getScore() const { return score; }
  int getLevel() const { return level; }
  bool isTimeStopActive() const { return timeStopActive; }
  float getPickDistance() const { return pickDistance; }
  bool isRevived() const { return revived; }
  int getDeathsP1() const { return deathsP1; }
  int getDeathsP2() const { return deathsP2; }
  int getMaxLives() const { return maxLives; }
  bool isStarted() const { return started; }
  bool getIsDouble() const { return isDouble; }
  bool isGameOver() const { return gameOver; }

  // For the suites: a run already under way.
  void setScore(int s) { score = s; }
  void setLevel(int l) { level = l; }

 protected:
  void moveShips(float dt);
  void bumpPlayers();
  void ufoContact(SpaceShip* rocket);
  void trailCuts(SpaceShip* rocket);
  void rivalCuts(SpaceShip* rocket);
  void pickGems(SpaceShip* rocket);
  void gemTimerStep(float dt);
  void enemyTimerStep(float dt);
  void timeStopStep(float dt);
  void removeShip(SpaceShip* ship);
  void addShip(SpaceShip* ship);
  // An effect on the play field that removes itself after the wait.
  engine::Node* addEffect(const std::string& file, int z, const engine::Vec2& at, float wait);
  void shake();
  void leaveTo(engine::Scene* scene);

  engine::Node* playField = nullptr;
  std::vector<NLevelInfo> levels;
  std::vector<engine::RefPtr<SpaceShip>> ships;
  std::vector<engine::RefPtr<SpaceShip>> players;  // the rockets of ships, in their order
  std::vector<engine::RefPtr<SpaceShip>> moving;   // moveShips' copy of ships, kept for its storage
  // The steps' own lists, kept for their storage: ships cut, gems picked.
  std::vector<SpaceShip*> cutShips;
  std::vector<engine::RefPtr<engine::Node>> pickedGems;
  engine::ProgressTimer* timeStopBar = nullptr;
  engine::Scene* parentScene = nullptr;
  engine::Node* hud = nullptr;
  engine::Label* scoreLabel = nullptr;
  engine::Label* livesLabelP2 = nullptr;
  engine::Label* livesLabelP1 = nullptr;
  engine::Label* levelLabel = nullptr;
  engine::Button* pauseButton = nullptr;
  float gemInterval = 1;
  float gemTimer = 0;
  float enemyInterval = 3;
  float enemyTimer = 0;
  float timeStopDuration = 0;
  float timeStopElapsed = 0;
  int score = 0;
  int level = 0;
  bool timeStopActive = false;
  std::vector<engine::RefPtr<engine::Node>> gems;
  float pickDistance = 15;
  bool revived = false;
  int deathsP1 = 0;
  int deathsP2 = 0;
  int maxLives = 3;
  bool started = false;
  bool isDouble = true;
  PauseMenu pause;
  bool gameOver = false;

  // Made with the scene; the end of the run shows it.
  ResultPanel endPanel{this};
  // The two players' captions, placed at the end of the run.
  engine::RefPtr<engine::Sprite> winCaption, lostCaption;
  engine::Node* resultPanel = nullptr;
  engine::Label* panelScoreLabel = nullptr;
  engine::Label* panelBestLabel = nullptr;
  bool leaving = false;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

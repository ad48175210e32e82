#pragma once
// The Endure play scene: eight stone columns, each a ceiling block over a floor block with a gap
// between them. The figure stands in one column's gap and a tap on the left or right half moves
// it one column, wrapping. Each level lays the columns out anew (a few safe columns get more
// room), then the ceiling drops or the floor rises by the level's smallest gap: only a safe
// column leaves the figure room. A survived crush leads to the next level; a fatal one to the
// result panel.
//
// Layout values are kept on a grid of 1/256 px, so that every sum and difference the crush
// makes of them is exact in float: a safe column with 25 px of extra room leaves exactly 5 px.
#include <string>
#include <vector>

#include "Endure/EndureBlock.h"
#include "Shared/ResultPanel.h"
#include "engine/action/FiniteTimeAction.h"
#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class EndureGame : public engine::Layer {
 public:
  static engine::Scene* createScene();
  // Base initialization, then initData and setupUILayer; null when the base initialization
  // fails.
  static EndureGame* create();

  bool init() override;
  // What the scene may open in play, loaded before its first frame: its sounds, and the end
  // panel's file and glyphs at both the sizes its labels take, the scene files it builds and
  // the level label's glyphs. The home scene loads it too, so
  // that the tap that makes this scene finds it all made.
  static void preload(engine::ScenePreload* into);
  void initData();
  // The home controls over the scene before play (logo, switches, links).
  void setupUILayer();

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // Lays out the next level over the given number of columns.
  void placeBlocks(int columns);
  // A new block of stones reaching length (ceiling blocks reach 0.7 screens further up).
  EndureBlock* createBlockWithLength(float length, bool isUpper);
  void updateScoreLabel();
  void updateCharFacePos();
  void updatePlayerStandingIndex();

  // One column left or right, wrapping.
  void leftButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rightButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void startButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // The crush of a level: draws its mode (or takes the fixed one) and starts it.
  void prepareToCrush(float unused);
  // Mode 0: the ceiling drops; 1: the ceiling drops in two steps; 2: the floor rises.
  void startCrush(int mode);
  // The end of a crush: the result panel, or the next level 0.4 s later.
  void clearAndToNext(float unused);

  // Home controls.
  void musicButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void soundButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void moreAppsTapped(engine::Ref* sender, engine::ButtonEvent event);
  void followUsButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // The share prompt (when due) and the result panel; once per run.
  // The end panel's nodes, made with the scene; showGameOver attaches them.
  void prepareGameOver();
  void showGameOver();
  void shareResult(engine::Ref* sender);
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void replayButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // Layout rules.
  // Safe columns of a level: 2 or 3 (one draw) in levels 1 to 4, 2 in 5 to 9, then 1.
  static int safeColumnCount(int level);
  // The lowest floor top and the basic gap for a visible area whose top edge is at top.
  static float baseFloorTop(float top);
  static float basicGap(float top);
  // The remaining gap's face: 4 above 40 px, 3 above 30, 2 above 0, else 1.
  static int faceStateForGap(float gap);

  // Fixes the mode of every later crush (0 to 2); -1 draws each one.
  void setCrushMode(int mode) { crushMode = mode; }

  // State.
  int getColumnCount() const { return columnCount; }
  float getStandOffset() const { return standOffset; }
  float getStoneHeight() const { return stoneHeight; }
  bool isInputEnabled() const { return inputEnabled; }
  bool isStarted() const { return started; }
  bool isGameOver() const { return gameOver; }
  int getPlayerIndex() const { return playerIndex; }
  int getLevel() const { return level; }
  int getFaceState() const { return faceState; }
  void setFaceState(int state) { faceState = state; }
  // The safe columns of the current level, in draw order.
  const std::vector<int>& getSafeColumns() const { return safeColumns; }
  // The mode of the last crush (-1 before any), its minGap and meanY.
  int getLastCrushMode() const { return lastMode; }
  float getMinGap() const { return minGap; }
  float getMeanY() const { return meanY; }
  engine::Sprite* getRobber() const { return robber; }
  engine::Sprite* getFace() const { return face; }
  engine::Node* getWorld() const { return world; }
  engine::Label* getLevelLabel() const { return levelLabel; }
  engine::Node* getSmokeDown() const { return smokeDown; }
  engine::Node* getSmokeDownCon() const { return smokeDownCon; }
  engine::Node* getSmokeClose() const { return smokeClose; }
  engine::Node* getBlood() const { return blood; }
  EndureBlock* getStandingBlock() const { return standingBlock; }
  engine::Node* getHomeLayer() const { return homeLayer; }
  engine::Sprite* getLeftArrow() const { return leftArrow; }
  engine::Sprite* getRightArrow() const { return rightArrow; }
  engine::Button* getPlayButton() const { return playButton.get(); }
  engine::Button* getMusicButton() const { return musicButton; }
  engine::Button* getSoundButton() const { return soundButton; }
  engine::Button* getMoreAppsButton() const { return moreAppsButton; }
  engine::Button* getFollowButton() const { return followButton; }
  engine::Node* getResultPanel() const { return resultPanel; }
  // The result panel's score and best labels (they replace the file's tagged ones).
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::Label* getBestLabel() const { return bestLabel; }
  const std::vector<engine::RefPtr<EndureBlock>>& getUpperBlocks() const { return upperBlocks; }
  const std::vector<engine::RefPtr<EndureBlock>>& getLowerBlocks() const { return lowerBlocks; }

  static constexpr float kMusicOnVolume = 0.25f;
  static constexpr float kLevelFontSize = 20;
  static constexpr float kSoundOnVolume = 1.0f;

 private:
  // The crash of a crush: smoke, the remaining gap's face, blood when it is fatal.
  void crash(int mode, float meanY);
  // The remaining gap over the figure after the crush.
  float remainingGap(int mode);

  int columnCount = 8;
  float standOffset = 20;
  float stoneHeight = 268;
  bool inputEnabled = false;
  engine::Sprite* robber = nullptr;
  int playerIndex = 0;
  engine::Node* world = nullptr;
  engine::Label* levelLabel = nullptr;
  int level = 0;
  engine::Node* smokeDown = nullptr;
  engine::Node* smokeDownCon = nullptr;
  engine::Node* smokeClose = nullptr;
  engine::Node* blood = nullptr;
  engine::Sprite* face = nullptr;
  int faceState = 0;
  EndureBlock* standingBlock = nullptr;
  engine::Node* homeLayer = nullptr;
  engine::Sprite* leftArrow = nullptr;
  engine::Sprite* rightArrow = nullptr;
  // Kept past its removal from the layer at the start.
  engine::RefPtr<engine::Button> playButton;
  bool started = false;
  std::vector<engine::RefPtr<EndureBlock>> upperBlocks;
  std::vector<engine::RefPtr<EndureBlock>> lowerBlocks;
  std::vector<engine::FiniteTimeAction*> crushSteps;

  engine::Button* musicButton = nullptr;
  engine::Button* soundButton = nullptr;
  engine::Button* moreAppsButton = nullptr;
  engine::Button* followButton = nullptr;
  // Made with the scene; the end of the run shows it.
  ResultPanel endPanel{this};
  engine::Node* resultPanel = nullptr;
  engine::Label* scoreLabel = nullptr;
  engine::Label* bestLabel = nullptr;
  std::vector<int> safeColumns;
  std::vector<int> columnOrder;  // the columns shuffled for a level's safe ones
  int crushMode = -1;
  int lastMode = -1;
  float minGap = 0;
  float meanY = 0;
  bool gameOver = false;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

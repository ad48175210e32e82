#pragma once
// The Tuber play scene, a one-back memory test: vegetables fly in one after another and for each
// the player answers yes or no: is it the same as the one before? A right answer scores and
// brings the next; a wrong one, or none before the answer timer runs out, ends the run. The
// level table speeds the flight and shortens the answer time as the score grows. Off Android a
// run that ended may be continued for a carrot.
#include <optional>
#include <string>
#include <vector>

#include "Shared/PauseMenu.h"
#include "Shared/ResultPanel.h"
#include "Tuber/LevelInfo.h"
#include "engine/base/Value.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class TuberGame : public engine::Layer {
 public:
  enum State { kWaiting = 0, kShowing = 1, kAnswering = 2, kOver = 3, kTimedOut = 4 };
  static constexpr int kMarkTag = 9;
  static constexpr int kTuberCount = 10;

  static engine::Scene* createScene();
  // Base initialization, then initData; null when the base initialization fails.
  static TuberGame* create();
  // Base initialization only; the text is not used and the layer holds no game.
  static TuberGame* create(const std::string& unused);
  ~TuberGame() override;

  bool init() override;
  void initData();
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  virtual const engine::ValueMap* getonlineParams() const;
  virtual void setonlineParams(const engine::ValueMap& params);

  void setuInGameUI();
  void changeTubers();
  void finishChangeTubers();
  void beginAnswering();
  void trueButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void falseButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void winAtButton(bool right, engine::Button* button);
  void gameOver();
  // The end panel's nodes, made with the scene; showGameOver attaches them.
  void prepareGameOver();
  void showGameOver();
  // Looks up the marks on the answer buttons and leaves them in place.
  void cleanButtons();

  // Result panel.
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void replayButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void backToHomeTapped(engine::Ref* sender, engine::ButtonEvent event);
  // Pause menu (nothing in the scene opens it).
  void pauseButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void musicButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void soundButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void continueButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // Online parameters and the continue offer (not on Android).
  void receiveOnlinParams(engine::Node* sender, const engine::ValueMap* data);
  void shopBack(engine::Node* sender);
  void letsSaveMe(engine::Ref* sender);
  void dontSaveMe(engine::Ref* sender);
  void resumeAfter3Counts();
  // The free offers show in the hosted popup only on "showShopOptions" = "yes".
  bool shopOptionsShown() const;

  std::string shareText() const;
  static std::string shareTitle();

  // State, for the tests.
  const std::vector<LevelInfo>& getLevelInfos() const { return levelInfos; }
  const std::vector<std::string>& getTuberImages() const { return tuberImages; }
  engine::Sprite* getCurrentTuber() const { return currentTuber; }
  engine::Sprite* getPreviousTuber() const { return previousTuber; }
  int getLevelIndex() const { return levelIndex; }
  int getState() const { return state; }
  float getElapsed() const { return elapsed; }
  float getTimeLimit() const { return timeLimit; }
  int getScore() const { return score; }
  engine::ProgressTimer* getTimer() const { return timer; }
  engine::Node* getInGameUI() const { return inGameUI; }
  engine::Button* getYesButton() const { return yesButton; }
  engine::Button* getNoButton() const { return noButton; }
  engine::Label* getTapLabel() const { return tapLabel; }
  engine::Label* getTipLabel() const { return tipLabel; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::ColorLayer* getPauseLayer() const { return pause.getDimmer(); }
  engine::Node* getPauseMenu() const { return pause.getMenu(); }
  engine::Node* getResultPanel() const { return resultPanel; }
  engine::Label* getResultScoreLabel() const { return resultScore; }
  engine::Label* getResultBestLabel() const { return resultBest; }

 private:
  TuberGame() = default;
  void showContinueOffer();
  // The continue offer's text, with the carrots left.
  static std::string continueMessage(int carrots);
  // Pauses or resumes the layer's children to three levels, then the layer.
  void freezeTree(bool pausing);
  engine::Label* bigLabel(const std::string& text, float size, float outline, int z);
  // The answers' marks, made with the scene: as many ticks as can show at once, and the cross.
  void makeMarks();
  // A mark not on a button (made fresh when every one is).
  engine::Sprite* spareMark(bool tick);

  std::vector<LevelInfo> levelInfos;
  std::vector<std::string> tuberImages;
  engine::Sprite* currentTuber = nullptr;
  int levelIndex = 0;
  engine::Sprite* previousTuber = nullptr;
  engine::ProgressTimer* timer = nullptr;
  engine::Node* inGameUI = nullptr;
  int state = kWaiting;
  float elapsed = 0;
  float timeLimit = 0;
  engine::Button* yesButton = nullptr;
  engine::Button* noButton = nullptr;
  std::vector<engine::RefPtr<engine::Sprite>> ticks;
  engine::RefPtr<engine::Sprite> cross;
  engine::Label* tapLabel = nullptr;
  engine::Label* tipLabel = nullptr;
  engine::Label* scoreLabel = nullptr;
  int score = 0;
  std::optional<engine::ValueMap> onlineParams;
  PauseMenu pause;
  // Made with the scene; the end of the run shows it.
  ResultPanel endPanel{this};
  engine::Node* resultPanel = nullptr;
  engine::Label* resultScore = nullptr;
  engine::Label* resultBest = nullptr;
  bool built = false;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

#pragma once
// The Prism play scene: a rhythm game in three lanes. Released, the player is one yellow dot in
// the middle lane; held, it divides into two blue dots in the side lanes. Rows of falling dots
// come at the beat of the music: white dots are caught, bars are held, a red dot that meets a
// player's dot ends the run. Catches fill a frame along the screen's edges; full, it starts
// three seconds of fever in which the red dots turn edible.
#include <string>
#include <vector>

#include "Prism/EnemyDot.h"
#include "Prism/PrismGameCharacterDot.h"
#include "Prism/RecordInfo.h"
#include "Shared/PauseMenu.h"
#include "Shared/QMSceneProgressNode.h"
#include "Shared/QMSoftMaskNode.h"
#include "Shared/ResultPanel.h"
#include "engine/base/Ref.h"
#include "engine/draw/ClippingNode.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class PrismGame : public engine::Layer {
 public:
  // A new scene holding one new play layer.
  static engine::Scene* createScene();
  // Layer initialisation, then initData; null when it fails.
  static PrismGame* create();
  // Layer initialisation only; the text is not used.
  static PrismGame* create(const std::string& unused);
  bool init() override;
  bool init(const std::string& unused);

  void initData();
  void setupInGameUIs();
  void setupBeforeGameUIs();

  // The player's dots, their opacities and the ball between the halves.
  void updateMainCharState(float dt);
  bool isMainCharInPos() const;
  int convertPosToLineIndex(const engine::Vec2& p) const;
  // The x of a lane; lanes outside 0..2 are clamped.
  float convertIndexToPosX(int lane) const;
  void showBoomEffect(const engine::Vec2& p);
  void showEatEffect(int lane);

  // Waves of falling dots.
  void addEnemyByWave(const std::vector<float>& wave);
  void randomAddEnemy();

  // Phases, fever, the background tint, halos and line sound.
  void updateMusicState();
  void toNormal();
  void toHell();
  void toHeaven();
  void cleanUpperEnemies();
  void turnBlue();
  void blueOver();
  void changeBottomColor();
  void updateDotEffect();

  // Start and end of the run.
  void letsStartGame();
  void startGameOver();
  // The end panel's nodes, made with the scene; showGameOver attaches them.
  void prepareGameOver();
  void showGameOver();
  // The share text of this run for the current platform and language.
  std::string shareText() const;
  static std::string storeLink();

  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // Button handlers.
  void aboutButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void replayButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void pauseButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void continueButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void soundButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void musicButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void backToHomeTapped(engine::Ref* sender, engine::ButtonEvent event);
  void recButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // State, for the scene's own checks and the tests.
  bool isStarted() const { return started; }
  bool isGameOver() const { return gameOver; }
  bool isFever() const { return fever; }
  int getScore() const { return score; }
  int getProgress() const { return progress; }
  int getProgressMax() const { return progressMax; }
  int getPhase() const { return phase; }
  float getPhaseClock() const { return phaseClock; }
  void setPhaseClock(float t) {
    phaseClock = t;
    phaseSeconds = t;
  }
  float getSpeed() const { return speed; }
  int getTouching() const { return touching; }
  int getWaveIndex() const { return waveIndex; }
  float getHoldTimer() const { return holdTimer; }
  int getGlow(int i) const { return i == 0 ? glow0 : (i == 1 ? glow1 : glow2); }
  float getLaneX(int lane) const { return convertIndexToPosX(lane); }
  float getLineY() const { return lineY; }
  bool isLineSoundOn() const { return lineSoundOn; }
  unsigned getLineSoundId() const { return lineSoundId; }
  const std::vector<std::vector<float>>& getWaves() const { return waves; }
  std::vector<engine::RefPtr<engine::Node>>& getEnemies() { return enemies; }
  const std::vector<RecordInfo>& getRecords() const { return records; }
  bool isRecording() const { return recording; }
  PrismGameCharacterDot* getYellowDot() const { return yellowDot; }
  PrismGameCharacterDot* getLeftDot() const { return leftDot; }
  PrismGameCharacterDot* getRightDot() const { return rightDot; }
  engine::Sprite* getBallSprite() const { return ballSprite; }
  engine::Sprite* getLeftFrame() const { return leftFrame; }
  engine::Sprite* getRightFrame() const { return rightFrame; }
  engine::Sprite* getCentreFrame() const { return centreFrame; }
  engine::Sprite* getBackground() const { return background; }
  engine::Sprite* getFeverBackground() const { return feverBackground; }
  engine::ColorLayer* getTintLayer() const { return tintLayer; }
  engine::ColorLayer* getGuideLayer() const { return guideLayer; }
  engine::Node* getGameLayer() const { return gameLayer; }
  engine::Node* getInGameUI() const { return inGameUI; }
  engine::Node* getBeforeGameUI() const { return beforeGameUI; }
  engine::Node* getLogo() const { return logo; }
  engine::Button* getAboutButton() const { return aboutButton; }
  engine::ClippingNode* getClipper() const { return clipper; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  QMSceneProgressNode* getProgressFrame() const { return progressFrame; }
  QMSoftMaskNode* getSoftMask() const { return softMask; }
  engine::Node* getResultPanel() const { return resultPanel; }
  // The panel's score and best labels and its two captions (997, 998), once it is up.
  engine::Label* getPanelLabel(int tag) const;
  engine::Node* getPauseMenu() const { return pause.getMenu(); }

  // Phase speeds, points per second.
  static constexpr float kNormalSpeed = -300;
  static constexpr float kHellSpeed = -500;
  static constexpr float kHeavenSpeed = -400;

 private:
  // The phase's speed, tint and mask colour, and the dots above the screen dropped.
  void enterPhase(float phaseSpeed, const engine::Color3B& tint, const engine::Color3B& mask);
  void lineEffectsOff();
  void showGuide();

  // The steps of update(), in their order. What one frame's falling dots add up to:
  struct FrameTally {
    bool settled = false;  // the dots are in place on the line
    int count = 0;         // points scored
    bool eat = false, over = false;
    std::vector<engine::RefPtr<engine::Node>> newBars;  // the rest of a bar cut at the line
    std::vector<engine::Node*> removals;
  };
  FrameTally frameTally;  // kept from frame to frame, so its lists keep their storage
  // One falling dot: it falls, is caught, held or missed.
  void enemyStep(engine::Node* n, float dt, FrameTally& tally);
  // A bar held on the line: it shrinks to the line and scores while held.
  void holdStep(EnemyDot* e, int lane, bool active, float dt, FrameTally& tally);
  // The eat and game-over sounds, and the dots that came and went.
  void outcomeStep(FrameTally& tally);
  void scoreStep(int count, float dt);
  void glowStep(float dt);
  void feverStep();

  unsigned lineSoundId = 0;
  bool started = false;
  engine::Node* inGameUI = nullptr;
  engine::Node* beforeGameUI = nullptr;
  engine::ColorLayer* guideLayer = nullptr;
  engine::Node* logo = nullptr;
  engine::Button* aboutButton = nullptr;
  engine::Sprite* rightFrame = nullptr;
  engine::Sprite* leftFrame = nullptr;
  engine::Sprite* centreFrame = nullptr;
  engine::Sprite* background = nullptr;
  engine::ColorLayer* tintLayer = nullptr;
  float laneX0 = 0, laneX1 = 0, laneX2 = 0;
  float lineY = 0;
  double lastTime = 0;
  float phaseClock = 0;
  // The same clock summed in double: a float sum of 1/60 s drifts by frames over a few loops of
  // the music, and the phases must stay on its beats.
  double phaseSeconds = 0;
  int phase = 0;
  int glow0 = 0, glow1 = 0, glow2 = 0;
  int waveIndex = 0;
  int eatCount = 0;
  std::vector<std::vector<float>> waves;
  engine::Node* dotContainer = nullptr;
  PrismGameCharacterDot* yellowDot = nullptr;
  PrismGameCharacterDot* leftDot = nullptr;
  PrismGameCharacterDot* rightDot = nullptr;
  engine::Sprite* ballSprite = nullptr;
  const void* ballShown = nullptr;  // the ball picture's row last put on ballSprite
  engine::Sprite* feverBackground = nullptr;
  int touching = 0;
  std::vector<engine::RefPtr<engine::Node>> enemies;
  engine::Node* gameLayer = nullptr;
  engine::ClippingNode* clipper = nullptr;
  QMSoftMaskNode* softMask = nullptr;
  QMSceneProgressNode* progressFrame = nullptr;
  bool lineSoundOn = false;
  float speed = 0;
  bool gameOver = false;
  int progress = 0;
  float holdTimer = 0;
  bool fever = false;
  int progressMax = 100;
  engine::ParticleSystem* backgroundParticles = nullptr;
  engine::Label* scoreLabel = nullptr;
  int score = 0;
  std::vector<RecordInfo> records;
  float recordClock = 0;
  bool recordArmed = false;
  bool recording = false;
  PauseMenu pause;

  // Made with the scene; the end of the run shows it.
  ResultPanel endPanel{this};
  engine::Node* resultPanel = nullptr;
  engine::Label* panelScore = nullptr;
  engine::Label* panelBest = nullptr;
  engine::Label* panelCaption997 = nullptr;
  engine::Label* panelCaption998 = nullptr;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

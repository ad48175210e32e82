#pragma once
// The Corsair game's play layer: a ship rides a pivot round the planet in the middle of the
// screen; holding the left half sails one way, the right half the other. The title clears on
// the first tap, an intro (every tenth start) or a guide follows, then rounds of eight waves of
// shells and coins come in at the planet. Shells cost hearts, coins and treasure boxes give
// points, and the last heart brings the end panel, whose score fills the coin bank the ship
// yard spends.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Shared/PauseMenu.h"
#include "Shared/ResultPanel.h"
#include "Shared/ShipInfo.h"
#include "engine/base/Ref.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class CorsairMain : public engine::Layer {
 public:
  static engine::Scene* createScene();
  // Built and autoreleased; null when building fails.
  static CorsairMain* create();
  bool init() override;

  // Touches: all at once; the steering sits in the one-touch handlers.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
  // A cancelled steering touch ends like a lifted one, so the ship never sails on unheld.
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // The turning step, every frame (still until the first sailing touch gives the ship speed).
  void touchingUpdate(float dt);
  void recordingUpdate(float dt);
  // The hit tests, every frame.
  void update(float dt) override;

  // Rounds and waves.
  void startGameRounds(float);
  void beginCurrentGameRounds(float);
  void updateCurrentGameSubRounds(float dt);
  void generateTreasureBox();

  // Hits and scoring.
  void showScoreNearDot(int points);
  void generateBoomAtPos(const engine::Point& p);
  void generateShipBoomAtPos(const engine::Point& p);
  // The end panel's nodes, made with the scene; showGameOver attaches them.
  void prepareGameOver();
  void showGameOver();

  // Buttons.
  void gotoShipYard(engine::Ref* sender, engine::ButtonEvent event);
  void shopButtonTapped(engine::Ref* sender);
  void replayButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void pauseButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void continueButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void musicButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void soundButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareThisApp(engine::Ref* sender, engine::ButtonEvent event);
  void moreAppsTapped(engine::Ref* sender, engine::ButtonEvent event);
  void pauseGame(engine::Ref* sender, engine::ButtonEvent event);
  void subRoundEndCallBack();
  void menuCloseCallback(engine::Ref* sender);

  // The rules, as plain functions of the round.
  static const std::vector<std::vector<std::string>> waveLists;
  static const std::vector<std::string> goldList;
  // The list a new wave draws from: the gold list on the even waves of the first round and on
  // the first wave of every round from the third on, else the round's own.
  static const std::vector<std::string>& waveListFor(int round, int wave);
  static float speedFactorForRound(int round);
  static int coinAward(int round);
  static int boxAward(int round);
  // The score with zeros in front up to four characters.
  static std::string paddedScore(int score);
  // The share text for the current platform and language.
  static std::string shareText(int score);
  static std::string storeLink();
  // "yh.ttf" on a Chinese device, "ws.ttf" elsewhere.
  static std::string font();

  static constexpr int kDeadWaveTag = 982;
  static constexpr int kSpentTag = 110;
  // The music volume when it is on.
  static constexpr float kMusicVolume = 0.3f;

  // State, for the scenes that lead here and for tests.
  float getMaxSpeed() const { return maxSpeed; }
  float getSpeed() const { return speed; }
  void setSpeed(float s) { speed = s; }
  bool getDirection() const { return direction; }
  bool isTouching() const { return touching; }
  int getRound() const { return round; }
  void setRound(int r) { round = r; }
  int getWave() const { return wave; }
  void setWave(int w) { wave = w; }
  int getHearts() const { return hearts; }
  bool isInvincible() const { return invincible; }
  bool isTitleDismissed() const { return titleDismissed; }
  bool isStarted() const { return started; }
  bool isGameOver() const { return gameOver; }
  int getScore() const { return score; }
  void setScore(int s) { score = s; }
  unsigned getSailingSoundId() const { return sailingSoundId; }
  int getImpactSoundGap() const { return impactSoundGap; }
  float getNextWaveDelay() const { return nextWaveDelay; }
  const std::vector<engine::Node*>& getWaves() const { return waves; }
  const std::vector<engine::Node*>& getBoxes() const { return boxes; }
  const std::vector<std::vector<std::string>>& getPathRecord() const { return pathRecord; }
  engine::Node* getPivot() const { return pivot; }
  engine::Node* getShip() const { return ship; }
  engine::Label* getHeartLabel() const { return heartLabel; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::Node* getPauseMenu() const { return pause.getMenu(); }
  engine::ColorLayer* getPauseLayer() const { return pause.getDimmer(); }
  engine::Button* getStopButton() const { return stopButton; }
  engine::Button* getSettingsButton() const { return settingsButton; }
  engine::Button* getShipYardButton() const { return shipYardButton; }
  engine::Node* getPanel() const { return panel; }
  engine::Label* getTotalLabel() const { return totalLabel; }
  engine::Label* getBestLabel() const { return bestLabel; }
  // The ship's position on the stage.
  engine::Point shipWorldPosition() const;
  // Adds a wave from a scene file as a new wave would (tests place their own waves).
  engine::Node* startWave(const std::string& file);

 private:
  // The steps of init(), in their order.
  void preloadPlay();
  void addBackdrop();
  void addTitle();
  // The ship the store names as equipped (logged, the first one, when it names none).
  ShipInfo equippedShip() const;
  void addHearts();
  void addButtons();
  void addPlanet(const std::string& shipFile);
  void addScoreHud();
  void addCoinBank();

  void firstTap();
  void runIntro();
  void runGuide();
  void startPlay(bool withMusic);
  void steerBy(engine::Touch* touch);
  void heartLoss();
  // Pauses (or resumes) every child, every grandchild and then the layer.
  void freezeTree(bool pausing);
  engine::Point boxContactPoint(engine::Node* holder) const;
  void sinkBox(engine::Node* holder);

  // Nodes an event shows for a while, made before play and used again once they have left the
  // layer, so that play makes none (a busier moment than any before adds one).
  class Spares {
   public:
    // One off the layer, or null when every one is out.
    engine::Node* take() const;
    void keep(engine::Node* node) { nodes.emplace_back(node); }
    // Calls f on each one off the layer.
    void eachFree(const std::function<void(engine::Node*)>& f) const;
    size_t size() const { return nodes.size(); }

   private:
    std::vector<engine::RefPtr<engine::Node>> nodes;
  };
  void makeSpares();
  // Makes a few more spares; true once all are made (and their actions' memory taken).
  bool makeSomeSpares();
  void warmSpares();
  size_t spareWaveFile = 0;  // the next file whose waves makeSomeSpares makes
  bool sparesWaited = false;
  engine::Node* makeBoom(const char* file, float height);
  engine::Node* makeBox();
  void riseBox(engine::Node* holder);
  void replayBurst(engine::Node* holder);
  // A burst of the pool's (made from file when none is free), turned from the centre to p.
  void burstAt(Spares& pool, const char* file, float height,
               void (CorsairMain::*end)(engine::Node*), int z, const engine::Point& p);
  // The actions of each event on its node.
  void flyCoin(engine::Node* coin, const engine::Point& target, float d, float t, int share);
  void popUp(engine::Node* label);
  void endBurst(engine::Node* holder);
  void endShipBurst(engine::Node* holder);
  void bannerIn(engine::Node* banner);
  Spares booms;      // a piece bursting on the planet
  Spares shipBooms;  // the ship hit
  Spares coins;      // an award's coins flying to the bank
  Spares popups;     // an award's "+N"
  Spares boxSpares;  // treasure boxes sunk and gone
  Spares banners;    // the round's banner
  // A wave read once and used again after its wave has gone, put back as its file made it.
  struct Look {
    engine::Vec2 at;
    float scaleX, scaleY, rotation;
    uint8_t opacity;
    bool visible;
    int tag;
  };
  struct WaveSpare {
    engine::RefPtr<engine::Node> root;
    int tag;
    std::vector<Look> pieces;  // by child
  };
  // The wave of a file off the layer and as its file made it; a new one when all are out.
  engine::Node* takeWave(const std::string& file);
  WaveSpare& makeWave(const std::string& file);
  std::map<std::string, std::vector<WaveSpare>, std::less<>> waveSpares;
  // The box's picture as its file places it, for a box used again.
  engine::Vec2 boxPictureAt;
  uint8_t boxPictureOpacity = 255;

  std::vector<std::vector<std::string>> pathRecord;
  engine::RefPtr<engine::Sprite> planetSprite;
  engine::Node* pivot = nullptr;
  engine::Node* ship = nullptr;
  engine::Sprite* logoBackground = nullptr;
  engine::Sprite* logo = nullptr;
  engine::Sprite* heartIcon = nullptr;
  engine::Label* heartLabel = nullptr;
  int activeTouch = -1;  // the id of the steering touch; -1 when none is set
  float maxSpeed = 90;
  float speed = 0;
  bool direction = false;
  bool touching = false;
  int round = 0;
  int wave = 0;
  int hearts = 1;
  bool invincible = false;
  float recordClock = 0;
  bool titleDismissed = false;
  unsigned sailingSoundId = 0;
  int impactSoundGap = 0;
  engine::Button* shipYardButton = nullptr;
  engine::Button* facebookButton = nullptr;
  engine::Button* moreGamesButton = nullptr;
  engine::Button* stopButton = nullptr;
  engine::Button* settingsButton = nullptr;
  engine::Label* coinTotalLabel = nullptr;
  engine::Sprite* coinTotalIcon = nullptr;
  bool started = false;
  bool gameOver = false;
  std::vector<engine::Node*> waves;
  std::vector<engine::Node*> boxes;
  std::vector<engine::Node*> standing;  // update's copy of boxes, kept for its storage
  float waveClock = 0;
  float nextWaveDelay = 0;
  engine::Label* scoreLabel = nullptr;
  int score = 0;
  engine::Sprite* scoreCoinIcon = nullptr;
  engine::Node* planetMotion = nullptr;
  engine::Node* planetMotionFront = nullptr;
  engine::Node* planetShadow = nullptr;
  engine::Sprite* planetLand = nullptr;
  PauseMenu pause;
  // The end panel and its labels; panel is set once the run has ended. Made with the scene:
  // the dimmer, the panel's tree with its labels and buttons, and the coin flying to the total.
  ResultPanel steps{this};
  engine::RefPtr<engine::Node> madePanel;
  engine::RefPtr<engine::Sprite> panelCoin;
  engine::Label* scoreText = nullptr;
  engine::Node* panel = nullptr;
  engine::Label* totalLabel = nullptr;
  engine::Label* bestLabel = nullptr;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

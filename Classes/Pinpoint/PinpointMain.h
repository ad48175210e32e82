#pragma once
// The Pinpoint game: a yellow dot near the bottom of the screen, dragged sideways, while a
// track of obstacle pieces scrolls down at it. Blue dots are eaten and score, a green dot eats
// every dot nearby, any other dot ends the run. Fifty blue dots start a short all-blue skill;
// scores past fixed thresholds speed the track up.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/Menu.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"

class PinpointMain : public engine::Layer {
 public:
  static engine::Scene* createScene();
  // Autoreleased, or null when the set-up fails.
  static PinpointMain* create();
  bool init() override;

  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  // Makes, scrolls and removes track pieces and resolves a contact with the dot.
  void updateGamePlay(float dt);
  void menuCloseCallback(engine::Ref* sender);

  void showScoreNearDot(int points);
  void showSpeedPlusNearDot(int amount);
  void startSkillAllBlueWithDuration(float seconds);
  void stopSkillAllBlueWithDuration(float unused);
  void makeAllBlue();
  void restoreColor();
  void restoreCollisionDistance(float unused);

  void setupPauseButton();
  void showPauseLayer(engine::Ref* sender);
  void continueButtonTapped(engine::Ref* sender);
  void musicButtonTapped(engine::Ref* sender);
  void soundButtonTapped(engine::Ref* sender);
  void replayButtonTapped(engine::Ref* sender);
  // The end panel's nodes, made with the scene; showGameOverLayer attaches them.
  void prepareGameOverLayer();
  void showGameOverLayer(float unused);
  void shareButtonTapped(engine::Ref* sender);
  void rankButtonTapped(engine::Ref* sender);
  void rateButtonTapped(engine::Ref* sender);

  // The texts shown as track pieces for a draw b in 0..kMessageScripts - 1 (b <= 4: none), keyed
  // by piece number.
  static constexpr int kMessageScripts = 10;
  static std::map<int, std::string> messageScriptFor(int b, bool chinese);
  // The font size of a text piece: 50 for at most 10 bytes, else 30.
  static float textPieceFontSize(const std::string& text);

  static constexpr int kTextTag = 1009;
  static constexpr int kEatenTag = 99;
  static constexpr int kBlueTag = 4;
  static constexpr int kGreenTag = 5;
  static constexpr int kHudTag = 88;
  static constexpr int kComboBgTag = 101;
  static constexpr size_t kMaxSegments = 10;
  static constexpr size_t kMostTinted = 1024;
  static constexpr size_t kMostPieceSprites = 256;
  static constexpr size_t kPopScores = 12;
  static constexpr size_t kPopSpeedUps = 2;
  static constexpr float kComboFull = 50;
  static constexpr float kSkillSeconds = 3;

  // State, for the scene's own checks and the tests.
  bool isControllable() const { return controllable; }
  bool isStarted() const { return started; }
  bool isGameOver() const { return gameOver; }
  bool isAllBlue() const { return allBlue; }
  bool isPaused() const { return paused; }
  engine::Node* getDotNode() const { return dotNode; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  int getScore() const { return score; }
  const std::vector<engine::RefPtr<engine::Node>>& getSegments() const { return segments; }
  float getSpeed() const { return speed; }
  float getSavedSpeed() const { return savedSpeed; }
  float getCombo() const { return combo; }
  void setCombo(float c) { combo = c; }
  float getHitRadius() const { return hitRadius; }
  engine::ColorLayer* getComboBarLeft() const { return comboBarLeft; }
  engine::ColorLayer* getComboBarRight() const { return comboBarRight; }
  const std::vector<std::string>& getSegmentFiles() const { return segmentFiles; }
  const std::vector<float>& getSegmentLengths() const { return segmentLengths; }
  int getNextSpeedUp() const { return nextSpeedUp; }
  engine::Sprite* getTapToStart() const { return tapToStart; }
  engine::Sprite* getLogo() const { return logo; }
  engine::Menu* getPauseButton() const { return pauseButton; }
  engine::Sprite* getPauseBackground() const { return pauseBackground; }
  engine::Menu* getPauseMenu() const { return pauseMenu; }
  engine::ParticleSystem* getParticles() const { return particles; }
  engine::Node* getGuide() const { return guide; }
  int getBlueHits() const { return blueHits; }
  int getSpawned() const { return spawned; }
  const std::map<int, std::string>& getMessageScript() const { return messageScript; }
  // Replaces the script; its text pieces are made now.
  void setMessageScript(const std::map<int, std::string>& script);
  engine::Node* getEndPanel() const { return endPanel; }

 private:
  // A text piece of the track, not placed yet.
  engine::Label* makeTextPiece(const std::string& text);
  // Room for the most pieces out at once, and for what their dots and events bring on.
  void reserveForPieces();
  void makeSegment();
  // The node whose children are a piece's dots.
  static engine::Node* holderOf(engine::Node* piece);
  void eatDot(engine::Node* dot);
  engine::Label* makePopLabel(const std::string& text, float size);
  // A label that hops in, waits and fades away beside the dot.
  void popLabel(const std::string& text, float size, const engine::Color3B& color,
                const engine::Vec2& at, float wait);
  void resolveContact(engine::Node* found);
  void die();
  void scaleComboBars(float sx, float duration);
  // Pauses (or resumes) every node under the layer but the pause panel, then the layer.
  void freeze(bool pausing);

  bool controllable = true;
  bool started = false;
  bool gameOver = false;
  bool allBlue = false;
  engine::Node* dotNode = nullptr;
  engine::Label* scoreLabel = nullptr;
  int score = 0;
  std::vector<engine::RefPtr<engine::Node>> segments;
  std::vector<engine::Node*> goneSegments;               // kept from frame to frame
  engine::RefPtr<engine::LoaderLibrary> segmentLoaders;  // the standard kinds, for every piece
  // The pop-up labels made so far; one whose pop-up is over (it has left the dot) is used again.
  std::vector<engine::RefPtr<engine::Label>> popLabels;
  float speed = 0;
  float savedSpeed = 0;
  float combo = 0;
  float hitRadius = 25;
  engine::ColorLayer* comboBarLeft = nullptr;
  engine::ColorLayer* comboBarRight = nullptr;
  std::vector<std::string> segmentFiles;
  std::vector<float> segmentLengths;
  std::vector<int> speedUpScores;
  int nextSpeedUp = 0;
  engine::Sprite* tapToStart = nullptr;
  engine::Sprite* logo = nullptr;
  engine::Menu* pauseButton = nullptr;
  bool paused = false;
  engine::Sprite* pauseBackground = nullptr;
  engine::Menu* pauseMenu = nullptr;
  engine::ParticleSystem* particles = nullptr;
  engine::Node* guide = nullptr;
  float lastLength = 300;
  int blueHits = 0;
  int spawned = 0;
  std::map<int, std::string> messageScript;
  std::map<int, engine::RefPtr<engine::Label>> messageLabels;  // the script's pieces to come

  engine::Node* endPanel = nullptr;  // once shown
  engine::RefPtr<engine::Node> madePanel;
  engine::RefPtr<engine::ParticleSystem> bestBurst;
  engine::RefPtr<engine::Sprite> bestBadge;
  engine::Label* panelScore = nullptr;
  engine::Label* panelBest = nullptr;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

#pragma once
// The Tightrope prototype: a path drawn in pictures scrolls down a white screen while the player
// drags the dot sideways on a pad below it. Each frame two pixels just left and right of the dot
// are read back from the last frame drawn; more than five frames in a row with either of them
// nearly white end the run. A test button talks to the app side over the bridge.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/draw/Label.h"
#include "engine/draw/MenuItemImage.h"
#include "engine/draw/Sprite.h"
#include "engine/render/FramePixels.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"

class TightropeMain : public engine::Layer {
 public:
  static TightropeMain* create();
  static engine::Scene* createScene();
  ~TightropeMain() override;

  bool init() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;

  // Keeps up to five path segments stacked from the pad upward and drops those below the screen.
  void updatePathsContainer();
  // Every 0.1 s: the score counts while the run is on.
  void updateLabel(float dt);
  void testButtonTapped(engine::Ref* sender);
  void callBackFromNativeResponse(engine::Node* node, const engine::ValueMap* data);
  void menuCloseCallback(engine::Ref* sender);

  // A probe pixel is off the path when red, green and blue are all above this.
  static constexpr int kWhiteAbove = 200;
  // Off-path frames in a row that are still forgiven.
  static constexpr int kForgivenFrames = 5;
  static constexpr size_t kMaxSegments = 5;
  // Path pictures "other/path1.png" to "other/path23.png" after the first, "other/path0.png".
  static constexpr int kPathPictures = 23;

  // The two probe places in layer points for a dot, left then right.
  static engine::Vec2 leftProbe(const engine::Vec2& dot, float dotWidth);
  static engine::Vec2 rightProbe(const engine::Vec2& dot, float dotWidth);
  // True when the pixel counts as off the path.
  static bool offPath(const engine::Color4B& pixel);

  // State, for the tests.
  engine::Sprite* getTouchPad() const { return touchPad; }
  engine::Sprite* getDot() const { return dot; }
  const std::vector<engine::RefPtr<engine::Sprite>>& getPaths() const { return paths; }
  bool isStarted() const { return started; }
  float getSpeed() const { return speed; }
  int getOffPathFrames() const { return offPathFrames; }
  int getScore() const { return score; }
  bool isGameOver() const { return gameOver; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::Label* getBestLabel() const { return bestLabel; }
  engine::MenuItemImage* getTestButton() const { return testButton; }
  // The picture number of each segment made so far, in order (0 for the first).
  const std::vector<int>& getSegmentNumbers() const { return segmentNumbers; }

 private:
  // The frame pixel under a layer point; false without a frame to map onto.
  bool framePixelOf(const engine::Vec2& at, int& px, int& py);
  // A probe reading of the frame drawn last: true when the pixel under the layer point is off
  // the path (or past the frame's edges).
  bool probe(const engine::Vec2& at);

  engine::Sprite* touchPad = nullptr;
  engine::Sprite* dot = nullptr;
  std::vector<engine::RefPtr<engine::Sprite>> paths;
  bool started = false;
  float speed = 0;
  int offPathFrames = 0;
  int score = 0;
  bool gameOver = false;
  engine::Label* scoreLabel = nullptr;
  engine::MenuItemImage* testButton = nullptr;

  engine::Label* bestLabel = nullptr;
  bool pathsMade = false;
  bool warnedNoRenderer = false;
  std::vector<int> segmentNumbers;
  std::vector<std::string> pathNames;              // "other/pathN.png", by N
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
  // The rows under the probes, read as each frame ends, before it is shown: what the frame
  // buffer holds once it is shown is undefined on a phone.
  engine::FramePixels framePixels;
};

#pragma once
// The end-of-run panel on "endNode.ccbi" over a dimmed, touch-swallowing layer. Built in
// numbered steps so that every game showing this panel takes the steps it shares and replaces
// the ones it does differently; build() runs them all in the Hover game's order.
//
// The nodes can be made ahead, as the play scene is made: makeDimmer, makePanel, the restyles,
// removeChild and the button bindings work on the detached tree, and at the end of the run
// attachDimmer and attachPanel only add what was made and start its actions (prepare() and
// show() split build() that way). addDimmer and loadPanel make and attach at once.
//
//   1 sendShowBanner      "showBanner"
//   2 addDimmer           colour layer, fades in, swallows touches
//   3 loadPanel           the scene file, moved in from above
//   4, 5 restyleLabel     score and best labels in "ws.ttf"
//   6 removeChild         the node tagged 4
//   7 showNumber          the score
//   8 readBest            b = "bKey"
//   9, 10 settleBest      a new best is stored and its badge pops in; otherwise the badge hides
//   11 reportScore        "reportScore" with {"best"} on a new best
//   12 sendAdsLater       "showFullScreenAds" a second later
//   13 showNumber         the best
//   14 bindButton         replay 6, share 7, leaderboard 8, rate 9
//   15 hideOnAndroid      the leaderboard button
//   16 fadeInLater        buttons one after the other
//   17 popInChildren      every child pops in, staggered
#include <initializer_list>
#include <map>
#include <string>

#include "Shared/MemberHandler.h"
#include "Shared/StoreKeys.h"
#include "engine/base/Color.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

namespace engine {
class LoaderLibrary;
class ScenePreload;
}  // namespace engine

class ResultPanel {
 public:
  using Handler = engine::Button::Handler;
  using Params = std::map<std::string, std::string>;

  // The panel goes into owner (the play layer); score is the run's.
  ResultPanel(engine::Node* owner, int score = 0);
  // The run's score, for a panel made before the run ended.
  void setScore(int runScore) { score = runScore; }

  // Loads ahead what the panel of the file shows, with its labels restyled in the font at each
  // of the sizes, and the texts its share button localizes, so that the end of a run and its
  // buttons load nothing. Games call it as their scene is made.
  static void preload(engine::ScenePreload* into, const std::string& file = "endNode.ccbi",
                      std::initializer_list<float> restyleSizes = {30},
                      const std::string& font = "ws.ttf");

  void sendShowBanner();
  engine::ColorLayer* addDimmer(const engine::Color3B& color = engine::Color3B(29, 17, 40),
                                uint8_t opacity = 150, int z = 100);
  // Step 2 in two: the transparent layer made, swallowing touches once it is in the tree; then
  // added to the owner and faded in to the opacity it was made with.
  engine::ColorLayer* makeDimmer(const engine::Color3B& color = engine::Color3B(29, 17, 40),
                                 uint8_t opacity = 150);
  void attachDimmer(int z = 100);
  // Null (logged) when the file gives no tree; later steps then do nothing. The library is the
  // shared one unless given.
  engine::Node* loadPanel(const std::string& file = "endNode.ccbi", int z = 101,
                          engine::LoaderLibrary* library = nullptr);
  // Step 3 in two: the tree made and placed above the screen; then added and moved in.
  engine::Node* makePanel(const std::string& file = "endNode.ccbi",
                          engine::LoaderLibrary* library = nullptr);
  void attachPanel(int z = 101);
  // The memory for the actions the panel's steps start at the end of the run (a few on each
  // child of the panel and on the dimmer, the buttons and the badge), taken now. makePanel does
  // it; games with panels of their own call it on theirs.
  static void reserveActions(const engine::Node* panel);
  // Characters a panel's number label has room for (its format and the number).
  static constexpr size_t kNumberRoom = 24;
  // The panel's label with the tag replaced by a label in the font, with room for a number's
  // text; null when there is none.
  engine::Label* restyleLabel(int tag, const std::string& font = "ws.ttf", float size = 30,
                              const engine::Color4B& color = engine::Color4B(140, 191, 94, 255));
  void removeChild(int tag);
  // The value in the label through a format taking one int.
  static void showNumber(engine::Label* label, int value, const std::string& format = "%d");
  int readBest(const std::string& key = StoreKeys::kBest);
  // Stores a new best (strictly above the stored one) under the key and notes it for
  // "reportScore"; the badge pops in after 1.6 s, or hides when there is no new best. A badge
  // tag of -1 leaves every badge alone.
  bool settleBest(const std::string& key = StoreKeys::kBest, int badgeTag = 1189);
  void reportScore();
  void sendAdsLater(float delay = 1.0f);
  // The games that report no score: "showFullScreenAds" at once, carrying the new best.
  void sendAdsNow();
  // The button with the tag bound to the handler for a touch that ends inside it; z sets its
  // local z order unless it is kKeepZ. Null when there is none.
  static constexpr int kKeepZ = -1000000;
  engine::Button* bindButton(int tag, Handler handler, int z = kKeepZ);
  // Step 14 for the model's buttons: 6 replay, 7 share, 8 leaderboard and 9 rate, bound to the
  // game's handlers of those names; sideZ is the local z order of 7, 8 and 9 unless kKeepZ.
  template <class Game>
  void bindButtons(Game* game, int sideZ = kKeepZ) {
    bindButton(6, memberHandler(game, &Game::replayButtonTapped));
    bindButton(7, memberHandler(game, &Game::shareButtonTapped), sideZ);
    bindButton(8, memberHandler(game, &Game::rankButtonTapped), sideZ);
    bindButton(9, memberHandler(game, &Game::rateButtonTapped), sideZ);
  }
  void hideOnAndroid(int tag);
  void fadeInLater(int tag, float delay, float duration = 0.2f);
  // Steps 15 and 16 as the model has them: 8 hidden on Android; 7, 8, 9 and 6 fade in after
  // 0.5, 0.7, 0.9 and 1.5 s.
  void showButtonsInTurn();
  void popInChildren(float stagger = 0.15f, float duration = 0.3f);

  // Every step, in order.
  void build(Handler replay, Handler share, Handler rank, Handler rate);
  // build() split: the steps that make nodes (2, 3 made, 4 to 6, 14), then at the end of the run
  // the others in build()'s order, with 2 and 3 attaching what was made.
  void prepare(Handler replay, Handler share, Handler rank, Handler rate);
  void show();

  engine::Node* getPanel() const { return panel; }
  engine::ColorLayer* getDimmer() const { return dimmer; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::Label* getBestLabel() const { return bestLabel; }
  int getScore() const { return score; }
  int getBest() const { return best; }
  bool isNewBest() const { return newBest; }
  const Params& getReportParams() const { return report; }

 private:
  engine::Node* owner;
  int score;
  int best = 0;
  bool newBest = false;
  uint8_t dimmerOpacity = 150;
  Params report;
  engine::Node* panel = nullptr;
  engine::ColorLayer* dimmer = nullptr;
  // What was made ahead, held until the owner takes it.
  engine::RefPtr<engine::Node> madePanel;
  engine::RefPtr<engine::ColorLayer> madeDimmer;
  engine::Label* scoreLabel = nullptr;
  engine::Label* bestLabel = nullptr;
};

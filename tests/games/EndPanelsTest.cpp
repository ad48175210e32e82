// Every game's end panel is made with its play scene: the end of the run only attaches what was
// made, sets the numbers and starts the panel's actions. It makes no node, no glyph and loads
// nothing, and what it shows is the run's: the score, the best, the new-best badge.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Circle/CircleGame.h"
#include "Corsair/CorsairMain.h"
#include "DodgeRings/DodgeRings.h"
#include "Endure/EndureGame.h"
#include "GameList.h"
#include "Hoops/HoopsMain.h"
#include "Hover/HoverGameScene.h"
#include "Nebula/NebulaMain.h"
#include "Pinpoint/PinpointMain.h"
#include "Prism/PrismGame.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "Tuber/TuberGame.h"
#include "engine/base/LoadCounters.h"
#include "engine/draw/Label.h"
#include "engine/store/Settings.h"
#include "engine/text/FontCache.h"
#include "support/GameStage.h"

using namespace engine;
using support::GameStage;

namespace {

// Parents come before their children, and hidden labels and repeated texts are collected as well.
void collectTexts(Node* node, std::vector<std::string>& out) {
  if (auto* label = dynamic_cast<Label*>(node)) out.push_back(label->getString());
  for (Node* child : node->getChildren()) collectTexts(child, out);
}

// Compares whole strings: "7" is not found in a panel that only shows "BEST 7", so each case
// spells out its game's format.
bool holds(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// Ends the run of the game on top and gives its panel (null when none is shown).
template <class Game>
Node* endRun(GameStage& stage) {
  Game* game = stage.top<Game>();
  if (!game) return nullptr;
  // The panel is asked for straight after the call, with no frame between, so the caller's counts
  // cover just the work done inside showGameOver.
  game->showGameOver();
  return game->getResultPanel();
}

// The game is looked up when the setter is called, because the case table is built before any
// scene exists. If another scene is on top, nothing is set.
template <class Game>
std::function<void(GameStage&, int)> scoreSetter() {
  return [](GameStage& stage, int score) {
    if (Game* game = stage.top<Game>()) game->setScore(score);
  };
}

// Hidden and Shown both need the badge node to be in the panel; Unchecked skips the lookup
// altogether.
enum class Badge { Unchecked, Hidden, Shown };

}  // namespace

TEST(EndPanels, TheEndOfARunAttachesThePanelMadeWithTheScene) {
  // Lies between the two scores used, 0 and 12, so the cases cover both a best that stays and one
  // that is beaten.
  constexpr int kStoredBest = 7;
  struct Case {
    const char* name;
    const char* game;
    std::function<Scene*()> make;
    std::function<Node*(GameStage&)> end;
    std::function<void(GameStage&, int)> setScore;  // null: the run scores 0
    // The score the run ends with. It goes to setScore where there is one, and it decides which
    // best is expected in the store afterwards.
    int score;
    // An empty text is not looked for.
    std::string scoreText, bestText;
    Badge badge;
    const char* bestKey = StoreKeys::kBest;
    const char* language = "en";
  } cases[] = {
      {"hover", "hover", &HoverGameScene::createScene, &endRun<HoverGameScene>, nullptr, 0, "0",
       "7", Badge::Hidden},
      {"hoops", "hoops", &HoopsMain::createScene, &endRun<HoopsMain>, nullptr, 0, "0", "7",
       Badge::Hidden},
      {"circle", "circle", &CircleGame::createScene, &endRun<CircleGame>, nullptr, 0, "0", "BEST 7",
       Badge::Hidden},
      {"circle, new best", "circle", &CircleGame::createScene, &endRun<CircleGame>,
       scoreSetter<CircleGame>(), 12, "12", "BEST 12", Badge::Hidden},
      {"endure", "endure", &EndureGame::createScene, &endRun<EndureGame>, nullptr, 0, "0", "7",
       Badge::Unchecked},
      {"prism", "prism", &PrismGame::createScene, &endRun<PrismGame>, nullptr, 0, "0", "7",
       Badge::Hidden},
      {"tuber", "tuber", &TuberGame::createScene, &endRun<TuberGame>, nullptr, 0, "SCORE : 0",
       "BEST : 7", Badge::Hidden},
      // Its formats are translated: their glyphs are other than the file's texts'.
      {"tuber, Chinese", "tuber", &TuberGame::createScene, &endRun<TuberGame>, nullptr, 0,
       "得分 : 0", "最高 : 7", Badge::Hidden, StoreKeys::kBest, "zh-Hans"},
      {"tuber, Japanese", "tuber", &TuberGame::createScene, &endRun<TuberGame>, nullptr, 0,
       "スコア : 0", "ベスト : 7", Badge::Hidden, StoreKeys::kBest, "ja"},
      {"nebula", "nebula", [] { return NebulaMain::createSceneWithDouble(false); },
       &endRun<NebulaMain>, nullptr, 0, "0", "7", Badge::Hidden},
      {"nebula, new best", "nebula", [] { return NebulaMain::createSceneWithDouble(false); },
       &endRun<NebulaMain>, scoreSetter<NebulaMain>(), 12, "12", "12", Badge::Shown},
      {"nebula, two players", "nebula", [] { return NebulaMain::createSceneWithDouble(true); },
       [](GameStage& s) -> Node* {
         NebulaMain* game = s.top<NebulaMain>();
         if (!game) return nullptr;
         // Two-player runs end through their own call. The case names no texts, and its score of 0
         // means the stored best has to stay 7.
         game->showGameOverDouble();
         return game->getResultPanel();
       },
       nullptr, 0, "", "", Badge::Unchecked},
      {"corsair", "corsair", &CorsairMain::createScene,
       [](GameStage& s) -> Node* {
         CorsairMain* game = s.top<CorsairMain>();
         if (!game) return nullptr;
         game->showGameOver();
         return game->getPanel();
       },
       nullptr, 0, "0", "BEST 7", Badge::Unchecked},
      {"corsair, new best", "corsair", &CorsairMain::createScene,
       [](GameStage& s) -> Node* {
         CorsairMain* game = s.top<CorsairMain>();
         if (!game) return nullptr;
         // Set here and not through setScore, so in this case the change of score falls inside the
         // counted stretch as well.
         game->setScore(12);
         game->showGameOver();
         return game->getPanel();
       },
       nullptr, 12, "12", "BEST 12", Badge::Unchecked},
      {"pinpoint", "pinpoint", &PinpointMain::createScene,
       [](GameStage& s) -> Node* {
         PinpointMain* game = s.top<PinpointMain>();
         if (!game) return nullptr;
         game->showGameOverLayer(0);
         return game->getEndPanel();
       },
       nullptr, 0, "0", "7", Badge::Unchecked, StoreKeys::kDataBest},
      {"dodgerings", "dodgerings", &DodgeRings::createScene,
       [](GameStage& s) -> Node* {
         DodgeRings* game = s.top<DodgeRings>();
         if (!game) return nullptr;
         game->showEndLayer(0);
         return game->getEndPanel();
       },
       nullptr, 0, "", "7", Badge::Unchecked, StoreKeys::kDataBest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStage::Setup setup = GameStage::Setup::game(c.game, Platform::Android, c.language);
    setup.folders = GameList::find(c.game)->folders;
    GameStage stage(setup);
    ASSERT_TRUE(stage.ok());
    // Written before the scene is made, so a scene that reads its best while it is being built
    // finds 7.
    Settings::instance().setInt(c.bestKey, kStoredBest);
    stage.run(c.make());
    stage.step(2);
    // Has to come before the counters are read: glyphs or nodes made for the new score would
    // otherwise be charged to the end of the run.
    if (c.setScore) c.setScore(stage, c.score);

    // The counters run on from case to case in one process, so only the differences from these
    // three readings mean anything. Nothing may be stepped or built between here and the call that
    // ends the run.
    const uint64_t nodes = Node::getMadeCount();
    const size_t glyphs = FontCache::instance().getGlyphsMade();
    const LoadCounts loads = LoadCounters::counts();
    Node* panel = c.end(stage);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Node::getMadeCount() - nodes, 0u) << "nodes made at the end of the run";
    EXPECT_EQ(FontCache::instance().getGlyphsMade() - glyphs, 0u) << "glyphs made";
    EXPECT_EQ(LoadCounters::counts().total() - loads.total(), 0u) << "loads";
    // A panel made with the scene can be returned without being shown; having a parent is what
    // tells that it was attached.
    ASSERT_NE(panel->getParent(), nullptr) << "the panel is not shown";

    std::vector<std::string> texts;
    collectTexts(panel, texts);
    for (const std::string& text : {c.scoreText, c.bestText}) {
      if (!text.empty()) {
        EXPECT_TRUE(holds(texts, text)) << text;
      }
    }
    if (c.badge != Badge::Unchecked) {
      // The badge is found by its tag among the panel's direct children, and it must be there even
      // when it is expected to be hidden.
      Node* badge = panel->getChildByTag(1189);
      ASSERT_NE(badge, nullptr);
      EXPECT_EQ(badge->isVisible(), c.badge == Badge::Shown);
    }
    const int stored = Settings::instance().getInt(c.bestKey, 0);
    // With 7 stored, a run of 0 leaves 7 and a run of 12 stores 12. The fallback of 0 in the read
    // makes a lost key fail too.
    EXPECT_EQ(stored, c.score > kStoredBest ? c.score : kStoredBest);

    // Its actions run: the panel comes onto the screen from off it.
    auto middle = [panel] {
      // Worked out afresh at each call, since the panel moves between the two checks. The point is
      // the centre of the content box, taken to world coordinates.
      const Size& size = panel->getContentSize();
      return panel->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    };
    auto onScreen = [](const Vec2& at) {
      // The left and bottom edges are taken as 0, and a centre exactly on an edge counts as off
      // the screen.
      return at.x > 0 && at.x < VisibleArea::rightX() && at.y > 0 && at.y < VisibleArea::topY();
    };
    // No frame has run since the panel was attached, so this is the place its actions start from.
    EXPECT_FALSE(onScreen(middle())) << middle().x << "," << middle().y;
    stage.advance(2.5);
    EXPECT_TRUE(onScreen(middle())) << middle().x << "," << middle().y;
  }
}

// A share tap on a panel whose game has not made the shared service yet makes it there, and
// the service's texts are read by then: the tap loads nothing, and the message still goes.
TEST(EndPanels, AShareTapBeforeTheServiceIsMadeLoadsNothing) {
  struct Case {
    const char* game;
    std::function<Scene*()> make;
    std::function<Node*(GameStage&)> end;
  } cases[] = {
      {"hover", &HoverGameScene::createScene, &endRun<HoverGameScene>},
      {"circle", &CircleGame::createScene, &endRun<CircleGame>},
      {"hoops", &HoopsMain::createScene, &endRun<HoopsMain>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    GameStage::Setup setup = GameStage::Setup::game(c.game);
    setup.folders = GameList::find(c.game)->folders;
    // The test rests on this setting: the tap has to be the first use of the service.
    setup.service = GameStage::Service::Untouched;
    GameStage stage(setup);
    ASSERT_TRUE(stage.ok());
    stage.run(c.make());
    stage.step(2);
    Node* panel = c.end(stage);
    ASSERT_NE(panel, nullptr);
    // Panels start off the screen, so the tap waits until this one has come in and its share
    // button can be reached.
    stage.advance(2.5);
    Node* share = panel->getChildByTag(7);
    ASSERT_NE(share, nullptr);
    // Drops whatever was sent while the scene started and the run ended, so that the list read
    // below holds the tap's messages alone.
    stage.clearSent();

    // Read after the panel has come in, so loads from that time are not blamed on the tap.
    const LoadCounts loads = LoadCounters::counts();
    stage.tapNode(share);
    // The frame after the tap is inside the counted stretch, so work put off until then is counted
    // too.
    stage.step();
    EXPECT_EQ(LoadCounters::counts().total() - loads.total(), 0u) << "loads at the share tap";
    // The whole list is compared: a second message, or popShare sent twice, fails as surely as
    // none.
    EXPECT_EQ(stage.sentNames(), std::vector<std::string>{"popShare"});
  }
}

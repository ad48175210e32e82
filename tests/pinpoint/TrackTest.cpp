// The track: the message scripts, how pieces are made, stacked, scrolled and removed, and the
// first touch and the drag.
#include <cmath>
#include <set>
#include <string>

#include "PinpointFixture.h"
#include "engine/draw/Label.h"
#include "engine/render/TextureCache.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"
#include "engine/text/FontCache.h"
#include "engine/text/Utf8.h"

using namespace engine;

TEST(PinpointScript, ScriptsByDrawAndLanguage) {
  struct Case {
    int b;
    bool chinese;
    std::vector<std::pair<int, std::string>> some;  // entries that must be there
    size_t size;
  } cases[] = {
      {0, false, {}, 0},
      {4, true, {}, 0},
      {5, false, {{1, "Hey!"}, {13, "How far can you make it?"}, {180, "I love Green Dots"}}, 9},
      {5, true, {{1, "嘿！"}, {160, "来点绿色"}}, 9},
      {6, false, {{6, "Good luck."}}, 1},
      {7,
       false,
       {{1, "I'll count how far we get"},
        {3, "1.."},
        {17, "8.."},
        {21, "You are on your own now."}},
       11},
      {7, true, {{9, "4.."}, {19, "好吧，不数了"}}, 11},
      {8, true, {{10, "You rock!"}, {15, "且行且珍惜"}, {85, "To the moon!"}}, 5},
      {9, false, {{10, "Great"}, {85, "Wondeful!"}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "b " << c.b << (c.chinese ? " zh" : " en"));
    const auto script = PinpointMain::messageScriptFor(c.b, c.chinese);
    EXPECT_EQ(script.size(), c.size);
    for (const auto& [piece, text] : c.some) {
      auto it = script.find(piece);
      ASSERT_NE(it, script.end()) << piece;
      EXPECT_EQ(it->second, text);
    }
  }
  // The counting script puts texts on the odd pieces 1 to 21 only.
  std::set<int> keys;
  for (const auto& kv : PinpointMain::messageScriptFor(7, false)) keys.insert(kv.first);
  EXPECT_EQ(keys, (std::set<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}));
}

TEST(PinpointScript, TextSizeByStoredBytes) {
  struct Case {
    const char* text;
    float size;
  } cases[] = {{"Hey!", 50},
               {"嘿！", 50},
               {"Good luck.", 50},
               {"1..", 50},
               {"你觉得你能走多远？", 30},
               {"Will speed up soon.", 30},
               {"You rock!", 50}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(PinpointMain::textPieceFontSize(c.text), c.size) << c.text;
}

TEST_F(PinpointGame, EveryScriptsTextsHaveTheirGlyphsOnceTheSceneIsMade) {
  // A replay draws its script again: whichever it picks, the texts draw from glyphs the first
  // scene made, so the replay's tap rasterizes none.
  for (const char* lang : {"en", "zh-Hans"}) {
    SCOPED_TRACE(lang);
    start(Platform::Android, lang);
    const bool chinese = std::string(lang) != "en";
    FontCache& fonts = FontCache::instance();
    const float scale = TextureCache::instance().getContentScale();
    for (int b = 0; b < PinpointMain::kMessageScripts; ++b)
      for (const auto& [piece, text] : PinpointMain::messageScriptFor(b, chinese)) {
        const size_t made = fonts.getGlyphsMade();
        FontAtlas* atlas = fonts.atlas(
            chinese ? "yh.ttf" : "codefontbold.ttf",
            static_cast<int>(std::lround(PinpointMain::textPieceFontSize(text) * scale)), 0);
        ASSERT_NE(atlas, nullptr);
        atlas->warm(decodeUtf8(text));
        EXPECT_EQ(fonts.getGlyphsMade(), made)
            << "script " << b << " piece " << piece << " " << text;
      }
  }
}

TEST_F(PinpointGame, TheTrackFillsAboveTheScreenAndWaitsForTheFirstTouch) {
  open();
  if (HasFatalFailure()) return;
  EXPECT_EQ(game->getSegmentFiles().size(), 27u);
  EXPECT_EQ(game->getSegmentFiles()[21], "pinpt_mode_23.ccbi");
  EXPECT_FLOAT_EQ(game->getSegmentLengths()[3], 680);
  // Texts on the odd pieces, obstacles between.
  game->setMessageScript(PinpointMain::messageScriptFor(7, false));
  for (size_t frame = 1; frame <= 12; ++frame) {
    stage->step();
    EXPECT_EQ(game->getSegments().size(), std::min<size_t>(frame, 10));
  }
  const auto& pieces = game->getSegments();
  const std::set<float> lengths(game->getSegmentLengths().begin(), game->getSegmentLengths().end());
  EXPECT_FLOAT_EQ(pieces[0]->getPositionY(), 568 + 800);
  EXPECT_FLOAT_EQ(pieces[0]->getPositionX(), 160);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const bool text = i % 2 == 1;
    EXPECT_EQ(pieces[i]->getTag() == PinpointMain::kTextTag, text) << i;
    if (text) {
      auto* label = dynamic_cast<Label*>(pieces[i].get());
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->getOpacity(), 150);
      EXPECT_EQ(label->getFontFile(), "codefontbold.ttf");
      EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 270);
      EXPECT_EQ(label->getLocalZOrder(), 1);
    }
    if (i == 0) continue;
    // Each piece sits half of both lengths above the one before, less 2 points of overlap.
    const double gap =
        static_cast<double>(pieces[i]->getPositionY()) - pieces[i - 1]->getPositionY();
    const double pair = 2 * (gap + 2);  // length(i - 1) + length(i)
    const double other = pair - 300;    // one of the two is a text piece
    EXPECT_TRUE(lengths.count(static_cast<float>(other))) << "gap " << gap << " at " << i;
  }
  EXPECT_EQ(dynamic_cast<Label*>(pieces[1].get())->getString(), "I'll count how far we get");
  EXPECT_FLOAT_EQ(dynamic_cast<Label*>(pieces[1].get())->getFontSize(), 30);
  EXPECT_FLOAT_EQ(dynamic_cast<Label*>(pieces[3].get())->getFontSize(), 50);
  const float y0 = pieces[0]->getPositionY();
  stage->step(30);
  EXPECT_FLOAT_EQ(pieces[0]->getPositionY(), y0);  // nothing moves before the first touch
  EXPECT_FALSE(game->isStarted());
}

TEST_F(PinpointGame, TheFirstTouchStartsTheRunAndPiecesScrollAndLeave) {
  start();
  const float y0 = game->getSegments()[0]->getPositionY();
  RefPtr<Node> first = game->getSegments()[0];
  clearTrack();
  begin();
  EXPECT_TRUE(game->isStarted());
  EXPECT_FLOAT_EQ(game->getSpeed(), -250);
  EXPECT_NEAR(game->getSegments()[0]->getPositionY(), y0 - 250.0f / 60, 1e-3);
  EXPECT_FLOAT_EQ(game->getParticles()->getEmissionRate(), 2);
  ASSERT_NE(game->getGuide(), nullptr);
  EXPECT_EQ(game->getGuide()->getLocalZOrder(), 9);
  Node* tail = game->getDotNode()->getChildByTag(5);
  EXPECT_TRUE(tail->isVisible());
  Sprite* logo = game->getLogo();
  EXPECT_EQ(logo, nullptr);
  stage->step(15);
  EXPECT_EQ(tail->getOpacity(), 255);
  EXPECT_EQ(game->getScoreLabel()->getOpacity(), 255);
  EXPECT_EQ(game->getPauseButton()->getOpacity(), 255);
  for (Node* child : game->getChildren()) {
    auto* s = dynamic_cast<Sprite*>(child);
    EXPECT_FALSE(s && child->getLocalZOrder() == 6) << "the logo and the prompt are gone";
  }
  // The oldest piece leaves once it is below -300, and a new one takes the tenth place.
  int frames = 0;
  while (std::find_if(game->getSegments().begin(), game->getSegments().end(),
                      [&first](const RefPtr<Node>& p) { return p.get() == first.get(); }) !=
             game->getSegments().end() &&
         frames < 60 * 20) {
    EXPECT_GE(first->getPositionY(), -300 - 250.0f / 60 - 1e-3);
    stage->step();
    ++frames;
  }
  EXPECT_LT(frames, 60 * 20);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(game->getSegments().size(), 9u);
  stage->step();
  EXPECT_EQ(game->getSegments().size(), 10u);
}

TEST_F(PinpointGame, ADragMovesTheDotSidewaysOnlyAndWithinTheEdges) {
  struct Case {
    float startX;
    float dx;      // of the touch
    float expect;  // dot x after the move
  } cases[] = {{60, 50, 234}, {60, -50, 114}, {60, 200, 308}, {60, -200, 12}, {60, 0, 174}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    start();
    clearTrack();
    const float y = dotAt().y;
    EXPECT_FLOAT_EQ(dotAt().x, 174);  // on the logo
    Stage::instance().injectTouch(TouchPhase::Began, 0, Vec2(c.startX, 100));
    stage->step();
    Stage::instance().injectTouch(TouchPhase::Moved, 0, Vec2(c.startX + c.dx, 100));
    stage->step();
    EXPECT_FLOAT_EQ(dotAt().x, c.expect);
    EXPECT_FLOAT_EQ(dotAt().y, y);
    Node* tail = game->getDotNode()->getChildByTag(5);
    if (c.dx != 0) {
      EXPECT_NE(tail->getRotation(), 0);
    }
    Stage::instance().injectTouch(TouchPhase::Ended, 0, Vec2(c.startX + c.dx, 100));
    stage->step(120);
    EXPECT_NEAR(tail->getRotation(), 0, 0.05);  // the tail straightens again
  }
}

// The scene keeps child lists for as many of the largest pieces as can be out at once: ten of
// one file, made together as play makes them, hold only lists that were kept for them.
TEST_F(PinpointGame, TheMostPiecesOutAtOnceHoldOnlyKeptChildLists) {
  stage.reset();
  stage = std::make_unique<PinpointStage>();
  ASSERT_TRUE(stage->ok());
  stage->run(PinpointMain::createScene());  // no frame yet: no piece out
  RefPtr<SceneReader> reader = SceneReader::create(LoaderLibrary::createDefault());
  struct Case {
    const char* file;
    size_t lists;  // nodes with children in one piece
  } cases[] = {{"pinpt_mode_04.ccbi", 1}, {"pinpt_mode_03_rotate.ccbi", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const size_t kept = Node::keptChildLists(1);
    {
      std::vector<RefPtr<Node>> out;
      for (size_t i = 0; i < PinpointMain::kMaxSegments; ++i) {
        out.emplace_back(reader->readNodeGraph(c.file));
        ASSERT_TRUE(out.back());
      }
      EXPECT_EQ(Node::keptChildLists(1) + PinpointMain::kMaxSegments * c.lists, kept);
      for (const RefPtr<Node>& piece : out) piece->cleanup();  // as a piece gone in play
    }
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Node::keptChildLists(1), kept) << "each list back when its piece goes";
  }
}

// The script's text pieces are made when the script is set: the frames that bring them onto the
// track make no node, and each shows its own text.
TEST_F(PinpointGame, TextPiecesComeMadeWithTheScript) {
  open();
  if (HasFatalFailure()) return;
  std::map<int, std::string> script;
  for (int i = 0; i < 10; ++i) script[i] = i % 2 ? "Keep Calm...." : "GREAT! " + std::to_string(i);
  game->setMessageScript(script);
  const uint64_t made = Node::getMadeCount();
  stage->step(10);
  EXPECT_EQ(Node::getMadeCount(), made);
  ASSERT_EQ(game->getSegments().size(), 10u);
  for (int i = 0; i < 10; ++i) {
    auto* label = dynamic_cast<Label*>(game->getSegments()[size_t(i)].get());
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->getString(), script[i]);
    EXPECT_EQ(label->getTag(), PinpointMain::kTextTag);
  }
}

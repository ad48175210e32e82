// The pause panel and its switches, the end panel against the stored best, its buttons and the
// screenshot share; a broken install.
#include <cstdlib>
#include <fstream>
#include <functional>

#include "PinpointFixture.h"
#include "Shared/QMHelper.h"
#include "engine/draw/Label.h"
#include "engine/draw/MenuItemImage.h"
#include "engine/files/FileSystem.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {
// Half of the 320 x 568 point stage. The pause panel's items are tapped at offsets from this
// centre, all at the same height.
constexpr float kCx = 160, kCy = 284;
const Vec2 kPauseButton(320 - 25, 568 - 60);
Vec2 pauseItem(float x) { return Vec2(kCx + x, kCy); }
}  // namespace

// The timing is what proves the freeze. The skill lasts 3 seconds, or 180 frames, and about 60
// pass before the pause. The 300 paused frames would outlast the rest, so a timer that kept
// running would fail the check. After the resume about 100 more frames leave the skill on, and
// another 30 carry it past 180.
TEST_F(PinpointGame, ThePauseButtonWaitsForTheRunAndFreezesItWhereItStands) {
  start();
  stage->tap(kPauseButton);
  stage->step(2);
  EXPECT_FALSE(game->isPaused());
  EXPECT_FALSE(game->isStarted());  // the button took the touch
  begin();
  stage->step(15);
  game->startSkillAllBlueWithDuration(3);
  stage->step(60);  // a second of the skill
  stage->tap(kPauseButton);
  stage->step();
  ASSERT_TRUE(game->isPaused());
  ASSERT_NE(game->getPauseMenu(), nullptr);
  const float y = game->getSegments()[0]->getPositionY();
  stage->step(60 * 5);
  EXPECT_FLOAT_EQ(game->getSegments()[0]->getPositionY(), y);
  EXPECT_TRUE(game->isAllBlue());
  // Everything under the layer stands still, down to the dots and their timelines; the panel
  // stays live.
  std::function<void(Node*, bool)> expectPaused = [&](Node* n, bool p) {
    // Only descendants are checked, not the node passed in, so callers check that one themselves.
    // The lambda is held in a std::function because it calls itself.
    for (Node* child : n->getChildren()) {
      EXPECT_EQ(child->isPaused(), p);
      expectPaused(child, p);
    }
  };
  for (const auto& piece : game->getSegments()) {
    EXPECT_TRUE(piece->isPaused());
    expectPaused(piece.get(), true);
  }
  expectPaused(game->getDotNode(), true);
  EXPECT_FALSE(game->getPauseMenu()->isPaused());
  // A second press while the panel is up does nothing.
  game->showPauseLayer(nullptr);
  int panels = 0;
  // The panel is recognised by its z order of 80, and each match adds one to the count. A second
  // panel would make it 2.
  for (Node* child : game->getChildren()) panels += child->getLocalZOrder() == 80;
  EXPECT_EQ(panels, 1);
  stage->tap(pauseItem(110));  // continue
  stage->step();
  EXPECT_FALSE(game->isPaused());
  EXPECT_EQ(game->getPauseMenu(), nullptr);
  stage->step();
  // Pieces scroll down, so a smaller y than the one noted before the pause shows that the track
  // moves again.
  EXPECT_LT(game->getSegments()[0]->getPositionY(), y);
  for (const auto& piece : game->getSegments()) expectPaused(piece.get(), false);
  stage->step(60 * 2 - 20);
  EXPECT_TRUE(game->isAllBlue());  // the skill's timer stood still too
  stage->step(30);
  EXPECT_FALSE(game->isAllBlue());
}

// Each case stores a value, opens the panel and taps the switch once. The opacity must show the
// stored value before the tap and its opposite after it: 255 for on, 100 for off.
TEST_F(PinpointGame, TheSwitchesStoreTheOppositeAndSetTheVolumes) {
  struct Case {
    const char* key;
    float x;  // of the item
    bool stored;
    uint8_t opacityBefore, opacityAfter;
    float volumeAfter;
  } cases[] = {
      {"musicOn", -95, false, 100, 255, 1.0f},
      {"musicOn", -95, true, 255, 100, 0.0f},
      {"soundOn", -30, true, 255, 100, 0.0f},
      {"soundOn", -30, false, 100, 255, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " " << c.stored);
    start();
    // With no dots on the track nothing can end the run before the pause button is tapped.
    clearTrack();
    // Written before the panel is opened, since the item's first opacity is checked against this
    // value.
    Settings::instance().setBool(c.key, c.stored);
    begin();
    stage->tap(kPauseButton);
    stage->step();
    ASSERT_TRUE(game->isPaused());
    // The items are told apart by their x alone, so the x of a case must match the panel's layout
    // exactly.
    Node* item = nullptr;
    for (Node* child : game->getPauseMenu()->getChildren())
      if (child->getPositionX() == c.x) item = child;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getOpacity(), c.opacityBefore);
    stage->tap(pauseItem(c.x));
    stage->step();
    // The default passed here equals the old value, so a key that was never written fails too.
    // With false stored, a missing key would read false where true is expected.
    EXPECT_EQ(Settings::instance().getBool(c.key, !c.stored ? false : true), !c.stored);
    EXPECT_EQ(item->getOpacity(), c.opacityAfter);
    const bool music = std::string(c.key) == "musicOn";
    EXPECT_FLOAT_EQ(music ? stage->audio().getMusicVolume() : stage->audio().getEffectsVolume(),
                    c.volumeAfter);
  }
}

// A best counts as new only when the score beats the stored one: 7 against 5 is stored and sent
// with the ad request, while 7 against 7 changes nothing. A score of 0 with nothing stored leaves
// the key unset, yet the panel shows 0 as the best.
TEST_F(PinpointGame, TheEndPanelAgainstTheStoredBest) {
  struct Case {
    Platform platform;
    int stored;  // -1: none
    int score;
    bool newBest;
    const char* ads;
  } cases[] = {
      {Platform::Android, -1, 0, false,
       R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})"},
      {Platform::Android, 5, 7, true,
       R"({"calling_method_name":"showFullScreenAds","calling_method_params":{"best":"7"}})"},
      {Platform::IOS, 7, 7, false,
       R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})"},
      {Platform::Android, 9, 3, false,
       R"({"calling_method_name":"showFullScreenAds","calling_method_params":{}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " score " << c.score);
    start(c.platform);
    clearTrack();
    if (c.stored >= 0) Settings::instance().setInt("data", c.stored);
    begin();
    // A score of 0 must plant nothing, because the first dot below is added whatever the score is
    // and would count as a point.
    if (c.score > 0) {
      // One dot of tag 5 sits on the player and the rest, of tag 4, follow 40 points apart. For a
      // score of 7 that is six more, from 40 to 240 points above, and all seven must count within
      // the single step.
      std::vector<std::pair<int, Vec2>> dots{{5, {0, 0}}};
      for (int i = 1; i < c.score; ++i) dots.push_back({4, {0, 40.0f * i}});
      plant(dots);
      stage->step();
    }
    ASSERT_EQ(game->getScore(), c.score);
    // A red dot on the player ends the run. It goes into the second piece, apart from the scoring
    // dots in the first.
    plant({{-1, {0, 0}}}, 1);
    stage->step();
    ASSERT_TRUE(game->isGameOver());
    // The panel comes about a second after the end: still absent at 58 frames, there at 60. The ad
    // request must not go out before it.
    stage->step(58);
    EXPECT_EQ(game->getEndPanel(), nullptr);
    EXPECT_TRUE(stage->sent().empty());
    stage->step(2);
    Node* panel = game->getEndPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(stage->sent(), std::vector<std::string>{c.ads});
    EXPECT_EQ(Settings::instance().getInt("data", -1), c.newBest ? c.score : c.stored);
    EXPECT_EQ(panel->getChildByTag(9) != nullptr, !c.newBest);  // the mark gives way to the badge
    auto* score = dynamic_cast<Label*>(panel->getChildByTag(5));
    auto* best = dynamic_cast<Label*>(panel->getChildByTag(6));
    ASSERT_NE(score, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(score->getString(), std::to_string(c.score));
    EXPECT_EQ(best->getString(), std::to_string(std::max(c.stored, c.score)));
    EXPECT_EQ(score->getFontFile(), "codefontbold.ttf");
    EXPECT_FLOAT_EQ(best->getFontSize(), 20);
    stage->step(20);
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(panel->getPosition(), Vec2(0, (568 - 480) / 2.0f));

    Node* menu = panel->getChildByTag(50);
    ASSERT_NE(menu, nullptr);
    // Android hides item 5, and the two beside it close up around the centre at 160: item 4 moves
    // from 70 to 115 and item 6 from 250 to 205.
    const bool android = c.platform == Platform::Android;
    EXPECT_EQ(menu->getChildByTag(5)->isVisible(), !android);
    EXPECT_FLOAT_EQ(menu->getChildByTag(4)->getPositionX(), android ? 70 + 45 : 70);
    EXPECT_EQ(menu->getChildByTag(6)->getPosition(),
              android ? Vec2(160 + 45, 122) : Vec2(250, 122));
    EXPECT_EQ(stage->sent().size(), 1u);
  }
}

// Runs as iOS because item 5 is hidden on Android and could not be tapped there.
TEST_F(PinpointGame, TheEndPanelButtonsShareAScreenshotAndReplay) {
  start(Platform::IOS);
  clearTrack();
  begin();
  plant({{5, {0, 0}}, {4, {0, 50}}, {4, {0, 90}}});
  stage->step();
  plant({{-1, {0, 0}}}, 1);
  stage->step(60 * 2);
  Node* panel = game->getEndPanel();
  ASSERT_NE(panel, nullptr);
  Node* menu = panel->getChildByTag(50);
  // Item positions are relative to the menu, while taps need stage coordinates. The two frames let
  // the tap take effect before the next one.
  auto tapItem = [&](int tag) {
    Node* item = menu->getChildByTag(tag);
    stage->tap(menu->convertToWorldSpace(item->getPosition()));
    stage->step(2);
  };
  // Drops the ad request sent with the panel, so the messages below count from 0 in the order of
  // the taps.
  stage->clearSent();
  tapItem(4);
  tapItem(5);
  tapItem(6);
  const std::string path = stage->dataDir() + "/share.jpg";
  ASSERT_EQ(stage->sent().size(), 3u);
  EXPECT_EQ(stage->sent()[0],
            R"({"calling_method_name":"popShare","calling_method_params":{"dir":")" + path +
                R"(","score":"3"}})");
  EXPECT_EQ(stage->sent()[1], R"({"calling_method_name":"popRank"})");
  EXPECT_EQ(stage->sent()[2], R"({"calling_method_name":"popRate"})");
  std::ifstream jpg(path, std::ios::binary);
  ASSERT_TRUE(jpg.good()) << path;
  unsigned char head[2] = {0, 0};
  jpg.read(reinterpret_cast<char*>(head), 2);
  // A JPEG file starts with the bytes FF D8, so this shows that a real picture was written and not
  // just an empty file.
  EXPECT_EQ(head[0], 0xFF);
  EXPECT_EQ(head[1], 0xD8);
  // Touches on the game itself do nothing now; replay builds a new run.
  stage->tap(Vec2(20, 20));
  stage->step(2);
  EXPECT_EQ(stage->sent().size(), 3u);
  tapItem(3);
  PinpointMain* next = nullptr;
  // The new scene may take some frames to reach the top, so up to 60 are allowed. Until then the
  // top can be null or still the old game, which is only compared and never used again.
  for (int i = 0; i < 60 && !next; ++i) {
    stage->step();
    PinpointMain* top = stage->top<PinpointMain>();
    if (top && top != game) next = top;
  }
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->isStarted());
}

TEST_F(PinpointGame, AShareThatCannotBeSavedSendsNothing) {
  start(Platform::IOS);
  clearTrack();
  begin();
  plant({{-1, {0, 0}}});
  stage->step(60 * 2);
  ASSERT_NE(game->getEndPanel(), nullptr);
  // The writable folder is a file: no picture can be written there.
  const std::string blocked = stage->dataDir() + "/blocked";
  // The temporary stream closes at the end of this statement, so the file exists before the
  // writable folder is pointed at it.
  std::ofstream(blocked) << "a file";
  FileSystem::instance().setWritableDir(blocked + "/");
  stage->clearSent();
  // Called directly rather than tapped. A failed save must leave only a log line, since the
  // message would name a picture that does not exist.
  game->shareButtonTapped(nullptr);
  EXPECT_TRUE(stage->sent().empty());
  EXPECT_TRUE(stage->loggedLine("could not save"));
}

TEST_F(PinpointGame, AChineseDeviceGetsItsPicturesAndFonts) {
  start(Platform::Android, "zh-Hans");
  game->setMessageScript(PinpointMain::messageScriptFor(5, true));
  EXPECT_EQ(QMHelper::convertToLocalFile("pinpt_taptostart.png"), "pinpt_taptostart_cn.png");
  EXPECT_EQ(QMHelper::convertToLocalFile("endNode.ccbi"), "endNode_cn.ccbi");
  // A fresh run: piece 1 is the text "嘿！" in the Chinese font.
  stage->run(PinpointMain::createScene());
  stage->step();
  // The fixture's pointer still names the replaced scene and has to be fetched again.
  game = stage->top<PinpointMain>();
  ASSERT_NE(game, nullptr);
  game->setMessageScript(PinpointMain::messageScriptFor(5, true));
  stage->step(3);
  auto* text = dynamic_cast<Label*>(game->getSegments()[1].get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getString(), "嘿！");
  EXPECT_EQ(text->getFontFile(), "yh.ttf");
  EXPECT_FLOAT_EQ(text->getFontSize(), 50);
}

// Builds its own stage, whose start must succeed before the search paths are replaced. The track
// must still reach ten pieces with every file missing, and both the first touch and the end of the
// run must get through.
TEST(PinpointBroken, AMissingInstallLogsItsFilesAndKeepsRunning) {
  PinpointStage stage;
  ASSERT_TRUE(stage.ok());
  FileSystem::instance().setSearchPaths({"/nonexistent-pinpoint"});
  stage.run(PinpointMain::createScene());
  PinpointMain* game = stage.top<PinpointMain>();
  ASSERT_NE(game, nullptr);
  game->setMessageScript({});
  stage.step(12);
  EXPECT_EQ(game->getSegments().size(), 10u);
  for (const char* name :
       {"pinpt_bg.png", "pinpt_mode_", "pinpt_yellow_dot_halo.ccbi", "ab_par.plist"})
    EXPECT_TRUE(stage.loggedLine(name)) << name;
  stage.tap(Vec2(100, 100));
  stage.step(60);
  EXPECT_TRUE(game->isStarted());
  game->showGameOverLayer(0);
  EXPECT_TRUE(stage.loggedLine("endNode"));
}

TEST_F(PinpointGame, DrawsTheTrackAndTheDot) {
  start();
  // Pictures are saved only when this variable names a folder. The colour checks run either way.
  const char* dir = std::getenv("ARCADE_SHOTS");
  if (dir) stage->shot(std::string(dir) + "/pinpoint_title.png");
  // The yellow dot on the logo.
  const Color4B dot = stage->probe(dotAt());
  EXPECT_GT(dot.r, 200);
  EXPECT_GT(dot.g, 150);
  EXPECT_LT(dot.b, 120);
  begin();
  game->startSkillAllBlueWithDuration(3);  // nothing can end the run while it lasts
  stage->step(60 * 2);
  if (dir) stage->shot(std::string(dir) + "/pinpoint_skill.png");
  stage->step(60 * 2);
  if (dir) stage->shot(std::string(dir) + "/pinpoint_run.png");
  // By now 4 seconds have passed and the 3 second skill is over, so the track's own dots may have
  // ended the run already. If not, a planted red dot does.
  if (!game->isGameOver()) {
    plant({{-1, {0, 0}}});
    stage->step();
  }
  stage->step(60 * 2);
  ASSERT_NE(game->getEndPanel(), nullptr);
  if (dir) stage->shot(std::string(dir) + "/pinpoint_panel.png");
  // The panel's gold frame at its top edge.
  const Color4B frame = stage->probe(Vec2(160, 44 + 245 + 148));
  EXPECT_GT(frame.r, 200);
  EXPECT_GT(frame.g, 160);
}

// Opening a game at launch: its folders go ahead of the start-up's search paths and its first
// scene replaces the title before the next frame; a game that cannot open leaves both alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameList.h"
#include "Hover/HoverOpenScene.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "hover/HoverStage.h"

using namespace engine;

namespace {

// The tag marks the scene, so a test can tell that the running scene came from this maker and not
// from the title.
Scene* taggedScene() {
  Scene* scene = Scene::create();
  scene->setTag(4711);
  return scene;
}

// A maker that exists but returns null, so open() passes its missing-maker case and must cope with
// the call itself yielding nothing.
Scene* noScene() { return nullptr; }

// These are compared as whole strings, so a change of key order or spacing in a bridge message
// fails the tests.
const char* kShowBanner = R"({"calling_method_name":"showBanner"})";
const char* kHideBanner = R"({"calling_method_name":"hideBanner"})";

}  // namespace

TEST(GameList, EveryGameSearchesItsFoldersAheadOfPublish) {
  struct Row {
    const char* game;
    std::vector<std::string> paths;
  };
  const std::vector<Row> rows = {
      {"hover", {"publish"}},
      {"prism", {"publish/prism", "publish"}},
      {"tuber", {"publish/tuber", "publish"}},
      {"circle", {"publish/circle", "publish/prism", "publish"}},
      {"nebula", {"publish/nebula", "publish/prism", "publish"}},
      {"corsair", {"publish/corsair", "publish"}},
      {"endure", {"publish/endure", "publish"}},
      {"pinpoint", {"publish/pinpoint", "publish"}},
      {"dodgerings", {"publish/dodgerings", "publish"}},
      {"hoops", {"publish/hoops", "publish"}},
      {"tightrope", {"publish/tightrope", "publish"}},
  };
  // Equal sizes plus a successful find for each distinct row name tie the table to the list: a
  // game added without a row here fails.
  ASSERT_EQ(GameList::games().size(), rows.size());
  for (const Row& r : rows) {
    const GameEntry* game = GameList::find(r.game);
    ASSERT_NE(game, nullptr) << r.game;
    // Vector equality checks the order too: "circle" must search its own folder, then
    // "publish/prism", then "publish".
    EXPECT_EQ(GameList::searchPaths(*game), r.paths) << r.game;
  }
  EXPECT_EQ(GameList::find("nosuch"), nullptr);
  ASSERT_NE(GameList::find(GameList::kStartGame), nullptr);
  EXPECT_NE(GameList::find(GameList::kStartGame)->firstScene, nullptr);
}

class GameOpen : public ::testing::Test {
 protected:
  // The baseline is taken after the launch, once the title is up. The title pointer is only
  // compared later, never dereferenced, so it does not matter that the fixture does not retain the
  // scene.
  void SetUp() override {
    ASSERT_TRUE(stage.ok());
    app.launch();
    title = Stage::instance().getRunningScene();
    paths = FileSystem::instance().getSearchPaths();
  }
  // The title still runs after a frame, the paths are as the start-up left them, and the title
  // only announced itself.
  void expectUnchanged() {
    // Scene changes wait for a step, so a replacement wrongly queued by a failed open would have
    // shown itself after these frames.
    stage.step(2);
    EXPECT_EQ(Stage::instance().getRunningScene(), title);
    EXPECT_NE(stage.top<HoverOpenScene>(), nullptr);
    EXPECT_EQ(FileSystem::instance().getSearchPaths(), paths);
    // The list covers everything since the launch, so a stray hideBanner would appear as a second
    // element.
    EXPECT_EQ(stage.sent(), std::vector<std::string>{kShowBanner});
  }
  // The stage is declared before the app, so it is built first and destroyed last, and the app
  // lives wholly inside it.
  HoverStage stage;
  AppDelegate app;
  Scene* title = nullptr;
  std::vector<std::string> paths;
};

TEST_F(GameOpen, ReplacesTheTitleAndPutsTheGameFoldersFirst) {
  const GameEntry game{"shelf", &taggedScene, {"circle", "prism"}};
  ASSERT_TRUE(GameList::open(game));
  // "publish" once, right after the game's folders; the start-up's other paths after it.
  std::vector<std::string> want = {"publish/circle/", "publish/prism/", "publish/"};
  // "publish/" already stands third in the wanted list, so the start-up's own copy is skipped;
  // keeping both would expect a duplicate.
  for (const std::string& p : paths)
    if (p != "publish/") want.push_back(p);
  // Three entries come from the game, so a fourth proves that a start-up path other than
  // "publish/" exists and is really being checked.
  ASSERT_GT(want.size(), 3u) << "the stage's own asset path is gone";
  // Checked before any step: the paths change inside open(), while the scene changes only at the
  // next step.
  EXPECT_EQ(FileSystem::instance().getSearchPaths(), want);

  stage.step();
  Scene* running = Stage::instance().getRunningScene();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(running->getTag(), 4711);
  EXPECT_EQ(stage.sent(), (std::vector<std::string>{kShowBanner, kHideBanner}));
}

TEST_F(GameOpen, AGameThatCannotOpenLeavesTheTitle) {
  struct Row {
    const char* what;
    // Lambdas without captures convert to plain function pointers, which lets each row carry its
    // own call.
    bool (*open)();
    const char* logged;
  };
  const std::vector<Row> rows = {
      {"unknown", [] { return GameList::open("nosuch"); }, "unknown game \"nosuch\""},
      {"no scene maker",
       [] {
         return GameList::open(GameEntry{"later", nullptr, {"later"}});
       },
       "game \"later\" made no first scene"},
      {"no scene",
       [] {
         return GameList::open(GameEntry{"empty", &noScene, {"prism"}});
       },
       "game \"empty\" made no first scene"},
      {"start game", [] { return GameList::open("hover"); }, nullptr},
      {"switch to unknown", [] { return GameList::switchTo("nosuch"); },
       "cannot switch to game \"nosuch\": no such game"},
  };
  // All rows share one stage, so a row that disturbed the scene or the paths would show up in the
  // rows after it as well.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const bool opened = r.open();
    // Only the start game has no log line, so open("hover") must return true and yet leave the
    // running title as it is.
    EXPECT_EQ(opened, r.logged == nullptr);
    if (r.logged) {
      EXPECT_TRUE(stage.loggedLine(r.logged));
    }
    expectUnchanged();
  }
}

TEST_F(GameOpen, SwitchingWhileRunningReplacesTheSceneAtTheNextStep) {
  ASSERT_TRUE(GameList::switchTo("corsair"));
  const std::vector<std::string> now = FileSystem::instance().getSearchPaths();
  ASSERT_FALSE(now.empty());
  const std::string want = "publish/corsair/";
  // Only the end of the path is compared, so a prefix is allowed. The size check must come first:
  // for a path shorter than the 16 characters wanted, the unsigned subtraction would wrap round.
  EXPECT_TRUE(now[0].size() >= want.size() &&
              now[0].compare(now[0].size() - want.size(), want.size(), want) == 0)
      << now[0];
  stage.step(2);
  EXPECT_NE(Stage::instance().getRunningScene(), title);
  EXPECT_EQ(stage.top<HoverOpenScene>(), nullptr);
}

TEST(GameLaunch, AFirstGameRunsInPlaceOfTheTitle) {
  struct Row {
    const char* game;
    bool title;             // the Hover title runs
    const char* firstPath;  // the first search path after the launch; null: no game's folder
  };
  const std::vector<Row> rows = {
      {"corsair", false, "publish/corsair/"},
      {"nebula", false, "publish/nebula/"},
      {"hover", true, nullptr},
      {"nosuch", true, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.game);
    HoverStage stage;
    ASSERT_TRUE(stage.ok());
    AppDelegate app;
    app.setFirstGame(r.game);
    // The launch succeeds even for "nosuch"; an unknown first game falls back to the title.
    ASSERT_TRUE(app.launch());
    stage.step(2);
    ASSERT_NE(Stage::instance().getRunningScene(), nullptr);
    EXPECT_EQ(stage.top<HoverOpenScene>() != nullptr, r.title);
    const std::vector<std::string> paths = FileSystem::instance().getSearchPaths();
    ASSERT_FALSE(paths.empty());
    if (r.firstPath) {
      EXPECT_EQ(paths[0], r.firstPath);
    } else {
      // rfind from position 0 is a prefix test: "publish/" itself passes, while "publish/corsair/"
      // would fail as a leftover game folder.
      for (const std::string& p : paths)
        EXPECT_FALSE(p.rfind("publish/", 0) == 0 && p != "publish/") << p;
    }
    // The title announces itself only when it runs; a game opened at launch never made it.
    const std::vector<std::string> sent = stage.sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(kShowBanner)), r.title ? 1 : 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(kHideBanner)), 0);
  }
}

// A game that opens another game's scenes: the Circle and Nebula games open Prism's about
// screen, whose back button leads to the Prism game. From then on Prism's own files serve, so
// its result panel is Prism's, not the opener's file of the same name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Circle/CircleGame.h"
#include "GameList.h"
#include "Nebula/NebulaStart.h"
#include "Prism/PrismGame.h"
#include "Prism/QMAboutUs.h"
#include "engine/draw/Label.h"
#include "engine/files/FileSystem.h"
#include "engine/stage/Stage.h"
#include "support/GameStage.h"

using namespace engine;

namespace {

// Searches depth first, the node itself included, and stops at the first hit. The whole string has
// to match, and visibility is not looked at, so a hidden label counts too.
bool holdsText(Node* node, const std::string& text) {
  if (auto* label = dynamic_cast<Label*>(node); label && label->getString() == text) return true;
  for (Node* child : node->getChildren())
    if (holdsText(child, text)) return true;
  return false;
}

template <class T>
T* waitFor(support::GameStage& stage) {
  // The top scene is checked before each step, so a scene already in place costs no frame. A scene
  // of the right type is still refused while a fade runs; after 120 steps without one the caller
  // gets null and its ASSERT_NE ends the test.
  for (int i = 0; i < 120; ++i) {
    if (T* top = stage.top<T>(); top && !Stage::instance().isFading()) return top;
    stage.step();
  }
  return nullptr;
}

}  // namespace

TEST(CrossGameFiles, PrismFromTheAboutScreenOfCircleOrNebulaGetsItsOwnPanel) {
  struct Case {
    const char* game;
    std::function<Scene*()> first;
    std::function<void(support::GameStage&)> about;
  } cases[] = {
      {"circle", &CircleGame::createScene,
       [](support::GameStage& s) {
         s.top<CircleGame>()->aboutButtonTapped(nullptr, ButtonEvent::UpInside);
       }},
      {"nebula", &NebulaStart::createScene,
       [](support::GameStage& s) {
         s.top<NebulaStart>()->aboutButtonTapped(nullptr, ButtonEvent::UpInside);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    support::GameStage::Setup setup = support::GameStage::Setup::game(c.game);
    setup.folders = GameList::find(c.game)->folders;  // as the host opens it
    support::GameStage stage(setup);
    ASSERT_TRUE(stage.ok());

    stage.run(c.first());
    stage.step(2);
    c.about(stage);
    QMAboutUs* about = waitFor<QMAboutUs>(stage);
    ASSERT_NE(about, nullptr);
    about->backButtonTapped(nullptr, ButtonEvent::UpInside);
    PrismGame* prism = waitFor<PrismGame>(stage);
    ASSERT_NE(prism, nullptr);

    // Looked up only now that PrismGame is on top: before the switch the same name could lead to
    // the opener's file.
    const std::string panelFile = FileSystem::instance().fullPathFor("endNode.ccbi");
    EXPECT_NE(panelFile.find("/prism/"), std::string::npos) << panelFile;
    prism->showGameOver();
    stage.step(60);
    Node* panel = prism->getResultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(holdsText(panel, "GAME OVER"));
    EXPECT_FALSE(stage.loggedLine("result panel has no"));
  }
}

TEST(CrossGameFiles, EnteringAGameSwapsOnlyTheGameFolders) {
  FileSystem& files = FileSystem::instance();
  // The FileSystem instance is shared by the whole process, so its paths are put back at the end.
  // The checks between are EXPECTs, which lets a failed one still reach that line.
  const std::vector<std::string> before = files.getSearchPaths();
  files.setSearchPaths({"/x/publish/circle", "/x/publish/prism", "/x/publish", "/y/extra"});
  EXPECT_TRUE(GameList::enterGame("prism"));
  // The circle folder goes, prism stays ahead of the shared root, and the folder that belongs to
  // no game keeps its place. Paths come back with a closing slash.
  EXPECT_EQ(files.getSearchPaths(),
            (std::vector<std::string>{"/x/publish/prism/", "/x/publish/", "/y/extra/"}));
  EXPECT_TRUE(GameList::enterGame("hover"));
  // No hover folder is expected in the list: prism's is taken out and nothing replaces it.
  EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"/x/publish/", "/y/extra/"}));
  EXPECT_FALSE(GameList::enterGame("nosuch"));
  // An unknown name is refused and leaves the list as the last good call made it.
  EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"/x/publish/", "/y/extra/"}));
  files.setSearchPaths(before);
}

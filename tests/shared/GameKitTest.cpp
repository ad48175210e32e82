// The kit the games share: stand-ins for missing art, the share formats, the pause menu's
// freeze walks, steps and button lookup.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/PauseMenu.h"
#include "Shared/PrintfFormat.h"
#include "Shared/VisibleArea.h"
#include "engine/audio/Audio.h"
#include "engine/event/EventDispatcher.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "support/GameStage.h"

using namespace engine;

namespace {

// One checker for every text used as a format: the share texts, the translations, the labels
// filled with a number. "fits" is whether the format may be filled with an int and two strings.
TEST(PrintfFormat, SignaturesAndWhatFitsAScoreText) {
  // In a signature, each argument that is read adds its conversion letter. Length modifiers stay
  // in front of it ("ld", "hhd", "zu"), a "*" width counts as an argument of its own, "%%" adds
  // nothing, and "?" marks a conversion that is not accepted. Related conversions share a letter:
  // %x, %X and %o all read as "u", and %e, %G and %a as "f".
  struct Case {
    const char* format;
    const char* signature;
    bool fits;  // takes(format, "dss")
  } cases[] = {
      {GameShare::kScoreFormat, "dss", true},
      {"I get %d pts in #%s# Download NOW:%s", "dss", true},
      {"%d%% of #%s#: %s", "dss", true},
      {"100%% %d %s %s", "dss", true},
      {"%i pts %-8s %.20s", "dss", true},  // flags, widths and precisions read nothing more
      {"#%s# %d %s", "sds", false},        // the right count, swapped kinds
      {"%s %s %d", "ssd", false},
      {"%d #%s#", "ds", false},
      {"%d #%s# %s %s", "dsss", false},
      {"%ld #%s# %s", "ldss", false},  // a long read from an int
      {"%*d #%s# %s", "*dss", false},  // the width is an argument too
      {"%u #%s# %s", "uss", false},
      {"%f #%s# %s", "fss", false},
      {"%c #%s# %s", "css", false},
      {"%d #%n# %s", "d?s", false},
      {"%1$d #%2$s# %3$s", "???", false},
      {"%d #%s# %y", "ds?", false},
      {"%d #%s# %s %", "dss?", false},
      {"100%", "?", false},
      {"Remaining %d", "d", false},
      {"%x%X%o%e%G%a%p%hhd%zu", "uuufffphhdzu", false},
      {"no conversion", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintfFormat::signature(c.format), c.signature) << c.format;
    // The expected answer is true in exactly the rows whose signature is "dss", so order and kind
    // count as much as number: "#%s# %d %s" has three conversions but gives "sds".
    EXPECT_EQ(PrintfFormat::takes(c.format, "dss"), c.fits) << c.format;
  }
  // Nothing broken fits, not even a signature naming it.
  EXPECT_FALSE(PrintfFormat::takes("%d #%n# %s", "d?s"));
  // The table shows that the signature of "100%" is "?", so comparing the two strings alone would
  // accept this call. A "?" has to be refused by itself.
  EXPECT_FALSE(PrintfFormat::takes("100%", "?"));
}

// Gives each test a layer in a running scene on a fresh stage, which is what freezing and opening
// a pause menu work on. GoogleTest builds a new fixture object for each test, so the pointers
// below never carry over.
class GameKit : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so the tests can use scene and layer without
    // checking them.
    ASSERT_TRUE(stage.ok());
    scene = Scene::create();
    layer = Layer::create();
    scene->addChild(layer);
    stage.run(scene);
    stage.step();
  }

  // A tree below the layer four levels deep: child, grandchild, its child, one deeper.
  struct Tree {
    Node* child;
    Node* grandchild;
    Node* deeper;
    Node* deepest;
  };
  // Builds the chain below the layer: child is level one, grandchild two, deeper three and deepest
  // four, which are the levels the freeze walks are measured by. The pointers are plain ones, so
  // use them only while child is still attached.
  Tree grow() {
    Tree t{Node::create(), Node::create(), Node::create(), Node::create()};
    layer->addChild(t.child);
    t.child->addChild(t.grandchild);
    t.grandchild->addChild(t.deeper);
    t.deeper->addChild(t.deepest);
    return t;
  }

  support::GameStage stage{support::GameStage::Setup::game("kit")};
  Scene* scene = nullptr;
  Layer* layer = nullptr;
};

TEST_F(GameKit, MissingArtIsLoggedUnderTheGameTagAndStandsInEmpty) {
  constexpr GameArt art("kitgame");
  Sprite* sprite = art.sprite("no_such_picture.png");
  // A missing picture still gives a sprite, only with no size, so a caller can place it without
  // testing for null.
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
  EXPECT_TRUE(stage.loggedLine("kitgame: missing picture no_such_picture.png"));

  // sceneFile and tryScene differ on the same missing file: the first hands back an empty node to
  // stand in, the second gives null and leaves the choice to the caller.
  RefPtr<Node> root = art.sceneFile("no_such_scene.ccbi", layer);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getChildrenCount(), 0u);
  EXPECT_TRUE(stage.loggedLine("kitgame: scene file no_such_scene.ccbi gave no tree"));
  EXPECT_EQ(GameArt::tryScene("no_such_scene.ccbi"), nullptr);

  ParticleSystem* quiet = art.particles("no_such_particles.plist");
  ASSERT_NE(quiet, nullptr);
  layer->addChild(quiet);
  // The system has to run for some frames first, because a count of 0 straight after creation
  // would hold for a working particle file too.
  stage.step(30);
  EXPECT_EQ(quiet->getParticleCount(), 0u);
  EXPECT_TRUE(stage.loggedLine("kitgame: missing particle file no_such_particles.plist"));

  EXPECT_FALSE(art.runTimeline(root.get(), "spin"));
  EXPECT_FALSE(art.runTimeline(nullptr, "spin"));
  EXPECT_TRUE(stage.loggedLine("kitgame: no timeline \"spin\" to run"));
}

TEST_F(GameKit, AFreezeReachesAsDeepAsItsWalkAndTheLayerLast) {
  struct Case {
    PauseMenu::Walk walk;
    bool deeperPaused;
  } cases[] = {
      {PauseMenu::Walk::TwoLevels, false},
      {PauseMenu::Walk::ThreeLevels, true},
      {PauseMenu::Walk::ThreeLevelsDeepestFirst, true},
  };
  // Each row freezes and thaws a new tree with the same walk. TwoLevels stops at the grandchild,
  // while both three-level walks also reach deeper.
  for (const Case& c : cases) {
    Tree t = grow();
    PauseMenu::freeze(layer, c.walk, true);
    EXPECT_TRUE(layer->isPaused());
    EXPECT_TRUE(t.child->isPaused());
    EXPECT_TRUE(t.grandchild->isPaused());
    EXPECT_EQ(t.deeper->isPaused(), c.deeperPaused);
    // The fourth level is beyond all three walks, so it keeps running. That is also why the loop
    // after the thaw leaves it out.
    EXPECT_FALSE(t.deepest->isPaused());
    PauseMenu::freeze(layer, c.walk, false);
    // The cast gives the braced list a single element type; a Layer* beside Node* values would not
    // deduce.
    for (Node* n : {static_cast<Node*>(layer), t.child, t.grandchild, t.deeper})
      EXPECT_FALSE(n->isPaused());
    // Takes the tree away so that the next row's walk meets only its own nodes.
    t.child->removeFromParent();
  }
}

TEST_F(GameKit, ThePauseMenuFreezesBindsAndClosesFromItsOwnButton) {
  // Set before the menu opens, because the sound button's look is checked right after opening. The
  // music setting is left alone, so the two switches can be told apart.
  Settings::instance().setBool("soundOn", false);
  Tree t = grow();
  int underneath = 0;
  TouchListener* below = TouchListener::create();
  // The count is above zero after the increment, so this listener claims each touch it sees as
  // well as counting it.
  below->onBegan = [&underneath](Touch*) { return ++underneath > 0; };
  // The listener belongs to the scene, while the freeze is given the layer. A count of 0 further
  // down is therefore owed to the dimmer and not to a paused node.
  EventDispatcher::instance().addListener(below, scene);

  PauseMenu pause;
  std::vector<int> tapped;
  // Makes one handler per button that notes its own number, so the list shows which buttons
  // answered and in what order.
  auto record = [&tapped](int key) {
    return [&tapped, key](Ref*, ButtonEvent) { tapped.push_back(key); };
  };
  PauseMenu::Style style("kitgame");
  // The continue handler closes the menu from within that menu's own button callback, so close has
  // to cope with being called while the button is still handling its event.
  ASSERT_TRUE(pause.open(layer, style,
                         {{PauseMenu::kMusic, record(0)},
                          {PauseMenu::kSound, record(1)},
                          {PauseMenu::kHome, record(2)},
                          {PauseMenu::kContinue, [&](Ref*, ButtonEvent) { pause.close(); }}}));
  // Opening again while open is refused, and the checks that follow show that the first menu stays
  // in place.
  EXPECT_FALSE(pause.open(layer, style, {}));
  ASSERT_NE(pause.getMenu(), nullptr);
  EXPECT_EQ(pause.getDimmer()->getLocalZOrder(), 90);
  // The menu sits one above the dimmer, so its buttons get touches first. The same step of one
  // shows below, where a style z of 60 puts the menu at 61.
  EXPECT_EQ(pause.getMenu()->getLocalZOrder(), 91);
  EXPECT_EQ(pause.getMenu()->getPosition(), VisibleArea::center());
  EXPECT_TRUE(layer->isPaused());
  EXPECT_TRUE(t.deeper->isPaused());
  // The menu must stay out of the freeze although the layer and the tree are paused.
  EXPECT_FALSE(pause.getMenu()->isPaused());
  EXPECT_EQ(pause.find(PauseMenu::kMusic)->getOpacity(), 255);
  // A switch that is off is dimmed to opacity 100, while one that is on keeps 255.
  EXPECT_EQ(pause.find(PauseMenu::kSound)->getOpacity(), 100);

  // The dimmer takes what would reach the layer; the buttons above it answer.
  stage.tap(Vec2(5, 5));
  stage.step();
  EXPECT_EQ(underneath, 0);
  EXPECT_TRUE(stage.loggedLine("kitgame: touch menu"));
  stage.tapNode(pause.find(PauseMenu::kHome));
  stage.step();
  // Exactly one entry, so the earlier tap on the dimmer reached no button.
  EXPECT_EQ(tapped, std::vector<int>{2});

  stage.tapNode(pause.find(PauseMenu::kContinue));
  stage.step(2);
  EXPECT_FALSE(pause.isOpen());
  EXPECT_EQ(pause.getMenu(), nullptr);
  // The one child left is the test's own tree, so the dimmer and the menu are both gone.
  EXPECT_EQ(layer->getChildrenCount(), 1u);
  EXPECT_FALSE(layer->isPaused());
  EXPECT_FALSE(t.deeper->isPaused());
  stage.tap(Vec2(5, 5));
  stage.step();
  // The same tap that was held back before now arrives, which shows that the dimmer and not the
  // position kept it away.
  EXPECT_EQ(underneath, 1);
}

TEST_F(GameKit, APauseMenuTakesItsStepsAndItsButtonsAsItsStyleSays) {
  // A menu whose buttons carry other tags than their places.
  const std::string menu = stage.dataDir() + "/" + PauseMenu::kFile;
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // menu loads it. Its tags run from 10 to 13 while the places run from 0 to 3, so lookup by tag
  // and lookup by index give different results.
  std::ofstream(menu) << R"({"version": 1, "root": {"kind": "node", "children": [
      {"kind": "button", "tag": 10, "position": [-60, 50], "normal": "pause_music.png", "title": "", "font": "ws.ttf"},
      {"kind": "button", "tag": 11, "position": [60, 50], "normal": "pause_sound.png", "title": "", "font": "ws.ttf"},
      {"kind": "button", "tag": 12, "position": [-60, -50], "normal": "pause_home.png", "title": "", "font": "ws.ttf"},
      {"kind": "button", "tag": 13, "position": [60, -50], "normal": "pause_continue.png", "title": "", "font": "ws.ttf"}]}})";
  std::vector<std::string> paths = FileSystem::instance().getSearchPaths();
  // The data directory goes first so that this menu is found ahead of any other file of that name.
  paths.insert(paths.begin(), stage.dataDir() + "/");
  FileSystem::instance().setSearchPaths(paths);

  auto none = [](Ref*, ButtonEvent) {};
  PauseMenu byTag;
  // By tag, kHome looks for 2, which no button here carries. That is logged, yet the menu still
  // opens. The last argument turns the freeze off, so the layer keeps running.
  ASSERT_TRUE(byTag.open(layer, PauseMenu::Style("kitgame"), {{PauseMenu::kHome, none}}, false));
  EXPECT_TRUE(stage.loggedLine("kitgame: cr_pause_menu.ccbi has no button 2"));
  EXPECT_FALSE(byTag.froze());
  EXPECT_FALSE(layer->isPaused());
  byTag.close(false);

  // The Corsair way: frozen first, two levels deep, the music left playing, lower z, by index.
  Tree t = grow();
  Audio::instance().playMusic("bgm.mp3", true);
  // Cleared after the music starts, so the call lists checked at the end hold only what opening
  // and closing the menu did.
  stage.audio().clearCalls();
  PauseMenu::Style style("kitgame");
  style.walk = PauseMenu::Walk::TwoLevels;
  // The style's list decides which steps run and in what order. It has no music step, which is why
  // neither a pause nor a resume call may show up later.
  style.steps = {PauseMenu::Step::Freeze,   PauseMenu::Step::Dim,  PauseMenu::Step::ShowDimmer,
                 PauseMenu::Step::LoadMenu, PauseMenu::Step::Bind, PauseMenu::Step::ShowSwitches};
  style.z = 60;
  style.byIndex = true;
  PauseMenu byIndex;
  int home = 0;
  ASSERT_TRUE(
      byIndex.open(layer, style, {{PauseMenu::kHome, [&home](Ref*, ButtonEvent) { ++home; }}}));
  EXPECT_TRUE(byIndex.froze());
  EXPECT_FALSE(t.deeper->isPaused());
  EXPECT_EQ(byIndex.getMenu()->getLocalZOrder(), 61);
  ASSERT_NE(byIndex.find(PauseMenu::kHome), nullptr);
  // By index, kHome is place 2, the third button in the file, and that one carries tag 12.
  EXPECT_EQ(byIndex.find(PauseMenu::kHome)->getTag(), 12);
  stage.tapNode(byIndex.find(PauseMenu::kHome));
  stage.step();
  EXPECT_EQ(home, 1);
  // Closed before the audio checks, so they cover the way out as well as the way in.
  byIndex.close();
  EXPECT_TRUE(stage.audio().callsOf(AudioCall::Op::PauseMusic).empty());
  EXPECT_TRUE(stage.audio().callsOf(AudioCall::Op::ResumeMusic).empty());
  EXPECT_FALSE(layer->isPaused());
}

}  // namespace

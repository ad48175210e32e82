// Reading scene files into node trees: kinds, properties, libraries, includes and bad files.
#include <gtest/gtest.h>

#include "SceneFileText.h"
#include "SceneFixture.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/Menu.h"
#include "engine/draw/MenuItemImage.h"
#include "engine/draw/NineSlice.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// Adds one call that reads a file the way these tests need it, on top of the fixture's stage,
// folder and logs.
class Reader : public SceneFixture {
 protected:
  // Without a library a fresh default one is made, so registrations in the shared library play no
  // part. The size passed is the area that a root layer fills and that relative values are
  // measured against. The tree stays usable after the local reader is released.
  Node* read(const std::string& file, LoaderLibrary* lib = nullptr) {
    RefPtr<SceneReader> r = SceneReader::create(lib ? lib : LoaderLibrary::createDefault());
    return r->readNodeGraph(file, scene, Size(320, 480));
  }
};

// A custom class of the game's own.
class Gem : public Sprite {
 public:
  // Follows the engine's create pattern: the pool owns the new object until a parent or a RefPtr
  // retains it.
  static Gem* create() {
    auto* g = new Gem();
    g->autorelease();
    return g;
  }
  // Tells which of two loaders made the object.
  int flavour = 0;
};

TEST_F(Reader, EveryKindWithItsProperties) {
  // The picture sizes matter later: the sprite and the button are both expected to take 40 x 30
  // from pic.png.
  picture("pic.png", 40, 30);
  picture("pic_down.png", 40, 30);
  picture("nine.png", 30, 30);
  writeFile("fire.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>capacity</key><integer>7</integer>
<key>rate</key><real>3</real></dict></plist>)");
  // Each child has its own tag for the lookups below, and values within a group differ, as with
  // insets 4, 5, 6 and 7, so that two swapped fields would fail.
  writeFile("kinds.ccbi", R"({"root": {"kind": "layer", "children": [
    {"kind": "node", "tag": 1, "position": [10, 20], "anchor": [0.25, 0.75],
     "contentSize": [50, 60], "scale": [2, -3], "rotation": 30, "opacity": 100,
     "color": [10, 20, 30], "visible": false, "z": 5, "name": "plain",
     "cascadeColor": true, "cascadeOpacity": true, "ignoreAnchor": true},
    {"kind": "node", "tag": 2, "position": [0.5, 0.25], "positionRelative": true,
     "contentSize": [0.5, 0.1], "contentSizeRelative": true},
    {"kind": "colorLayer", "tag": 3, "color": [200, 0, 0], "opacity": 50, "contentSize": [80, 40]},
    {"kind": "sprite", "tag": 4, "file": "pic.png"},
    {"kind": "label", "tag": 5, "text": "hi", "font": "", "fontSize": 18,
     "textColor": [1, 2, 3, 4], "hAlign": "center", "vAlign": "bottom", "dimensions": [100, 50]},
    {"kind": "button", "tag": 6, "normal": "pic.png", "highlighted": "pic_down.png",
     "title": "go", "font": "", "fontSize": 12, "zoomOnTouchDown": false, "enabled": false},
    {"kind": "menu", "tag": 7, "children": [
      {"kind": "menuItem", "tag": 71, "normal": "pic.png", "selected": "pic_down.png",
       "position": [5, 6]}]},
    {"kind": "particles", "tag": 8, "file": "fire.plist"},
    {"kind": "nineSlice", "tag": 9, "file": "nine.png",
     "insets": {"left": 4, "right": 5, "top": 6, "bottom": 7}, "preferredSize": [90, 45]},
    {"kind": "scrollView", "tag": 10, "viewSize": [100, 200], "direction": "horizontal",
     "containerSize": [100, 700], "bounce": false,
     "children": [{"kind": "node", "tag": 101}, {"kind": "node", "tag": 102}]}
  ]}})");
  Node* root = read("kinds.ccbi");
  ASSERT_TRUE(root) << allLogs();
  // Kind "layer" has to give a real Layer, not a plain Node with children.
  EXPECT_TRUE(dynamic_cast<Layer*>(root));
  ASSERT_EQ(root->getChildrenCount(), 10u);

  Node* plain = root->getChildByTag(1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->getPosition(), Vec2(10, 20));
  EXPECT_EQ(plain->getAnchor(), Vec2(0.25f, 0.75f));
  EXPECT_EQ(plain->getContentSize(), Size(50, 60));
  EXPECT_EQ(plain->getScaleX(), 2);
  // The two axes are read separately and a negative factor keeps its sign, which mirrors the node.
  EXPECT_EQ(plain->getScaleY(), -3);
  EXPECT_EQ(plain->getRotation(), 30);
  EXPECT_EQ(plain->getOpacity(), 100);
  EXPECT_EQ(plain->getColor(), Color3B(10, 20, 30));
  EXPECT_FALSE(plain->isVisible());
  EXPECT_EQ(plain->getLocalZOrder(), 5);
  EXPECT_EQ(plain->getName(), "plain");
  EXPECT_TRUE(plain->isCascadeColor());
  EXPECT_TRUE(plain->isCascadeOpacity());
  EXPECT_TRUE(plain->isIgnoreAnchorForPosition());

  Node* rel = root->getChildByTag(2);
  // The layer is the visible size, so the fractions refer to 320 x 480.
  EXPECT_EQ(rel->getPosition(), Vec2(160, 120));
  // Width and height each use their own side of the parent: 0.5 * 320 = 160 and 0.1 * 480 = 48.
  EXPECT_EQ(rel->getContentSize(), Size(160, 48));
  // This node leaves ignoreAnchor out, so the default shows here, while the first node turned it
  // on.
  EXPECT_FALSE(rel->isIgnoreAnchorForPosition());

  auto* cl = root->getChildByTag<ColorLayer>(3);
  ASSERT_TRUE(cl);
  EXPECT_EQ(cl->getColor(), Color3B(200, 0, 0));
  EXPECT_EQ(cl->getOpacity(), 50);
  EXPECT_EQ(cl->getContentSize(), Size(80, 40));

  auto* sprite = root->getChildByTag<Sprite>(4);
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(sprite->getTexture());
  EXPECT_EQ(sprite->getContentSize(), Size(40, 30));

  auto* label = root->getChildByTag<Label>(5);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->getString(), "hi");
  EXPECT_EQ(label->getFontSize(), 18);
  // Text colour has a fourth component for alpha, unlike the node colour with its three.
  EXPECT_EQ(label->getTextColor(), Color4B(1, 2, 3, 4));
  EXPECT_EQ(label->getHorizontalAlignment(), TextHAlign::Center);
  EXPECT_EQ(label->getVerticalAlignment(), TextVAlign::Bottom);
  EXPECT_EQ(label->getDimensions(), Size(100, 50));

  auto* button = root->getChildByTag<Button>(6);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->getContentSize(), Size(40, 30));  // sized to its picture
  EXPECT_TRUE(button->getBackgroundForState(ButtonState::Normal));
  EXPECT_TRUE(button->getBackgroundForState(ButtonState::Highlighted));
  // The file names no disabled picture, so that state stays without a background and does not
  // borrow the normal one.
  EXPECT_FALSE(button->getBackgroundForState(ButtonState::Disabled));
  EXPECT_EQ(button->getTitle(), "go");
  EXPECT_FALSE(button->isZoomOnTouchDown());
  EXPECT_FALSE(button->isEnabled());

  auto* menu = root->getChildByTag<Menu>(7);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->getPosition(), Vec2(0, 0));  // the file's default, not the code's centre
  auto* item = menu->getChildByTag<MenuItemImage>(71);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->getPosition(), Vec2(5, 6));
  // The selected picture belongs to the item; the menu around it only holds the items.
  EXPECT_TRUE(item->getSelectedImage());

  auto* particles = root->getChildByTag<ParticleSystem>(8);
  ASSERT_TRUE(particles);
  // The rate comes from the plist, so it shows that the particle file itself was read and not just
  // named.
  EXPECT_EQ(particles->getEmissionRate(), 3);

  auto* nine = root->getChildByTag<NineSlice>(9);
  ASSERT_TRUE(nine);
  EXPECT_EQ(nine->getInsetLeft(), 4);
  EXPECT_EQ(nine->getInsetRight(), 5);
  EXPECT_EQ(nine->getInsetTop(), 6);
  EXPECT_EQ(nine->getInsetBottom(), 7);
  EXPECT_EQ(nine->getPreferredSize(), Size(90, 45));

  auto* view = root->getChildByTag<ScrollView>(10);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->getViewSize(), Size(100, 200));
  EXPECT_EQ(view->getDirection(), ScrollDirection::Horizontal);
  EXPECT_FALSE(view->isBounceable());
  ASSERT_TRUE(view->getContainer());
  EXPECT_EQ(view->getContainer()->getContentSize(), Size(100, 700));
  // The file's children go into the container, which is what scrolls, and not directly under the
  // view.
  EXPECT_TRUE(view->getContainer()->getChildByTag(101));
  EXPECT_EQ(view->getContainer()->getChildAt(1)->getTag(), 102);  // file order
}

TEST_F(Reader, CascadingReachesTheChildrenOfTheFile) {
  // The child sets no colour or opacity of its own, so the displayed values checked below can only
  // have come down from the root.
  writeFile("cascade.ccbi", R"({"root": {"kind": "node", "opacity": 100, "color": [0, 255, 0],
    "cascadeOpacity": true, "cascadeColor": true, "children": [{"kind": "node", "tag": 1}]}})");
  Node* root = read("cascade.ccbi");
  ASSERT_TRUE(root) << allLogs();
  Node* child = root->getChildByTag(1);
  EXPECT_EQ(child->getDisplayedOpacity(), 100);
  EXPECT_EQ(child->getDisplayedColor(), Color3B(0, 255, 0));
}

TEST_F(Reader, TheDocumentedExampleReads) {
  picture("badge.png", 20, 20);
  picture("replay.png", 60, 30);
  picture("replay_down.png", 60, 30);
  // If the page loses its markers the text is empty, the read gives no tree and the assertion
  // below stops the test.
  writeFile("example.ccbi", documentedExample());
  Node* panel = read("example.ccbi");
  ASSERT_TRUE(panel) << allLogs();
  // The reader leaves the file's AnimationManager on the root as its user object, which is where
  // game code can pick it up.
  auto* anim = dynamic_cast<AnimationManager*>(panel->getUserObject());
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->getRunningTimelineName(), "Default Timeline");  // played on load
  // A timeline that is not playing can still be asked for its length.
  EXPECT_FLOAT_EQ(anim->getTimelineDuration("halo"), 2.0f);
  EXPECT_TRUE(panel->getChildByTag<Label>(2));
  EXPECT_TRUE(panel->getChildByTag<Sprite>(3));
  EXPECT_TRUE(panel->getChildByTag<Button>(6));
  // Relative to the root's own 300 x 200.
  EXPECT_EQ(panel->getChildByTag(2)->getPosition(), Vec2(150, 150));
  // Tag 1 covers the root completely, so its size equals the root's.
  EXPECT_EQ(panel->getChildByTag(1)->getContentSize(), Size(300, 200));
}

TEST_F(Reader, MissingAndMalformedFilesLogTheFileAndGiveNoTree) {
  // Each reason is a piece of the expected message: a path such as "root.scale" for a value of the
  // wrong type, or "line" where the JSON itself cannot be parsed.
  const struct {
    const char* file;
    const char* text;  // null: not written
    const char* reason;
  } cases[] = {
      {"absent.ccbi", nullptr, "missing"},
      {"truncated.ccbi", R"({"root": {"kind": "node", "children": [{"kind": )", "line"},
      {"types.ccbi", R"({"root": {"kind": "node", "scale": "big"}})", "root.scale"},
      {"kind.ccbi", R"({"root": {"kind": "node", "children": [{"kind": "gizmo"}]}})",
       "unknown kind \"gizmo\""},
      {"class.ccbi", R"({"root": {"kind": "node", "children": [{"class": "Nope"}]}})",
       "class \"Nope\" is not registered"},
      {"empty.ccbi", "", "line"},
  };
  for (const auto& c : cases) {
    logs.clear();
    // Null and the empty string are different cases: null leaves no file and expects "missing",
    // while "" writes an empty file and expects a parse error.
    if (c.text) writeFile(c.file, c.text);
    EXPECT_EQ(read(c.file), nullptr) << c.file;
    // The reason counts only inside an entry that also names the file, so two separate messages,
    // each with half of the facts, do not pass.
    bool named = false, why = false;
    for (const auto& l : logs) {
      if (l.find(c.file) != std::string::npos) {
        named = true;
        if (l.find(c.reason) != std::string::npos) why = true;
      }
    }
    EXPECT_TRUE(named && why) << c.file << " logged:\n" << allLogs();
  }
}

TEST_F(Reader, CustomClassesComeFromTheirLibraryAndTheLastRegistration) {
  writeFile("gems.ccbi", R"({"root": {"kind": "node", "children": [
    {"class": "Gem", "kind": "sprite", "tag": 1, "position": [3, 4], "opacity": 9}]}})");
  // Held in a RefPtr because the same library is used for two reads and changed in between.
  RefPtr<LoaderLibrary> lib = LoaderLibrary::createDefault();
  lib->registerLoader("Gem", [] {
    Gem* g = Gem::create();
    g->flavour = 1;
    return g;
  });
  lib->registerLoader("Gem", [] {  // replaces the first
    Gem* g = Gem::create();
    g->flavour = 2;
    return g;
  });
  Node* root = read("gems.ccbi", lib.get());
  ASSERT_TRUE(root) << allLogs();
  // The typed lookup gives null for a plain Sprite, so this shows that the custom loader ran and
  // not the one for the kind.
  auto* gem = root->getChildByTag<Gem>(1);
  ASSERT_TRUE(gem);
  EXPECT_EQ(gem->flavour, 2);
  // The reader applies the file's properties to the loader's node.
  EXPECT_EQ(gem->getPosition(), Vec2(3, 4));
  EXPECT_EQ(gem->getOpacity(), 9);

  // A new default library, and the shared one, know nothing of it.
  logs.clear();
  // The same file now fails as a whole: an unregistered class gives no tree, even though its
  // "sprite" kind is known.
  EXPECT_EQ(read("gems.ccbi", LoaderLibrary::createDefault()), nullptr);
  EXPECT_TRUE(logged("gems.ccbi")) << allLogs();
  EXPECT_FALSE(LoaderLibrary::shared()->hasLoader("Gem"));

  // A loader that makes the wrong kind is an error too.
  lib->registerLoader("Gem", [] { return Node::create(); });
  // The loader now returns a plain Node where the file says "sprite". The reader has to notice
  // this, since it would go on to set sprite properties on the node.
  logs.clear();
  EXPECT_EQ(read("gems.ccbi", lib.get()), nullptr);
  EXPECT_TRUE(logged("did not make a sprite")) << allLogs();
}

TEST_F(Reader, TheSharedLibraryServesReadersWithoutOne) {
  writeFile("shared.ccbi", R"({"root": {"class": "SharedThing"}})");
  // A local type is enough, because the loader is a lambda in the same function and the test only
  // needs a type it can recognise.
  struct Thing : Node {};
  LoaderLibrary::shared()->registerLoader("SharedThing", [] {
    auto* t = new Thing();
    t->autorelease();
    return t;
  });
  // No library is passed, so the reader has to fall back on the shared one.
  RefPtr<SceneReader> r = SceneReader::create();
  Node* root = r->readNodeGraph("shared.ccbi", scene);
  // The shared library outlives this test. Unregistering comes before the assertions because a
  // failing ASSERT returns at once and would leave the loader behind for later tests.
  LoaderLibrary::shared()->unregisterLoader("SharedThing");
  ASSERT_TRUE(root) << allLogs();
  EXPECT_TRUE(dynamic_cast<Thing*>(root));
}

TEST_F(Reader, AnIncludedFileKeepsItsOwnAnimationManager) {
  // The inner root carries its own id, tag 5 and rotation, so it can be seen which values the
  // including file replaces.
  writeFile("inner.ccbi", R"({"root": {"kind": "node", "id": "me", "tag": 5, "rotation": 1,
    "children": [{"kind": "node", "tag": 6}]},
    "timelines": [{"name": "spin", "duration": 1, "tracks": [{"node": "me",
      "property": "rotation", "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]}]})");
  // The including entry gives a new tag and position, and its id "part" lets the outer timeline
  // move the included root.
  writeFile("outer.ccbi", R"({"root": {"kind": "node", "children": [
    {"kind": "file", "file": "inner.ccbi", "id": "part", "tag": 44, "position": [7, 8]}]},
    "timelines": [{"name": "move", "duration": 1, "tracks": [{"node": "part",
      "property": "position", "keyframes": [{"time": 0, "value": [0, 0]}]}]}]})");
  Node* root = read("outer.ccbi");
  ASSERT_TRUE(root) << allLogs();
  // Found under 44 and not the inner file's 5: the included root itself takes this place in the
  // tree, with no wrapper node around it.
  Node* part = root->getChildByTag(44);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->getPosition(), Vec2(7, 8));  // the outer file's properties win
  // Overriding the included root's properties leaves the children from its own file in place.
  EXPECT_TRUE(part->getChildByTag(6));
  auto* outer = dynamic_cast<AnimationManager*>(root->getUserObject());
  // The included root keeps its own manager as user object, so each file's timelines are reached
  // through that file's root.
  auto* inner = dynamic_cast<AnimationManager*>(part->getUserObject());
  ASSERT_TRUE(outer && inner);
  EXPECT_NE(outer, inner);
  EXPECT_TRUE(inner->hasTimeline("spin"));
  EXPECT_FALSE(outer->hasTimeline("spin"));
  EXPECT_TRUE(outer->hasTimeline("move"));

  // The loop runs through two files, so comparing a file only with its direct parent would not
  // find it.
  writeFile("loop_a.ccbi",
            R"({"root": {"kind": "node", "children": [{"kind": "file", "file": "loop_b.ccbi"}]}})");
  writeFile("loop_b.ccbi",
            R"({"root": {"kind": "node", "children": [{"kind": "file", "file": "loop_a.ccbi"}]}})");
  logs.clear();
  EXPECT_EQ(read("loop_a.ccbi"), nullptr);
  EXPECT_TRUE(logged("includes itself")) << allLogs();
  logs.clear();
  // A missing include fails the whole read, in contrast to a missing picture, which leaves its
  // node in the tree.
  writeFile(
      "hole.ccbi",
      R"({"root": {"kind": "node", "children": [{"kind": "file", "file": "nowhere.ccbi"}]}})");
  EXPECT_EQ(read("hole.ccbi"), nullptr);
  EXPECT_TRUE(logged("nowhere.ccbi")) << allLogs();
}

// Each file holds three copies of the next: a chain `levels` deep makes (3^(levels+1) - 1) / 2
// nodes from a few hundred bytes. Up to the bound it reads; past it the read fails, named.
TEST_F(Reader, IncludesThatMultiplyAreBoundedInNodes) {
  // Writes the files and returns the name of the first. With one level, prefix0 includes prefix1
  // three times and prefix1 is a single node, which makes 1 + 3 = 4 nodes, as (9 - 1) / 2 gives.
  auto chain = [&](const std::string& prefix, int levels) {
    for (int i = 0; i < levels; ++i) {
      std::string next = prefix + std::to_string(i + 1) + ".ccbi";
      writeFile(prefix + std::to_string(i) + ".ccbi",
                R"({"root": {"kind": "node", "children": [{"kind": "file", "file": ")" + next +
                    R"("}, {"kind": "file", "file": ")" + next +
                    R"("}, {"kind": "file", "file": ")" + next + R"("}]}})");
    }
    // The last file has no includes and so ends the chain.
    writeFile(prefix + std::to_string(levels) + ".ccbi", R"({"root": {"kind": "node"}})");
    return prefix + "0.ccbi";
  };
  // Walks the tree with a list of nodes still to visit. Each node has one parent and is therefore
  // counted once, and the root is part of the count.
  auto countNodes = [](Node* n) {
    size_t count = 0;
    std::vector<Node*> todo{n};
    while (!todo.empty()) {
      Node* at = todo.back();
      todo.pop_back();
      ++count;
      for (Node* c : at->getChildren()) todo.push_back(c);
    }
    return count;
  };
  // Eight levels give (3^9 - 1) / 2 = 9841 nodes, just under the bound of 10000, while nine give
  // almost three times that.
  Node* fits = read(chain("fits", 8));
  ASSERT_NE(fits, nullptr) << allLogs();
  EXPECT_EQ(countNodes(fits), 9841u);

  logs.clear();
  EXPECT_EQ(read(chain("amp", 9)), nullptr);  // 29524 nodes
  // The log has to name the file that was asked for, not just some include deep in the chain.
  EXPECT_TRUE(logged("amp0.ccbi")) << allLogs();
  EXPECT_TRUE(logged("more than 10000 nodes in one read")) << allLogs();
  // The bound is per read: the next read starts afresh.
  EXPECT_NE(read("fits0.ccbi"), nullptr) << allLogs();
}

// The text bound counts the files a file includes: three copies of a 12 MB file from a small
// one pass 32 MB, and the read fails naming the limit; two copies read.
TEST_F(Reader, IncludesThatMultiplyAreBoundedInText) {
  // Spaces are valid before a JSON value, so the file is 12 MB of text but only one node, and the
  // node bound stays out of play.
  writeFile("big.ccbi", std::string(12u << 20, ' ') + R"({"root": {"kind": "node"}})");
  // Writes a file that includes big.ccbi the given number of times and returns its name, so the
  // call can stand directly inside read().
  auto including = [&](const std::string& name, int copies) {
    std::string children;
    for (int i = 0; i < copies; ++i)
      children += std::string(i ? ", " : "") + R"({"kind": "file", "file": "big.ccbi"})";
    writeFile(name, R"({"root": {"kind": "node", "children": [)" + children + "]}}");
    return name;
  };
  // Two copies come to a little over 24 MB, and three to over 36 MB. Each inclusion counts in
  // full, although it is the same file each time.
  EXPECT_NE(read(including("two.ccbi", 2)), nullptr) << allLogs();
  logs.clear();
  EXPECT_EQ(read(including("three.ccbi", 3)), nullptr);
  EXPECT_TRUE(logged("more than 32 MB of scene files in one read")) << allLogs();
  EXPECT_TRUE(logged("big.ccbi")) << allLogs();
}

TEST_F(Reader, AMissingPictureIsLoggedAndKeepsTheNode) {
  // Covers a sprite and a button, whose pictures are named by different properties.
  writeFile("nopic.ccbi", R"({"root": {"kind": "node", "children": [
    {"kind": "sprite", "tag": 1, "file": "ghost.png"},
    {"kind": "button", "tag": 2, "normal": "ghost_button.png"}]}})");
  Node* root = read("nopic.ccbi");
  // The nodes have to survive, so that one lost picture does not take the rest of the screen with
  // it.
  ASSERT_TRUE(root) << allLogs();
  EXPECT_TRUE(root->getChildByTag<Sprite>(1));
  EXPECT_TRUE(root->getChildByTag<Button>(2));
  EXPECT_TRUE(logged("ghost.png"));
  EXPECT_TRUE(logged("ghost_button.png"));
}

}  // namespace

// A file read again is built from the same parse while its bytes are the same; new bytes (even
// of the same length, written at once) are parsed again; each read is a tree of its own.
TEST_F(Reader, ARereadFileFollowsItsBytesAndGivesItsOwnTree) {
  // The two texts differ only in their tag digits and have the same length, so a check of the file
  // size alone would miss the change.
  const char* a =
      R"({"root": {"kind": "node", "tag": 11, "children": [{"kind": "node", "tag": 1}]}})";
  const char* b =
      R"({"root": {"kind": "node", "tag": 22, "children": [{"kind": "node", "tag": 2}]}})";
  writeFile("again.ccbi", a);
  Node* first = read("again.ccbi");
  Node* second = read("again.ccbi");
  // No frame runs between the two reads, so both trees are still alive and different addresses
  // mean different objects.
  ASSERT_TRUE(first && second) << allLogs();
  EXPECT_NE(first, second);
  EXPECT_NE(first->getChildByTag(1), second->getChildByTag(1));
  EXPECT_EQ(second->getTag(), 11);
  ASSERT_NE(second->getChildByTag(1), nullptr);

  // Replaces the file under the same name without telling the reader or clearing anything.
  writeFile("again.ccbi", b);
  Node* third = read("again.ccbi");
  ASSERT_TRUE(third) << allLogs();
  EXPECT_EQ(third->getTag(), 22);
  EXPECT_NE(third->getChildByTag(2), nullptr);

  // Broken now: logged and no tree, not the last good parse.
  writeFile("again.ccbi", "{\"root\": ");
  // The last good parse belongs to other bytes, so it must not be handed out for these.
  EXPECT_EQ(read("again.ccbi"), nullptr);
  EXPECT_NE(allLogs().find("again.ccbi"), std::string::npos);
}

// A node read from a file takes one children list with room for the file's children. With kept
// lists of every power of two below 23 and one of just 23, growing a child at a time would climb
// the small ones and then outgrow the last, taking a list from the heap.
TEST_F(Reader, ANodeTakesOneListWithRoomForItsFilesChildren) {
  // Lies between 16 and 32, so lists that double in size would not stop at this number.
  const size_t children = 23;
  std::string kids;
  for (size_t i = 0; i < children; ++i) kids += std::string(i ? ", " : "") + R"({"kind": "node"})";
  writeFile("room.ccbi", R"({"root": {"kind": "node", "children": [)" + kids + "]}}");
  // The shelf holds only what is stocked here, not what earlier tests' nodes left (a full shelf
  // takes no more).
  Node::dropKeptChildLists();
  // The rooms run 1, 2, 4, 8 and 16, and for each the request is one more than is kept already.
  for (size_t room = 1; room < children; room *= 2)
    Node::keepChildLists(Node::keptChildLists(room) + 1, room);
  // The one list that fits the file's children exactly, which is the one the read should pick.
  Node::keepChildLists(Node::keptChildLists(children) + 1, children);
  // With a larger list on the shelf, growing past 23 could be served from there and the count
  // below would prove less.
  ASSERT_EQ(Node::keptChildLists(32), 0u) << "no longer list to grow into";
  // Counted directly before the read, so the difference afterwards is the work of the read alone.
  const size_t kept = Node::keptChildLists(1);
  Node* root = read("room.ccbi");
  ASSERT_TRUE(root) << allLogs();
  ASSERT_EQ(root->getChildrenCount(), children);
  // The 23 children have no children themselves and need no list, so the root accounts for the
  // whole difference.
  EXPECT_EQ(Node::keptChildLists(1), kept - 1) << "one list taken, none from the heap";
}

// Parsing and checking scene files, before any node is made.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SceneFileText.h"
#include "engine/scenefile/SceneDocument.h"

using namespace engine;

namespace {

// Ties the documentation to the parser: the text comes from docs/scene-files.md through
// documentedExample(), so a change to that example's children, kinds or timelines has to be
// matched here.
TEST(SceneDocument, TheDocumentedExampleParses) {
  std::string text = documentedExample();
  ASSERT_FALSE(text.empty()) << "no example block in docs/scene-files.md";
  std::string error;
  auto doc = SceneDocument::parse(text, error);
  ASSERT_TRUE(doc) << error;
  EXPECT_EQ(doc->root->kind, NodeKind::Node);
  // Fatal on a mismatch, because children[3] below would read past the end of a shorter list.
  ASSERT_EQ(doc->root->children.size(), 4u);
  EXPECT_EQ(doc->root->children[0]->kind, NodeKind::ColorLayer);
  EXPECT_EQ(doc->root->children[3]->kind, NodeKind::Button);
  EXPECT_EQ(doc->playOnLoad, "Default Timeline");
  const Timeline* halo = doc->findTimeline("halo");
  ASSERT_TRUE(halo);
  // A loop is stored as a chain to the timeline's own name, so this file would play "Default
  // Timeline" once, then "halo" round after round.
  EXPECT_EQ(halo->next, "halo");  // "loop": true
  EXPECT_EQ(doc->findTimeline("Default Timeline")->next, "halo");
}

// One sprite carries many keys, with values that reveal a mix-up: the two numbers of each pair
// differ, as do the three of the colour, and z and the x scale are negative, so a lost sign fails
// too.
TEST(SceneDocument, ReadsEveryNodeProperty) {
  std::string error;
  auto doc = SceneDocument::parse(R"({"root": {"kind": "sprite", "id": "s", "name": "n",
      "tag": 7, "z": -3, "position": [1.5, 2], "positionRelative": true, "anchor": [0, 1],
      "contentSize": [10, 20], "scale": [-1, 2], "rotation": 45, "opacity": 128,
      "color": [1, 2, 3], "visible": false, "cascadeColor": true, "cascadeOpacity": true,
      "ignoreAnchor": true, "file": "a.png"}})",
                                  error);
  ASSERT_TRUE(doc) << error;
  // Borrowed from doc, which has to stay in scope for the checks below.
  const NodeDesc& d = *doc->root;
  EXPECT_EQ(d.kind, NodeKind::Sprite);
  EXPECT_EQ(d.id, "s");
  EXPECT_EQ(*d.name, "n");
  EXPECT_EQ(*d.tag, 7);
  EXPECT_EQ(*d.z, -3);
  EXPECT_EQ(*d.position, Vec2(1.5f, 2));
  EXPECT_TRUE(d.positionRelative);
  EXPECT_EQ(*d.anchor, Vec2(0, 1));
  EXPECT_EQ(*d.contentSize, Size(10, 20));
  EXPECT_EQ(*d.scale, Vec2(-1, 2));
  EXPECT_EQ(*d.rotation, 45);
  EXPECT_EQ(*d.opacity, 128);
  EXPECT_EQ(*d.color, Color3B(1, 2, 3));
  EXPECT_FALSE(*d.visible);
  EXPECT_TRUE(*d.cascadeColor && *d.cascadeOpacity && *d.ignoreAnchor);
  EXPECT_EQ(*d.file, "a.png");
}

// One row of the table below: what labels the case in a failure report, text is the whole scene
// file, and message is matched as a substring, so it can be a full path with its reason or just a
// few words.
struct BadCase {
  const char* what;
  const char* text;
  const char* message;  // a part of the error
};

// Text cut short is expected to be reported by line, while many broken rules are reported by the
// path to the value, with indexes from 0. In the row with keyframes out of order the times are 1
// then 0.5, so the second keyframe is at fault and the path ends in keyframes[1].time.
TEST(SceneDocument, MalformedFilesSayWhereAndWhat) {
  // Keep each text to one broken rule, or an earlier complaint may hide the expected one. That is
  // why the other track rows give the root the id "a", which the "ghost" row leaves out. The two
  // chain rows differ: a "next" of "u" names no timeline, while "a" and "b" both exist but last 0
  // and lead to each other, so the chain would go round without time passing.
  const BadCase cases[] = {
      {"truncated", R"({"root": {"kind": "node", "children": [)", "line"},
      {"not an object", R"([1, 2])", "expected an object"},
      {"no root", R"({"timelines": []})", "no \"root\""},
      {"no kind", R"({"root": {"tag": 1}})", "needs a \"kind\" or a \"class\""},
      {"unknown kind", R"({"root": {"kind": "node", "children": [{"kind": "widget"}]}})",
       "root.children[0].kind: unknown kind \"widget\""},
      {"tag of the wrong type", R"({"root": {"kind": "node", "tag": "7"}})",
       "root.tag: expected an integer"},
      {"position of the wrong shape", R"({"root": {"kind": "node", "position": [1]}})",
       "root.position: expected [x, y]"},
      {"opacity out of range", R"({"root": {"kind": "node", "opacity": 300}})",
       "root.opacity: expected 0 to 255"},
      {"number beyond a float", R"({"root": {"kind": "node", "rotation": 1e300}})",
       "root.rotation: number out of range"},
      {"colour of the wrong type", R"({"root": {"kind": "node", "color": "red"}})",
       "root.color: expected [r, g, b]"},
      {"children not an array", R"({"root": {"kind": "node", "children": {}}})",
       "root.children: expected an array"},
      {"duplicate id",
       R"({"root": {"kind": "node", "id": "a", "children": [{"kind": "node", "id": "a"}]}})",
       "used twice"},
      {"bad alignment", R"({"root": {"kind": "label", "hAlign": "middle"}})", "root.hAlign"},
      {"file node without file", R"({"root": {"kind": "node", "children": [{"kind": "file"}]}})",
       "needs a \"file\""},
      {"menu item outside a menu",
       R"({"root": {"kind": "node", "children": [{"kind": "menuItem"}]}})", "belongs in a"},
      {"track on no node",
       R"({"root": {"kind": "node"}, "timelines": [{"name": "t", "duration": 1, "tracks": [
           {"node": "ghost", "property": "rotation", "keyframes": [{"time": 0, "value": 0}]}]}]})",
       "timelines[0].tracks[0].node: no node has the id \"ghost\""},
      {"property that cannot be keyframed",
       R"({"root": {"kind": "node", "id": "a"}, "timelines": [{"name": "t", "duration": 1,
           "tracks": [{"node": "a", "property": "tag", "keyframes": [{"time": 0, "value": 0}]}]}]})",
       "cannot be keyframed"},
      {"keyframe value of the wrong type",
       R"({"root": {"kind": "node", "id": "a"}, "timelines": [{"name": "t", "duration": 1,
           "tracks": [{"node": "a", "property": "visible", "keyframes": [{"time": 0, "value": 1}]}]}]})",
       "keyframes[0].value: expected true or false"},
      {"keyframes out of order",
       R"({"root": {"kind": "node", "id": "a"}, "timelines": [{"name": "t", "duration": 1,
           "tracks": [{"node": "a", "property": "rotation", "keyframes": [
             {"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}]}]})",
       "keyframes[1].time: keyframes must be in time order"},
      {"unknown easing",
       R"({"root": {"kind": "node", "id": "a"}, "timelines": [{"name": "t", "duration": 1,
           "tracks": [{"node": "a", "property": "rotation", "keyframes": [
             {"time": 0, "value": 0, "easing": "wobble"}]}]}]})",
       "unknown easing \"wobble\""},
      {"texture on a non-sprite",
       R"({"root": {"kind": "node", "id": "a"}, "timelines": [{"name": "t", "duration": 1,
           "tracks": [{"node": "a", "property": "texture", "keyframes": [
             {"time": 0, "value": "x.png"}]}]}]})",
       "needs a sprite"},
      {"duration missing", R"({"root": {"kind": "node"}, "timelines": [{"name": "t"}]})",
       "needs a \"duration\""},
      {"negative duration",
       R"({"root": {"kind": "node"}, "timelines": [{"name": "t", "duration": -1}]})",
       "cannot be negative"},
      {"timeline named twice",
       R"({"root": {"kind": "node"}, "timelines": [{"name": "t", "duration": 1},
           {"name": "t", "duration": 2}]})",
       "named twice"},
      {"chain to nothing",
       R"({"root": {"kind": "node"}, "timelines": [{"name": "t", "duration": 1, "next": "u"}]})",
       "timelines[0].next: no timeline is named \"u\""},
      {"chain that takes no time",
       R"({"root": {"kind": "node"}, "timelines": [{"name": "a", "duration": 0, "next": "b"},
           {"name": "b", "duration": 0, "next": "a"}]})",
       "taking no time"},
      {"play on load of nothing", R"({"root": {"kind": "node"}, "playOnLoad": "x"})",
       "playOnLoad: no timeline"},
      {"duplicate key", R"({"root": {"kind": "node", "tag": 1, "tag": 2}})", "duplicate"},
  };
  for (const BadCase& c : cases) {
    // Fresh for each case, so a message left by the case before cannot satisfy this one.
    std::string error;
    auto doc = SceneDocument::parse(c.text, error);
    // Not fatal, so one file wrongly accepted still lets the remaining cases run.
    EXPECT_FALSE(doc) << c.what;
    // For the tag given as "7" the error has to contain "root.tag: expected an integer"; find()
    // gives npos when it does not, and the whole error is then printed. Wording around the matched
    // part is free to change.
    EXPECT_NE(error.find(c.message), std::string::npos)
        << c.what << ": the error was \"" << error << "\"";
  }
}

}  // namespace

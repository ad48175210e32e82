// Timelines played through the animation manager, frame by frame on the stage.
#include <gtest/gtest.h>

#include <functional>

#include "SceneFixture.h"
#include "engine/base/BlockPool.h"
#include "engine/draw/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/TimelineEndAction.h"
#include "engine/scenefile/TrackAction.h"

using namespace engine;

namespace {

// Rotor: rotation 0 -> 90 over 1 s (linear), opacity 255 -> 0 eased in over 1 s; "stop" holds
// the rotation at 0 and animates nothing else; "once" moves the rotor and chains to "spin";
// "spin" loops rotation 0 -> 360 over 2 s.
const char* kRotor = R"({"root": {"kind": "node", "children": [
  {"kind": "sprite", "id": "rotor", "tag": 44, "file": "a.png", "position": [5, 5],
   "opacity": 200}]},
  "timelines": [
    {"name": "Default Timeline", "duration": 1, "tracks": [
      {"node": "rotor", "property": "rotation",
       "keyframes": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
      {"node": "rotor", "property": "opacity",
       "keyframes": [{"time": 0, "value": 255, "easing": "in", "rate": 2}, {"time": 1, "value": 0}]},
      {"node": "rotor", "property": "texture",
       "keyframes": [{"time": 0, "value": "a.png"}, {"time": 0.5, "value": "b.png"}]}]},
    {"name": "stop", "duration": 0.5, "tracks": [
      {"node": "rotor", "property": "rotation", "keyframes": [{"time": 0, "value": 0}]}]},
    {"name": "once", "duration": 0.5, "next": "spin", "tracks": [
      {"node": "rotor", "property": "position",
       "keyframes": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [30, 60]}]}]},
    {"name": "spin", "duration": 2, "loop": true, "tracks": [
      {"node": "rotor", "property": "rotation",
       "keyframes": [{"time": 0, "value": 0}, {"time": 2, "value": 360}]}]},
    {"name": "show", "duration": 1, "tracks": [
      {"node": "rotor", "property": "visible",
       "keyframes": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
      {"node": "rotor", "property": "color",
       "keyframes": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [200, 100, 50]}]},
      {"node": "rotor", "property": "scale",
       "keyframes": [{"time": 0, "value": 1}, {"time": 1, "value": [3, -1]}]}]}
  ]})";

class Timelines : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    if (HasFatalFailure()) return;
    picture("a.png", 10, 10);
    picture("b.png", 20, 16);
    writeFile("rotor.ccbi", kRotor);
    RefPtr<SceneReader> r = SceneReader::create(LoaderLibrary::createDefault());
    root = r->readNodeGraph("rotor.ccbi", scene);
    ASSERT_TRUE(root) << allLogs();
    scene->addChild(root);
    rotor = root->getChildByTag<Sprite>(44);
    anim = dynamic_cast<AnimationManager*>(root->getUserObject());
    ASSERT_TRUE(rotor && anim);
  }
  // Another instance of rotor.ccbi read by r and added to the scene: its manager (null, with a
  // failure, when the read fails) and its rotor sprite.
  AnimationManager* addInstance(SceneReader* r, Sprite*& sprite) {
    Node* n = r->readNodeGraph("rotor.ccbi", scene);
    EXPECT_TRUE(n) << allLogs();
    if (!n) return nullptr;
    scene->addChild(n);
    sprite = n->getChildByTag<Sprite>(44);
    return dynamic_cast<AnimationManager*>(n->getUserObject());
  }
  Node* root = nullptr;
  Sprite* rotor = nullptr;
  AnimationManager* anim = nullptr;
};

TEST_F(Timelines, KeyframeValuesAtKnownTimes) {
  EXPECT_EQ(anim->getRunningTimelineName(), "");  // nothing plays on load here
  ASSERT_TRUE(anim->runTimeline("Default Timeline"));
  // The values at time 0 are set at once.
  EXPECT_FLOAT_EQ(rotor->getRotation(), 0);
  EXPECT_EQ(rotor->getOpacity(), 255);
  frames(15);  // 0.25 s
  EXPECT_NEAR(rotor->getRotation(), 22.5f, 0.01f);
  EXPECT_NEAR(rotor->getOpacity(), 255 * (1 - 0.0625f), 1.0f);
  EXPECT_EQ(rotor->getContentSize(), Size(10, 10));
  frames(15);  // 0.5 s: the texture keyframe
  EXPECT_NEAR(rotor->getRotation(), 45, 0.01f);
  EXPECT_NEAR(rotor->getOpacity(), 255 * 0.75f, 1.0f);
  EXPECT_EQ(rotor->getContentSize(), Size(20, 16));
  frames(30);  // the end: exact end values
  EXPECT_FLOAT_EQ(rotor->getRotation(), 90);
  EXPECT_EQ(rotor->getOpacity(), 0);
  frames(30);
  EXPECT_FLOAT_EQ(rotor->getRotation(), 90);
  EXPECT_EQ(anim->getRunningTimelineName(), "Default Timeline");
}

TEST_F(Timelines, HeldAndMultiValueProperties) {
  anim->runTimeline("show");
  EXPECT_FALSE(rotor->isVisible());
  frames(29);
  EXPECT_FALSE(rotor->isVisible());
  frames(1);
  EXPECT_TRUE(rotor->isVisible());
  EXPECT_EQ(rotor->getColor(), Color3B(100, 50, 25));
  EXPECT_NEAR(rotor->getScaleX(), 2, 1e-4f);
  EXPECT_NEAR(rotor->getScaleY(), 0, 1e-4f);
}

TEST_F(Timelines, StartingATimelineResetsWhatOnlyOthersAnimate) {
  anim->runTimeline("Default Timeline");
  frames(30);
  EXPECT_NE(rotor->getOpacity(), 200);
  anim->runTimeline("stop");
  // "stop" leaves opacity and texture alone: they go back to the file's values.
  EXPECT_EQ(rotor->getOpacity(), 200);
  EXPECT_EQ(rotor->getContentSize(), Size(10, 10));
  EXPECT_FLOAT_EQ(rotor->getRotation(), 0);
  EXPECT_EQ(anim->getRunningTimelineName(), "stop");
}

TEST_F(Timelines, DurationSpeedAndUnknownNames) {
  EXPECT_FLOAT_EQ(anim->getTimelineDuration("spin"), 2);
  EXPECT_FLOAT_EQ(anim->getTimelineDuration("Default Timeline"), 1);
  EXPECT_FLOAT_EQ(anim->getTimelineDuration("nope"), -1);
  EXPECT_FALSE(anim->runTimeline("nope"));
  EXPECT_TRUE(logged("nope"));

  anim->setSpeed(2);
  EXPECT_FLOAT_EQ(anim->getTimelineDuration("Default Timeline"), 1);  // at speed 1
  anim->runTimeline("Default Timeline");
  frames(15);  // 0.25 s at double speed = half way
  EXPECT_NEAR(rotor->getRotation(), 45, 0.01f);
  frames(15);
  EXPECT_FLOAT_EQ(rotor->getRotation(), 90);
  anim->setSpeed(0);  // refused
  EXPECT_FLOAT_EQ(anim->getSpeed(), 2);
}

// A timeline made ready starts as one that never was, and its start makes no action: they were
// made when it was made ready, which changes nothing on the nodes.
TEST_F(Timelines, ATimelineMadeReadyStartsWithTheActionsMadeAhead) {
  EXPECT_FALSE(anim->prepareTimeline("nope"));
  EXPECT_TRUE(logged("nope"));
  // Blocks of the actions' sizes waiting, so that a start that made its own would take them.
  BlockPool::reserve({sizeof(TrackAction), sizeof(TimelineEndAction)}, 8);
  const bool pooled = BlockPool::kept(sizeof(TrackAction)) > 0;
  struct Case {
    const char* name;
    std::function<float()> value;  // what the timeline moves
    float at15;                    // after 15 frames
  } cases[] = {
      {"Default Timeline", [this] { return rotor->getRotation(); }, 22.5f},
      {"once", [this] { return rotor->getPositionX(); }, 15},  // chains to "spin"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string running = anim->getRunningTimelineName();
    const float before = c.value();
    ASSERT_TRUE(anim->prepareTimeline(c.name));
    EXPECT_EQ(anim->getRunningTimelineName(), running);
    EXPECT_EQ(rotor->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(c.value(), before);
    const size_t tracks = BlockPool::kept(sizeof(TrackAction));
    const size_t ends = BlockPool::kept(sizeof(TimelineEndAction));
    ASSERT_TRUE(anim->runTimeline(c.name));
    if (pooled) {
      EXPECT_EQ(BlockPool::kept(sizeof(TrackAction)), tracks);
      EXPECT_EQ(BlockPool::kept(sizeof(TimelineEndAction)), ends);
    }
    frames(15);
    EXPECT_NEAR(c.value(), c.at15, 0.01f);
    anim->stopAll();
  }
  frames(16);
  EXPECT_EQ(anim->getRunningTimelineName(), "once") << "stopped: no chain";
}

TEST_F(Timelines, ChainingAndLooping) {
  anim->runTimeline("once");
  frames(15);
  EXPECT_NEAR(rotor->getPositionX(), 15, 0.01f);
  EXPECT_EQ(anim->getRunningTimelineName(), "once");
  frames(16);  // past 0.5 s: "spin" has taken over
  EXPECT_EQ(anim->getRunningTimelineName(), "spin");
  // "spin" leaves the position alone: it is back at the file's.
  EXPECT_EQ(rotor->getPosition(), Vec2(5, 5));
  float before = rotor->getRotation();
  EXPECT_LT(before, 10.0f);
  frames(120);  // one more loop: back near the same angle, not stuck at 360
  EXPECT_EQ(anim->getRunningTimelineName(), "spin");
  EXPECT_LT(rotor->getRotation(), 20.0f);
  frames(60);
  EXPECT_NEAR(rotor->getRotation(), 180, 12.0f);
}

// A timeline starts from its first keyframe however often it starts, and each start, a loop's
// next round included, takes up the speed set since the last.
TEST_F(Timelines, EachStartBeginsAtTheTopAtTheSpeedSetSince) {
  anim->runTimeline("Default Timeline");
  frames(30);
  EXPECT_NEAR(rotor->getRotation(), 45, 0.01f);
  anim->runTimeline("Default Timeline");  // half way: from the top again
  EXPECT_FLOAT_EQ(rotor->getRotation(), 0);
  frames(15);
  EXPECT_NEAR(rotor->getRotation(), 22.5f, 0.01f);
  anim->setSpeed(2);
  anim->runTimeline("Default Timeline");
  frames(15);  // 0.25 s at double speed
  EXPECT_NEAR(rotor->getRotation(), 45, 0.01f);

  anim->runTimeline("spin");  // a round of 1 s at double speed
  frames(30);
  EXPECT_NEAR(rotor->getRotation(), 180, 0.01f);
  anim->setSpeed(1);
  frames(30);  // the round ends at double speed; the next takes 2 s
  EXPECT_EQ(anim->getRunningTimelineName(), "spin");
  frames(30);
  EXPECT_NEAR(rotor->getRotation(), 90, 4);
  frames(60);
  EXPECT_NEAR(rotor->getRotation(), 270, 4);
}

// Instances of one file share its timelines but nothing they set: speed and base values stay
// each instance's own, and a file read again after a change leaves the running ones playing
// what they were read from.
TEST_F(Timelines, InstancesOfOneFileShareTheTimelinesButNotWhatEachSets) {
  RefPtr<SceneReader> r = SceneReader::create(LoaderLibrary::createDefault());
  auto instance = [&](Sprite*& sprite) { return addInstance(r.get(), sprite); };
  Sprite* rotor2 = nullptr;
  AnimationManager* anim2 = instance(rotor2);
  ASSERT_TRUE(anim2 && rotor2);
  anim->setSpeed(2);
  TrackValue faint;
  faint.v[0] = 10;
  anim->setBaseValue(0, TrackProperty::Opacity, faint);
  // The file changes: "Default Timeline" now turns to 360. The first two keep theirs.
  std::string changed = kRotor;
  const std::string ninety = "{\"time\": 1, \"value\": 90}";
  changed.replace(changed.find(ninety), ninety.size(), "{\"time\": 1, \"value\": 360}");
  writeFile("rotor.ccbi", changed);
  Sprite* rotor3 = nullptr;
  AnimationManager* anim3 = instance(rotor3);
  ASSERT_TRUE(anim3 && rotor3);
  for (AnimationManager* a : {anim, anim2, anim3}) a->runTimeline("Default Timeline");
  frames(15);                                    // 0.25 s
  EXPECT_NEAR(rotor->getRotation(), 45, 0.01f);  // at double speed
  EXPECT_NEAR(rotor2->getRotation(), 22.5f, 0.01f);
  EXPECT_NEAR(rotor3->getRotation(), 90, 0.01f);  // the new file's
  frames(45);
  EXPECT_FLOAT_EQ(rotor->getRotation(), 90);
  EXPECT_FLOAT_EQ(rotor2->getRotation(), 90);
  EXPECT_FLOAT_EQ(rotor3->getRotation(), 360);
  for (AnimationManager* a : {anim, anim2, anim3}) a->runTimeline("stop");
  EXPECT_EQ(rotor->getOpacity(), 10);
  EXPECT_EQ(rotor2->getOpacity(), 200);
  EXPECT_EQ(rotor3->getOpacity(), 200);
  EXPECT_FLOAT_EQ(anim2->getSpeed(), 1);
}

// A running instance keeps playing the parse it was read from after the file changed and the
// cache let that parse go: its running name and its chain live in that parse. An instance made
// after another was dropped (in its memory, where the pool hands it back) starts as read.
TEST_F(Timelines, AnInstanceOutlivesItsParseAndTheNextStartsAsRead) {
  RefPtr<SceneReader> r = SceneReader::create(LoaderLibrary::createDefault());
  auto instance = [&](Sprite*& sprite) { return addInstance(r.get(), sprite); };
  anim->runTimeline("once");
  // Now "once" chains to "stop" and "spin" is "turn": only the first instance holds the old.
  std::string changed = kRotor;
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"\"next\": \"spin\"", "\"next\": \"stop\""},
        {"\"name\": \"spin\"", "\"name\": \"turn\""}})
    changed.replace(changed.find(from), from.size(), to);
  writeFile("rotor.ccbi", changed);
  Sprite* rotor2 = nullptr;
  AnimationManager* anim2 = instance(rotor2);
  ASSERT_TRUE(anim2 && rotor2);
  EXPECT_FALSE(anim2->hasTimeline("spin"));
  anim2->runTimeline("once");
  frames(31);  // past 0.5 s: each has chained as its own file said
  EXPECT_EQ(anim->getRunningTimelineName(), "spin");
  EXPECT_EQ(anim2->getRunningTimelineName(), "stop");
  frames(120);  // "spin" loops on from the parse no cache holds any more
  EXPECT_EQ(anim->getRunningTimelineName(), "spin");
  EXPECT_TRUE(anim->hasTimeline("spin"));

  // The second instance, changed every way it can be, is dropped; the next one is as read.
  anim2->setSpeed(3);
  TrackValue faint;
  faint.v[0] = 10;
  anim2->setBaseValue(0, TrackProperty::Opacity, faint);
  anim2->runTimeline("Default Timeline");
  frames(5);
  anim2->getRootNode()->removeFromParent();
  frames(1);  // the pool drains: the instance is gone
  Sprite* rotor3 = nullptr;
  AnimationManager* anim3 = instance(rotor3);
  ASSERT_TRUE(anim3 && rotor3);
  EXPECT_FLOAT_EQ(anim3->getSpeed(), 1);
  EXPECT_EQ(anim3->getRunningTimelineName(), "");
  EXPECT_EQ(rotor3->getOpacity(), 200);
  EXPECT_FLOAT_EQ(rotor3->getRotation(), 0);
  anim3->runTimeline("stop");
  EXPECT_EQ(rotor3->getOpacity(), 200);
  anim3->runTimeline("once");
  frames(15);
  EXPECT_NEAR(rotor3->getPositionX(), 15, 0.01f);
  frames(16);
  EXPECT_EQ(anim3->getRunningTimelineName(), "stop");
}

TEST_F(Timelines, TracksPauseAndStopWithTheirNode) {
  anim->runTimeline("Default Timeline");
  frames(15);
  float at = rotor->getRotation();
  rotor->pause();
  frames(20);
  EXPECT_FLOAT_EQ(rotor->getRotation(), at);
  rotor->resume();
  frames(15);
  EXPECT_NEAR(rotor->getRotation(), 45, 0.01f);
  rotor->stopAllActions();
  frames(10);
  EXPECT_NEAR(rotor->getRotation(), 45, 0.01f);

  // A tree off the stage waits.
  RefPtr<Node> keep(root);
  anim->runTimeline("Default Timeline");
  root->removeFromParent(false);
  frames(30);
  EXPECT_FLOAT_EQ(rotor->getRotation(), 0);
}

TEST_F(Timelines, PlayOnLoadStartsWithTheTree) {
  writeFile("auto.ccbi", R"({"root": {"kind": "node", "id": "r"},
    "timelines": [{"name": "go", "duration": 1, "tracks": [{"node": "r", "property": "rotation",
      "keyframes": [{"time": 0, "value": 10}, {"time": 1, "value": 20}]}]}],
    "playOnLoad": "go"})");
  RefPtr<SceneReader> r = SceneReader::create(LoaderLibrary::createDefault());
  Node* n = r->readNodeGraph("auto.ccbi", scene);
  ASSERT_TRUE(n) << allLogs();
  EXPECT_EQ(r->getAnimationManager(), n->getUserObject());
  EXPECT_EQ(static_cast<AnimationManager*>(n->getUserObject())->getRunningTimelineName(), "go");
  EXPECT_FLOAT_EQ(n->getRotation(), 10);
  scene->addChild(n);
  frames(30);
  EXPECT_NEAR(n->getRotation(), 15, 0.01f);
}

}  // namespace

// Particle systems: counts with a fixed seed, emitter modes and position types on real GL, files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "base/PointTexts.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "support/GLTestStage.h"

using namespace engine;
using support::GLTestStage;
using support::near;
using support::str;

namespace {
// One frame at 60 a second: 60 updates make one second in the arithmetic of these tests.
const float kDt = 1.0f / 60;

// Sets the four values that decide how many particles live at a time and leaves the rest at their
// defaults. A duration of -1 means emission goes on without end.
ParticleConfig steady(float rate, float life, int capacity, float duration) {
  ParticleConfig c;
  c.emissionRate = rate;
  c.life = life;
  c.capacity = capacity;
  c.duration = duration;
  return c;
}

// Advances the caller's system and records the count after each update, so back() is the final
// count and two whole runs can be compared. A second call on the same system goes on from where
// the first stopped.
std::vector<size_t> counts(ParticleSystem* p, int frames) {
  std::vector<size_t> out;
  for (int i = 0; i < frames; ++i) {
    p->update(kDt);
    out.push_back(p->getParticleCount());
  }
  return out;
}
}  // namespace

// Drains what the tests autoreleased, as the end of a frame does.
class ParticleCounts : public ::testing::Test {
 protected:
  void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_F(ParticleCounts, AfterFramesFollowRateLifeCapacityAndDuration) {
  struct Case {
    const char* what;
    ParticleConfig config;
    int frames;
    size_t expected;
  };
  // Expected counts come from rate, time and life. 30 a second for 30 frames is 15; 12 a second
  // for 120 frames is 24; 600 a second for 10 frames wants 100 but the capacity stops it at 20; 60
  // a second for the 0.5 s duration is 30, all still alive at 2 s with a life of 5. In the steady
  // case 60 * 0.25 = 15 live at once, and with a duration the last ones die at about 0.75 s.
  const Case cases[] = {
      // All born are still alive: rate * time.
      {"rate 30 for half a second", steady(30, 5, 100, -1), 30, 15},
      {"rate 12 for two seconds", steady(12, 5, 100, -1), 120, 24},
      {"capped by capacity", steady(600, 5, 20, -1), 10, 20},
      {"duration ends emission", steady(60, 5, 100, 0.5f), 120, 30},
      // Born every frame, each living 0.25 s: a steady 15.
      {"steady state", steady(60, 0.25f, 100, -1), 120, 15},
      {"all dead after duration and life", steady(60, 0.25f, 100, 0.5f), 120, 0},
      {"zero rate", steady(0, 1, 100, -1), 60, 0},
  };
  for (const Case& c : cases) {
    RefPtr<ParticleSystem> p = ParticleSystem::createWithConfig(c.config);
    std::vector<size_t> n = counts(p.get(), c.frames);
    EXPECT_EQ(n.back(), c.expected) << c.what;
    // The capacity has to hold after every frame, not just at the end of the run.
    for (size_t k : n) EXPECT_LE(k, static_cast<size_t>(c.config.capacity)) << c.what;
  }
}

TEST_F(ParticleCounts, SameSeedSameParticlesAndFinishedSystemRemovesItself) {
  // Emission makes about 90 particles in its one second, below the capacity of 200, so the limit
  // does not shape the counts.
  ParticleConfig c = steady(90, 0.6f, 200, 1.0f);
  c.lifeVar = 0.5f;  // lives from 0.1 to 1.1 s: the count depends on the random draws
  // Makes a new system for each run and seeds it before the first update, so that the draws start
  // from the same state. 150 frames are 2.5 s, longer than one second of emission plus the longest
  // life of 1.1 s, so every run ends at 0 and only the whole sequence can tell two seeds apart.
  auto run = [&](uint32_t seed) {
    RefPtr<ParticleSystem> p = ParticleSystem::createWithConfig(c);
    p->setSeed(seed);
    return counts(p.get(), 150);
  };
  std::vector<size_t> a = run(7), b = run(7), other = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, other);
  // A system without a setSeed call of its own draws from the default seed, so it must repeat the
  // run with 7.
  ParticleSystem::setDefaultSeed(7);
  RefPtr<ParticleSystem> byDefault = ParticleSystem::createWithConfig(c);
  EXPECT_EQ(counts(byDefault.get(), 150), a);
  // The default seed is static and would carry over into later tests, so it is set back once the
  // run is done.
  ParticleSystem::setDefaultSeed(1);

  for (bool autoRemove : {false, true}) {
    RefPtr<Node> parent = Node::create();
    ParticleSystem* p = ParticleSystem::createWithConfig(steady(60, 0.3f, 50, 0.2f));
    p->setAutoRemoveOnFinish(autoRemove);
    parent->addChild(p);
    // Holds a reference of its own, so that p can still be asked after its parent has let it go.
    RefPtr<ParticleSystem> keep(p);
    // 20 frames are 0.33 s: emission has ended, but particles born after about 0.03 s still have
    // some of their 0.3 s left. An inactive system has to stay with its parent until those are
    // gone.
    for (int i = 0; i < 20; ++i) p->update(kDt);  // emission stopped at 0.2 s
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), parent.get()) << "removed while particles live";
    // 50 frames in all are 0.83 s, and the last particle dies at about 0.5 s. The system then
    // leaves its parent if autoRemove is set and stays if it is not.
    for (int i = 0; i < 30; ++i) p->update(kDt);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent() == nullptr, autoRemove);
  }
}

// Here the stage advances the system through the scene instead of the test calling update, so
// pausing and removal happen inside real frames.
TEST_F(ParticleCounts, RunsWithTheFramesOfARunningSceneAndLeavesItWhenDone) {
  Stage& stage = Stage::instance();
  // The stage is shared, so it is reset before and after the test.
  stage.reset();
  Scene* scene = Scene::create();
  ParticleSystem* p = ParticleSystem::createWithConfig(steady(60, 0.25f, 100, 0.5f));
  p->setAutoRemoveOnFinish(true);
  scene->addChild(p);
  // Observes without owning, so after removal it shows whether the system was really freed. The
  // raw p may be used only while this still gives an object, hence the assertions before each use.
  WeakRef<ParticleSystem> weak(p);
  stage.runWithScene(scene);
  stage.step(0);  // the first frame after a start has no time
  // 0.33 s is past the life of 0.25 s and before the duration of 0.5 s, so the count is at its
  // steady 60 * 0.25 = 15.
  for (int i = 0; i < 20; ++i) stage.step(kDt);
  ASSERT_TRUE(weak.get());
  EXPECT_EQ(p->getParticleCount(), 15u);
  // Had these 20 frames counted, the system would be at 0.67 s, with emission over and the count
  // falling. Staying at 15 shows that births, deaths and the duration all stand still.
  p->pause();  // a paused system does not advance
  for (int i = 0; i < 20; ++i) stage.step(kDt);
  ASSERT_TRUE(weak.get());
  EXPECT_EQ(p->getParticleCount(), 15u);
  p->resume();
  // Another second brings the running time to 1.33 s, past the 0.75 s at which the last particle
  // dies.
  for (int i = 0; i < 60; ++i) stage.step(kDt);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_FALSE(weak.get()) << "removed and released once finished";
  stage.reset();
}

// Draws systems on real GL and reads pixels back. The tests call update by hand, so each picture
// belongs to a known number of frames.
class ParticleRender : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = std::make_unique<GLTestStage>(640, 1136, 2.0f);
    ASSERT_TRUE(gl->ok());
    root = Node::create();
  }
  void TearDown() override {
    root = nullptr;
    gl.reset();
  }
  // One red particle of 12 points, born on the first frame and never moving unless told.
  static ParticleConfig single() {
    // 1000 a second wants about 16 births in the first update, but the capacity of 1 lets one
    // through. With a life of 100 s it keeps its place, so no second particle is born during a
    // test.
    ParticleConfig c = steady(1000, 100, 1, -1);
    c.speed = 0;
    c.startSize = 12;
    c.startColor = Color4F(1, 0, 0, 1);
    c.endColor = Color4F(1, 0, 0, 1);
    return c;
  }
  std::unique_ptr<GLTestStage> gl;
  RefPtr<Node> root;
};

TEST_F(ParticleRender, EmittersMoveParticlesWhereTheirModeSays) {
  const Color4B red(255, 0, 0, 255), black(0, 0, 0, 255);
  struct Case {
    const char* what;
    ParticleConfig config;
    // Measured from the emitter in points, x to the right and y up. The first of the 61 updates
    // only brings the particle to life; the other 60 move it for one second.
    Vec2 after61Frames;  // offset from the emitter after 60 updates of the living particle
  };
  ParticleConfig right = single();
  // 60 points a second for one second along angle 0 ends at (60, 0). The same speed at angle 90
  // ends at (0, 60), so angles turn from the x axis towards the y axis.
  right.speed = 60;
  right.angle = 0;
  ParticleConfig up = right;
  up.angle = 90;
  ParticleConfig falling = single();
  falling.gravity = Vec2(0, -120);  // 0.5 g t^2 = 60 after one second (within a point)
  // In radial mode the place comes from an angle and a radius, not from a speed. 40 points at 180
  // degrees is (-40, 0), and with endRadius left at its default the radius does not change.
  ParticleConfig radius = single();
  radius.mode = EmitterMode::Radial;
  radius.startRadius = 40;
  radius.angle = 180;
  // Starts at (40, 0) and turns 90 degrees in the second that passes, which ends at (0, 40).
  ParticleConfig circling = radius;
  circling.angle = 0;
  circling.rotatePerSecond = 90;
  // The radius runs from 40 to 0 over a life of 2 s, so after one second it is 20, at 180 degrees:
  // (-20, 0).
  ParticleConfig shrinking = radius;
  shrinking.endRadius = 0;
  shrinking.life = 2;  // half way in after a second
  const Case cases[] = {
      {"gravity mode, speed along the angle", right, Vec2(60, 0)},
      {"gravity mode, angle 90", up, Vec2(0, 60)},
      {"gravity mode, force", falling, Vec2(0, -60)},
      {"radial mode, start radius", radius, Vec2(-40, 0)},
      {"radial mode, spin", circling, Vec2(0, 40)},
      {"radial mode, end radius", shrinking, Vec2(-20, 0)},
  };
  const Vec2 emitter(160, 300);
  for (const Case& c : cases) {
    root->removeAllChildren();
    ParticleSystem* p = ParticleSystem::createWithConfig(c.config);
    p->setPosition(emitter);
    root->addChild(p);
    for (int i = 0; i < 61; ++i) p->update(kDt);
    ASSERT_EQ(p->getParticleCount(), 1u) << c.what;
    gl->draw(root.get());
    Vec2 at = emitter + c.after61Frames;
    EXPECT_TRUE(near(gl->at(at), red, 40))
        << c.what << " at " << at.x << "," << at.y << " got " << str(gl->at(at));
    // The point opposite must stay black, which catches a flipped sign or a particle drawn in both
    // places.
    Vec2 away = emitter + c.after61Frames * -1.0f;
    EXPECT_TRUE(near(gl->at(away), black, 8)) << c.what << " mirror spot " << str(gl->at(away));
  }
}

TEST_F(ParticleRender, FreeParticlesStayRelativeOnesFollowTheEmitter) {
  const Color4B red(255, 0, 0, 255), black(0, 0, 0, 255);
  for (ParticlePositionType type : {ParticlePositionType::Free, ParticlePositionType::Relative}) {
    root->removeAllChildren();
    ParticleConfig c = single();
    c.positionType = type;
    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    p->setPosition(80, 300);
    root->addChild(p);
    // The particle is born with the emitter at x = 80, and then the emitter moves to 240. As the
    // capacity is 1, the second update cannot add a particle at the new place, so whatever shows
    // at 240 is the old one carried along.
    p->update(kDt);
    p->setPosition(240, 300);
    p->update(kDt);
    gl->draw(root.get());
    bool free = type == ParticlePositionType::Free;
    // The two types give opposite pictures: a free particle stays at 80 and leaves 240 black, a
    // relative one goes to 240 and leaves 80 black.
    EXPECT_TRUE(near(gl->at(80, 300), free ? red : black, 40)) << free << str(gl->at(80, 300));
    EXPECT_TRUE(near(gl->at(240, 300), free ? black : red, 40)) << free << str(gl->at(240, 300));
  }
}

TEST_F(ParticleRender, ColourGoesFromStartToEndAndCodeSettersApply) {
  ParticleConfig c = single();
  // With a life of 2 s, the 60 updates after birth bring the particle half way from red to blue:
  // red 0.5 and blue 0.5, or 128 each.
  c.life = 2;
  c.startColor = Color4F(1, 0, 0, 1);
  c.endColor = Color4F(0, 0, 1, 1);
  ParticleSystem* p = ParticleSystem::createWithConfig(c);
  p->setPosition(160, 300);
  root->addChild(p);
  p->update(kDt);  // born
  gl->draw(root.get());
  EXPECT_TRUE(near(gl->at(160, 300), Color4B(255, 0, 0, 255), 6)) << str(gl->at(160, 300));
  for (int i = 0; i < 60; ++i) p->update(kDt);  // half its life
  gl->draw(root.get());
  EXPECT_TRUE(near(gl->at(160, 300), Color4B(128, 0, 128, 255), 8)) << str(gl->at(160, 300));

  // From code: a new system with setters instead of a config.
  root->removeAllChildren();
  ParticleSystem* q = ParticleSystem::createWithConfig(single());
  // The setters run before the first update, so the particle is born with them. Gravity of 120
  // upwards for one second moves it 0.5 * 120 * 1 = 60 points, from (100, 200) to (100, 260).
  q->setStartColor(Color4F(0, 1, 0, 1));
  q->setEndColor(Color4F(0, 1, 0, 1));
  q->setGravity(Vec2(0, 120));
  q->setEmissionRate(1000);
  q->setPosition(100, 200);
  root->addChild(q);
  for (int i = 0; i < 61; ++i) q->update(kDt);
  gl->draw(root.get());
  EXPECT_TRUE(near(gl->at(100, 260), Color4B(0, 255, 0, 255), 40)) << str(gl->at(100, 260));
}

TEST_F(ParticleRender, PlistFileIsReadAndBadKeysAreLoggedByName) {
  std::string path = gl->tempDir() + "/burst.plist";
  {
    // The inner block closes the stream, so the file is completely written before it is read.
    std::ofstream f(path);
    // Every value here can be used except startSize, whose text is not a number. The start radius
    // sits in the dictionary of its mode, the rest at the top level.
    f << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>mode</key><string>radial</string>
  <key>capacity</key><integer>7</integer>
  <key>duration</key><real>0.5</real>
  <key>rate</key><real>30</real>
  <key>lifetime</key><real>3</real>
  <key>angle</key><real>180</real>
  <key>startSize</key><string>huge</string>
  <key>startColor</key><array><real>0</real><real>1</real><real>0</real><real>1</real></array>
  <key>endColor</key><array><real>0</real><real>1</real><real>0</real><real>1</real></array>
  <key>positionType</key><string>relative</string>
  <key>radial</key><dict><key>startRadius</key><real>30</real></dict>
</dict></plist>)";
  }
  std::vector<std::string> lines;
  LogSink old =
      setLogSink([&](LogLevel, const std::string&, const std::string& t) { lines.push_back(t); });
  RefPtr<ParticleSystem> p = ParticleSystem::create(path);
  RefPtr<ParticleSystem> missing = ParticleSystem::create(gl->tempDir() + "/none.plist");
  // Put back before the first ASSERT: a failing one returns from the test, and the sink that holds
  // a reference to lines would outlive it.
  setLogSink(old);
  ASSERT_TRUE(p);
  EXPECT_FALSE(missing);
  const ParticleConfig& c = p->getConfig();
  EXPECT_EQ(c.mode, EmitterMode::Radial);
  EXPECT_EQ(c.capacity, 7);
  EXPECT_FLOAT_EQ(c.emissionRate, 30);
  EXPECT_EQ(c.positionType, ParticlePositionType::Relative);
  EXPECT_FLOAT_EQ(c.startRadius, 30);
  EXPECT_FLOAT_EQ(c.startSize, ParticleConfig().startSize);  // bad value: default kept
  bool namedKey = false, namedFile = false;
  for (const std::string& l : lines) {
    // Key and file name must stand in the same message, so that whoever reads the log knows where
    // to look.
    namedKey |=
        l.find("startSize") != std::string::npos && l.find("burst.plist") != std::string::npos;
    namedFile |= l.find("none.plist") != std::string::npos;
  }
  EXPECT_TRUE(namedKey);
  EXPECT_TRUE(namedFile);

  // 0.5 s at 30 a second: 15 wanted, the capacity holds 7; they circle at radius 30.
  for (int i = 0; i < 90; ++i) p->update(kDt);
  EXPECT_EQ(p->getParticleCount(), 7u);
  // The system is moved after its particles were born. Their position type is relative, so they
  // come along and show at angle 180 and radius 30 from the new place: (130, 300).
  p->setPosition(160, 300);
  root->addChild(p.get());
  gl->draw(root.get());
  EXPECT_TRUE(near(gl->at(130, 300), Color4B(0, 255, 0, 255), 40)) << str(gl->at(130, 300));
}

// Bursts of one file share its read: one burst's changes stay its own, a changed file is read
// again, and a burst made after one dropped with live particles starts with none of them.
TEST_F(ParticleRender, BurstsOfOneFileShareItsReadButNotEachOthersChanges) {
  const std::string path = gl->tempDir() + "/shared.plist";
  // The stream closes when the lambda returns, so each create sees a finished file. Both rates
  // written here have two digits, so the file keeps its length and a change cannot be told by
  // size.
  auto write = [&](int rate) {
    std::ofstream f(path);
    f << "<plist version=\"1.0\"><dict><key>rate</key><real>" << rate
      << "</real><key>capacity</key><integer>40</integer><key>lifetime</key><real>2</real>"
         "<key>startColor</key><array><real>1</real><real>0</real><real>0</real><real>1</real>"
         "</array></dict></plist>";
  };
  write(20);
  RefPtr<ParticleSystem> a = ParticleSystem::create(path);
  ASSERT_TRUE(a);
  // Changes a before b is made from the same file. If both shared one config instead of just the
  // read, b would show rate 5, green and capacity 3.
  a->setEmissionRate(5);
  a->setStartColor(Color4F(0, 1, 0, 1));
  a->setCapacity(3);
  RefPtr<ParticleSystem> b = ParticleSystem::create(path);
  ASSERT_TRUE(b);
  EXPECT_FLOAT_EQ(b->getEmissionRate(), 20);
  EXPECT_FLOAT_EQ(b->getStartColor().g, 0);
  EXPECT_EQ(b->getConfig().capacity, 40);
  EXPECT_FLOAT_EQ(a->getEmissionRate(), 5);
  EXPECT_EQ(a->getConfig().capacity, 3);
  // A fixed seed makes this run repeatable, so it can be compared below with a burst made after
  // this one is dropped.
  b->setSeed(5);
  const std::vector<size_t> first = counts(b.get(), 30);
  EXPECT_EQ(first.back(), 10u);  // half a second at 20 a second
  // 5 a second for one second wants 5 particles; the capacity of 3 set from code holds them at 3.
  EXPECT_EQ(counts(a.get(), 60).back(), 3u);

  // Dropped with its particles alive; the next burst must not start with them.
  b = nullptr;
  a = nullptr;
  // The pool may still hold references after both pointers are cleared. Draining it lets the
  // bursts go, b with its ten particles alive.
  AutoreleasePool::instance().drain();
  RefPtr<ParticleSystem> again = ParticleSystem::create(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->getParticleCount(), 0u);
  again->setSeed(5);
  // Same file, same seed, same sequence. Particles left over from b would raise the counts from
  // the first frame on.
  EXPECT_EQ(counts(again.get(), 30), first);

  write(60);
  RefPtr<ParticleSystem> changed = ParticleSystem::create(path);
  ASSERT_TRUE(changed);
  EXPECT_FLOAT_EQ(changed->getEmissionRate(), 60);
  // A system already made keeps the values it was made with; a changed file reaches only systems
  // created afterwards.
  EXPECT_FLOAT_EQ(again->getEmissionRate(), 20);
}

TEST_F(ParticleRender, TextureNamedByTheFileOrTheSoftDot) {
  // A solid blue square fills the particle to its corners, while the round dot leaves them empty,
  // so one corner pixel tells which texture was used.
  std::string square =
      gl->writePng("square.png", 32, 32, [](int, int) { return Color4B(0, 0, 255, 255); });
  struct Case {
    const char* what;
    std::string texture;
    Color4B nearCorner;  // just inside a corner of the 20-point particle
  };
  const Case cases[] = {
      {"no texture: the soft round dot leaves the corners empty", "", Color4B(0, 0, 0, 255)},
      {"named texture", square, Color4B(0, 0, 255, 255)},
      {"missing texture falls back to the dot", gl->tempDir() + "/none.png", Color4B(0, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    root->removeAllChildren();
    // Goes through a dictionary, as a file's content does, so the texture key is read along the
    // same path.
    ValueMap dict;
    dict["capacity"] = 1;
    dict["rate"] = 100;
    dict["lifetime"] = 10;
    dict["startSize"] = 20;
    dict["startColor"] = ValueVector{1, 1, 1, 1};
    dict["endColor"] = ValueVector{1, 1, 1, 1};
    ValueMap gravity;
    // The speed belongs to the gravity dictionary. At 0 the particle stays on the emitter, where
    // the probes expect it.
    gravity["speed"] = 0;
    dict["gravity"] = gravity;
    if (!c.texture.empty()) dict["texture"] = c.texture;
    ParticleSystem* p = ParticleSystem::createWithDictionary(dict, "test");
    p->setPosition(160, 300);
    root->addChild(p);
    p->update(kDt);
    ASSERT_EQ(p->getParticleCount(), 1u);
    gl->draw(root.get());
    Color4B centre = gl->at(160, 300);
    // The sum of the channels fits both textures: blue alone gives 255 and the white dot gives
    // more.
    EXPECT_GT(centre.r + centre.g + centre.b, 200) << c.what << " " << str(centre);
    // The particle reaches 10 points to each side. 8.5 on both axes is inside that square but 12
    // points from the centre, beyond a circle of radius 10.
    Vec2 corner(160 + 8.5f, 300 + 8.5f);
    EXPECT_TRUE(near(gl->at(corner), c.nearCorner, 12)) << c.what << " " << str(gl->at(corner));
  }
}

TEST_F(ParticleRender, VariancesSpreadTheParticlesOverTheirRange) {
  const std::string square =
      gl->writePng("white.png", 8, 8, [](int, int) { return Color4B(255, 255, 255, 255); });
  // Many 4-point squares, all born on the first frame, never dying; probed a second later.
  auto many = [&] {
    // 100000 a second wants over 1600 births in the first update, so the capacity of 300 is filled
    // at once, and a life of 100 s keeps every particle to the end.
    ParticleConfig c = steady(100000, 100, 300, -1);
    c.speed = 0;
    c.startSize = 4;
    c.texture = square;
    return c;
  };
  struct Case {
    const char* what;
    ParticleConfig config;
    std::vector<Vec2> lit, dark;  // offsets from the emitter
  };
  auto polar = [](float degrees, float r) {
    return Vec2(std::cos(degToRad(degrees)) * r, std::sin(degToRad(degrees)) * r);
  };
  // After one second all particles are 60 points away, on the upper half circle. 300 squares of 4
  // points share an arc of about 188 points, so the lit probes are covered. The dark ones lie
  // below the arc, or inside it at 30.
  ParticleConfig angle = many();
  angle.speed = 60;
  angle.angleVar = 90;  // 0 to 180 degrees
  // On the x axis the particles end between 30 and 90. Their squares reach 2 points further, from
  // 28 to 92, so 24 and 96 are dark, as is a point 6 above the line.
  ParticleConfig speed = many();
  speed.angle = 0;
  speed.speed = 60;
  speed.speedVar = 30;  // 30 to 90 points a second
  // Starting places vary by 40 to either side and the squares add 2, so the line ends at 42: 37 is
  // lit and 45 dark.
  ParticleConfig spread = many();
  spread.positionVar = Vec2(40, 0);
  // One particle shrinks from 20 to 4 points in 2 s. After one second it is 12 across and reaches
  // 6 from its centre, so (5, 5) is lit and 7 along either axis is dark.
  ParticleConfig sizes = single();
  sizes.texture = square;
  sizes.startSize = 20;
  sizes.endSize = 4;
  sizes.life = 2;  // 12 points across half way
  sizes.startColor = sizes.endColor = Color4F(1, 1, 1, 1);
  const Case cases[] = {
      {"angle var",
       angle,
       {polar(8, 60), polar(90, 60), polar(172, 60)},
       {polar(270, 60), polar(-20, 60), polar(90, 30)}},
      {"speed var", speed, {{33, 0}, {60, 0}, {87, 0}}, {{24, 0}, {96, 0}, {60, 6}}},
      {"spread", spread, {{-37, 0}, {0, 0}, {37, 0}}, {{-45, 0}, {45, 0}, {0, 5}}},
      {"start to end size", sizes, {{5, 5}, {-5, -5}}, {{7, 0}, {0, -7}}},
  };
  const Vec2 emitter(160, 300);
  for (const Case& c : cases) {
    root->removeAllChildren();
    ParticleSystem* p = ParticleSystem::createWithConfig(c.config);
    p->setPosition(emitter);
    root->addChild(p);
    for (int i = 0; i < 61; ++i) p->update(kDt);
    gl->draw(root.get());
    for (Vec2 o : c.lit)
      EXPECT_TRUE(near(gl->at(emitter + o), Color4B(255, 255, 255, 255), 8))
          << c.what << " lit at " << o.x << "," << o.y << " " << str(gl->at(emitter + o));
    for (Vec2 o : c.dark)
      EXPECT_TRUE(near(gl->at(emitter + o), Color4B(0, 0, 0, 255), 8))
          << c.what << " dark at " << o.x << "," << o.y << " " << str(gl->at(emitter + o));
  }

  // Colour variance: each particle draws its own red, the other channels stay.
  root->removeAllChildren();
  // 40 particles spread over 280 points leave gaps between them. Red varies from 0 to 1 around 0.5
  // while green has no variance and stays at 128, so green can mark where a particle is.
  ParticleConfig colours = many();
  colours.capacity = 40;
  colours.positionVar = Vec2(140, 0);
  colours.startColor = colours.endColor = Color4F(0.5f, 0.5f, 0, 1);
  colours.startColorVar = colours.endColorVar = Color4F(0.5f, 0, 0, 0);
  ParticleSystem* p = ParticleSystem::createWithConfig(colours);
  p->setPosition(emitter);
  root->addChild(p);
  p->update(kDt);
  gl->draw(root.get());
  int lowest = 255, highest = 0, seen = 0;
  // Half a point is one pixel at scale 2, so the scan reads each pixel of the line once.
  for (float x = -140; x <= 140; x += 0.5f) {
    Color4B px = gl->at(emitter + Vec2(x, 0));
    if (px.g < 120) continue;  // between particles
    ++seen;
    EXPECT_NEAR(px.g, 128, 3) << x;
    EXPECT_EQ(px.b, 0) << x;
    lowest = std::min<int>(lowest, px.r);
    highest = std::max<int>(highest, px.r);
  }
  // Without this the loop could skip every pixel as a gap, and the checks inside it would pass
  // unused.
  EXPECT_GT(seen, 20);
  // Particles sharing a single red would give a difference near 0; separate draws spread over much
  // of 0..255.
  EXPECT_GT(highest - lowest, 120) << lowest << ".." << highest;
}

TEST(ParticleFile, EveryDocumentedKeyReachesItsParameter) {
  // One table both fills the dictionary and checks the result, so a new number key needs one row.
  // The getter is a plain function pointer, which a lambda can become only if it captures nothing.
  struct Key {
    const char* section;  // "" for the root dictionary
    const char* key;
    float value;
    float (*get)(const ParticleConfig&);
  };
  // Key and field names differ in places: rate goes to emissionRate, lifetime to life, spin to
  // rotatePerSecond. The values also differ from the defaults checked further down, so a key that
  // is not read cannot pass by chance there.
  const Key keys[] = {
      {"", "capacity", 33, [](const ParticleConfig& c) { return float(c.capacity); }},
      {"", "duration", 2.5f, [](const ParticleConfig& c) { return c.duration; }},
      {"", "rate", 17, [](const ParticleConfig& c) { return c.emissionRate; }},
      {"", "lifetime", 1.5f, [](const ParticleConfig& c) { return c.life; }},
      {"", "lifetimeVar", 0.25f, [](const ParticleConfig& c) { return c.lifeVar; }},
      {"", "angle", 45, [](const ParticleConfig& c) { return c.angle; }},
      {"", "angleVar", 12, [](const ParticleConfig& c) { return c.angleVar; }},
      {"", "startSize", 9, [](const ParticleConfig& c) { return c.startSize; }},
      {"", "startSizeVar", 3, [](const ParticleConfig& c) { return c.startSizeVar; }},
      {"", "endSize", 5, [](const ParticleConfig& c) { return c.endSize; }},
      {"", "endSizeVar", 1, [](const ParticleConfig& c) { return c.endSizeVar; }},
      {"", "startSpin", 30, [](const ParticleConfig& c) { return c.startSpin; }},
      {"", "startSpinVar", 6, [](const ParticleConfig& c) { return c.startSpinVar; }},
      {"", "endSpin", 90, [](const ParticleConfig& c) { return c.endSpin; }},
      {"", "endSpinVar", 7, [](const ParticleConfig& c) { return c.endSpinVar; }},
      {"gravity", "speed", 70, [](const ParticleConfig& c) { return c.speed; }},
      {"gravity", "speedVar", 8, [](const ParticleConfig& c) { return c.speedVar; }},
      {"gravity", "radialAccel", -4, [](const ParticleConfig& c) { return c.radialAccel; }},
      {"gravity", "radialAccelVar", 2, [](const ParticleConfig& c) { return c.radialAccelVar; }},
      {"gravity", "tangentialAccel", 11, [](const ParticleConfig& c) { return c.tangentialAccel; }},
      {"gravity", "tangentialAccelVar", 4,
       [](const ParticleConfig& c) { return c.tangentialAccelVar; }},
      {"radial", "startRadius", 40, [](const ParticleConfig& c) { return c.startRadius; }},
      {"radial", "startRadiusVar", 5, [](const ParticleConfig& c) { return c.startRadiusVar; }},
      {"radial", "endRadius", 10, [](const ParticleConfig& c) { return c.endRadius; }},
      {"radial", "endRadiusVar", 3, [](const ParticleConfig& c) { return c.endRadiusVar; }},
      {"radial", "spin", 120, [](const ParticleConfig& c) { return c.rotatePerSecond; }},
      {"radial", "spinVar", 9, [](const ParticleConfig& c) { return c.rotatePerSecondVar; }},
  };
  ValueMap root, gravity, radial;
  for (const Key& k : keys) {
    ValueMap& in = std::string(k.section) == "gravity"  ? gravity
                   : std::string(k.section) == "radial" ? radial
                                                        : root;
    in[k.key] = k.value;
  }
  // The section maps go in once they are filled; what is added to gravity later goes through
  // root's own entry.
  root["gravity"] = gravity;
  root["radial"] = radial;
  // The mode is radial, yet the gravity values are checked as well: both dictionaries are read
  // whichever mode is chosen.
  root["mode"] = "radial";
  root["positionType"] = "relative";
  root["texture"] = "spark.png";
  root["additive"] = true;
  // A point can be given as text in braces or as an array of two numbers; source and force use the
  // first form, spread the second.
  root["source"] = "{3,4}";
  root["spread"] = ValueVector{5, 6};
  root["startColor"] = ValueVector{0.1, 0.2, 0.3, 0.4};
  root["startColorVar"] = ValueVector{0.5, 0.6, 0.7, 0.8};
  root["endColor"] = ValueVector{0.9, 0.8, 0.7, 0.6};
  root["endColorVar"] = ValueVector{0.05, 0.04, 0.03, 0.02};
  root["gravity"].asValueMap()["force"] = "{-7,8}";

  std::vector<std::string> logged;
  LogSink old =
      setLogSink([&](LogLevel, const std::string&, const std::string& t) { logged.push_back(t); });
  RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(root, "all.plist");
  setLogSink(old);
  ASSERT_TRUE(p);
  // No message means that every key above is known and every value accepted. front() is evaluated
  // only when the check fails, so the empty list is not touched.
  EXPECT_TRUE(logged.empty()) << logged.front();
  const ParticleConfig& c = p->getConfig();
  for (const Key& k : keys) EXPECT_FLOAT_EQ(k.get(c), k.value) << k.section << "." << k.key;
  EXPECT_EQ(c.mode, EmitterMode::Radial);
  EXPECT_EQ(c.positionType, ParticlePositionType::Relative);
  EXPECT_EQ(c.texture, "spark.png");
  EXPECT_TRUE(p->getBlendFunc() == BlendFunc::ADDITIVE);
  EXPECT_EQ(c.sourcePosition, Vec2(3, 4));
  EXPECT_EQ(c.positionVar, Vec2(5, 6));
  EXPECT_EQ(c.gravity, Vec2(-7, 8));
  const struct {
    Color4F got, want;
  } colours[] = {{c.startColor, {0.1f, 0.2f, 0.3f, 0.4f}},
                 {c.startColorVar, {0.5f, 0.6f, 0.7f, 0.8f}},
                 {c.endColor, {0.9f, 0.8f, 0.7f, 0.6f}},
                 {c.endColorVar, {0.05f, 0.04f, 0.03f, 0.02f}}};
  for (const auto& col : colours) {
    EXPECT_FLOAT_EQ(col.got.r, col.want.r);
    EXPECT_FLOAT_EQ(col.got.g, col.want.g);
    EXPECT_FLOAT_EQ(col.got.b, col.want.b);
    EXPECT_FLOAT_EQ(col.got.a, col.want.a);
  }

  // Left out: the documented defaults.
  RefPtr<ParticleSystem> bare = ParticleSystem::createWithDictionary(ValueMap(), "bare.plist");
  // The rate has no fixed default but follows from two others, so changing the default capacity or
  // lifetime changes it as well.
  const ParticleConfig& d = bare->getConfig();
  EXPECT_EQ(d.mode, EmitterMode::Gravity);
  EXPECT_EQ(d.capacity, 100);
  EXPECT_FLOAT_EQ(d.duration, -1);
  EXPECT_FLOAT_EQ(d.emissionRate, 100);  // capacity / lifetime
  EXPECT_FLOAT_EQ(d.angle, 90);
  EXPECT_FLOAT_EQ(d.startSize, 8);
  EXPECT_FLOAT_EQ(d.endSize, -1);
  EXPECT_FLOAT_EQ(d.speed, 50);
  EXPECT_FLOAT_EQ(d.endRadius, -1);
  EXPECT_FLOAT_EQ(d.endColor.a, 0);
  EXPECT_EQ(d.positionType, ParticlePositionType::Free);
  EXPECT_TRUE(bare->getBlendFunc() == BlendFunc::ALPHA_PREMULTIPLIED);

  // Misspelt keys are named in the log, in the root and in either mode's dictionary.
  ValueMap typos = root;
  // The misspelt keys are added to a dictionary that just loaded without a message, so exactly
  // three lines are expected, one for each.
  typos["startColour"] = ValueVector{1, 0, 0, 1};
  typos["gravity"].asValueMap()["sped"] = 3;
  typos["radial"].asValueMap()["endRadious"] = 3;
  logged.clear();
  old =
      setLogSink([&](LogLevel, const std::string&, const std::string& t) { logged.push_back(t); });
  RefPtr<ParticleSystem> typo = ParticleSystem::createWithDictionary(typos, "typo.plist");
  setLogSink(old);
  ASSERT_TRUE(typo);
  ASSERT_EQ(logged.size(), 3u);
  // A key inside a section is logged with the section's name and a dot in front, so the same slip
  // in gravity and in radial can be told apart.
  for (const char* key : {"\"startColour\"", "\"gravity.sped\"", "\"radial.endRadious\""}) {
    bool named = false;
    for (const std::string& l : logged)
      named |= l.find(key) != std::string::npos && l.find("typo.plist") != std::string::npos;
    EXPECT_TRUE(named) << key;
  }
  // The misspelt colour does not touch the real one, which keeps the 0.1 from the dictionary.
  EXPECT_FLOAT_EQ(typo->getConfig().startColor.r, 0.1f);
  AutoreleasePool::instance().drain();
}

// A capacity from a file goes through one checked conversion: clamped to 0..kMaxCapacity, and
// a value that is not a finite number keeps the default; each is logged with the key.
TEST(ParticleFile, CapacityIsClampedOrRefusedAndLogged) {
  const int most = ParticleSystem::kMaxCapacity;
  const int def = ParticleConfig().capacity;
  // Text is converted like a number, so "40" gives 40 and "1e20" is clamped. A fraction is cut
  // off: 12.9 gives 12. Huge finite values go to the nearest bound, but infinity and NaN keep the
  // default, since clamping would turn a meaningless value into the largest system.
  struct Case {
    Value value;
    int want;
    const char* logged;  // null: nothing logged
  } cases[] = {
      {Value(150), 150, nullptr},
      {Value(12.9), 12, nullptr},
      {Value("40"), 40, nullptr},
      {Value(1e20), most, "more than 10000"},
      {Value("1e20"), most, "more than 10000"},
      {Value(int64_t(2000000000)), most, "more than 10000"},
      {Value(int64_t(30000000)), most, "more than 10000"},
      {Value(-3.7e18), 0, "negative"},
      {Value(-1), 0, "negative"},
      {Value(HUGE_VAL), def, "not a finite number"},
      {Value(-HUGE_VAL), def, "not a finite number"},
      {Value(std::nan("")), def, "not a finite number"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> logged;
    LogSink old = setLogSink(
        [&](LogLevel, const std::string&, const std::string& t) { logged.push_back(t); });
    // Reads the config without making a system, so the log holds nothing but the messages of the
    // conversion.
    ParticleConfig got = ParticleSystem::configFromDictionary({{"capacity", c.value}}, "cap.plist");
    // Restored before the ASSERT below, which returns on failure and would leave a sink pointing
    // at a dead vector.
    setLogSink(old);
    EXPECT_EQ(got.capacity, c.want) << c.value.describe();
    if (c.logged) {
      ASSERT_EQ(logged.size(), 1u) << c.value.describe();
      EXPECT_NE(logged[0].find("\"capacity\""), std::string::npos) << logged[0];
      EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
    } else {
      EXPECT_TRUE(logged.empty()) << logged.front();
    }
  }
}

// A huge capacity no longer reserves gigabytes: the system is made, fills to the bound and draws.
TEST(ParticleFile, HugeCapacityRunsWithinTheBound) {
  // Both values fit into an int, so the conversion to int does not stop them; the bound has to.
  for (int64_t capacity : {int64_t(2000000000), int64_t(30000000)}) {
    RefPtr<ParticleSystem> p = ParticleSystem::createWithDictionary(
        {{"capacity", Value(capacity)}, {"rate", Value(1e9)}, {"lifetime", Value(10)}}, "big");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getConfig().capacity, ParticleSystem::kMaxCapacity);
    // A rate of 1e9 wants over 16 million births in one frame. The count must stop at the bound,
    // and a lifetime of 10 s keeps it there over the three frames.
    for (int i = 0; i < 3; ++i) p->update(kDt);
    EXPECT_EQ(p->getParticleCount(), size_t(ParticleSystem::kMaxCapacity));
    // The setter keeps the same bound as the file, so neither way can get past it.
    p->setCapacity(2000000000);  // from code too
    EXPECT_EQ(p->getConfig().capacity, ParticleSystem::kMaxCapacity);
  }
  AutoreleasePool::instance().drain();
}

// A particle file's points are read as every other reader reads them; what is not one is logged
// by key and the default stays.
TEST(ParticleFile, PointsAreReadAsEveryReaderReadsThem) {
  // The texts and their expected results come from a shared table, so this reader is held to the
  // same forms as the others that use it.
  for (const PointText& c : kPointTexts) {
    std::vector<std::string> logged;
    LogSink old = setLogSink(
        [&](LogLevel, const std::string&, const std::string& t) { logged.push_back(t); });
    ParticleConfig got =
        ParticleSystem::configFromDictionary({{"source", Value(c.text)}}, "points.plist");
    setLogSink(old);
    EXPECT_EQ(got.sourcePosition, c.ok ? Vec2(c.x, c.y) : ParticleConfig().sourcePosition)
        << c.text;
    // One message for a text that is not a point and none for one that is, so a text is neither
    // dropped in silence nor reported twice.
    ASSERT_EQ(logged.size(), c.ok ? 0u : 1u) << c.text;
    if (!c.ok) {
      EXPECT_NE(logged[0].find("\"source\""), std::string::npos) << logged[0];
    }
  }
}

// Ring patterns: the entry text, where each ring stands in its pattern, its colour, the turn,
// and the ring picture names.
#include <set>

#include "DodgeGame.h"
#include "DodgeRings/DodgeRingsPatternText.h"
#include "base/PointTexts.h"

using namespace engine;

TEST(PatternText, PointsAreReadInOrderAndAnythingElseIsSkipped) {
  struct Case {
    const char* text;
    std::vector<Vec2> points;
  } cases[] = {
      {"{0,0}", {{0, 0}}},
      {"{160,160};{10,20}", {{160, 160}, {10, 20}}},
      {" {1.5, 2} ; ;\n{3,4};", {{1.5f, 2}, {3, 4}}},
      {"{1,2}x;{5,6}", {{5, 6}}},
      {"{1,2}};{7,8", {}},
      {"junk", {}},
      {"", {}},
      {"{nan,1};{1,inf}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DodgeRingsPatternText::points(c.text), c.points);
  }
  struct Place {
    Vec2 box, node;
  } places[] = {{{0, 0}, {0, 640}},
                {{160, 160}, {320, 320}},
                {{320, 320}, {640, 0}},
                {{80, 240}, {160, 160}}};
  for (const Place& p : places) EXPECT_EQ(DodgeRingsPatternText::nodePosition(p.box), p.node);
}

// A pattern's points are read as every other reader reads them.
TEST(PatternText, APieceIsReadAsEveryReaderReadsAPoint) {
  for (const PointText& c : kPointTexts) {
    const std::vector<Vec2> want = c.ok ? std::vector<Vec2>{Vec2(c.x, c.y)} : std::vector<Vec2>{};
    EXPECT_EQ(DodgeRingsPatternText::points(c.text), want) << c.text;
  }
}

TEST_F(DodgeGame, RingsStandAtTheirPointsInOneLightColourEachAndThePatternTurns) {
  start({"{0,0};{160,160};{320,0}"});
  for (const auto& pattern : game->getPatterns()) {
    ASSERT_EQ(pattern->getChildrenCount(), 3u);
    const Vec2 expected[] = {{0, 640}, {320, 320}, {640, 640}};
    for (size_t i = 0; i < 3; ++i) {
      Node* ring = pattern->getChildAt(i);
      EXPECT_EQ(ring->getPosition(), expected[i]);
      EXPECT_FLOAT_EQ(ring->getScale(), 0.4f);
      EXPECT_EQ(ring->getColor(), Color3B::WHITE);  // the root is not tinted
      ASSERT_GE(ring->getChildrenCount(), 1u);
      const Color3B colour = ring->getChildAt(0)->getColor();
      for (uint8_t channel : {colour.r, colour.g, colour.b}) {
        EXPECT_GE(channel, 150);
        EXPECT_LE(channel, 254);
      }
      for (Node* part : ring->getChildren()) EXPECT_EQ(part->getColor(), colour);
    }
  }
  // 15 to 25 degrees every 0.3 s, clockwise, each pattern its own pace.
  Node* pattern = game->getPatterns()[0].get();
  const float r0 = pattern->getRotation();
  stage->step(18);
  const float turned = pattern->getRotation() - r0;
  EXPECT_GE(turned, 15 - 0.01);
  EXPECT_LE(turned, 25 + 0.01);
  // The ring at the centre turns in place; the corner one swings round it.
  const Vec2 centre = pattern->convertToWorldSpace(pattern->getChildAt(1)->getPosition());
  EXPECT_NEAR(centre.x, pattern->getPositionX(), 0.01);
  EXPECT_NEAR(centre.y, pattern->getPositionY(), 0.01);
  const Vec2 corner = pattern->convertToWorldSpace(pattern->getChildAt(0)->getPosition());
  EXPECT_NEAR(corner.distance(pattern->getPosition()), 320 * 1.6f * std::sqrt(2.0f), 0.1);
}

TEST_F(DodgeGame, WithoutPatternsThePatternsStandEmptyAndTheRunGoesOn) {
  struct Case {
    bool fixture;
    std::vector<std::string> entries;
  } cases[] = {{true, {}}, {true, {"not a point"}}};
  for (const Case& c : cases) {
    start(c.entries, Platform::Android, "en", c.fixture);
    stage->step(10);
    ASSERT_EQ(game->getPatterns().size(), 7u);
    for (const auto& p : game->getPatterns()) EXPECT_EQ(p->getChildrenCount(), 0u);
    hold(100);
    EXPECT_FALSE(game->isDead());
    EXPECT_GT(game->getScore(), 0);
    EXPECT_TRUE(stage->loggedLine("ps.plist"));
  }
}

TEST_F(DodgeGame, RingPictureNamesComeFromTheFiftyOneAndAllArePublished) {
  start();
  std::set<std::string> all;
  for (int i = 1; i <= 29; ++i) all.insert("Tier1circle" + std::to_string(i) + "LR.png");
  for (int i = 1; i <= 12; ++i) all.insert("Tier2circle" + std::to_string(i) + "LR.png");
  all.insert("Tier2circle13.png");
  for (int i = 1; i <= 9; ++i) all.insert("Tier3circle" + std::to_string(i) + "LR.png");
  ASSERT_EQ(all.size(), 51u);
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string name = game->getRandomCircle();
    EXPECT_EQ(all.count(name), 1u) << name;
    seen.insert(name);
  }
  EXPECT_EQ(seen, all);
  for (const std::string& name : all) EXPECT_TRUE(FileSystem::instance().exists(name)) << name;
}

TEST_F(DodgeGame, ThePublishedPatternsLeaveTheDotClearAtTheStart) {
  // Every published pattern, however it is turned: no ring reaches the dot before the run has
  // scrolled, and no ring stands on the pattern's axis, which passes right through the dot.
  start({}, Platform::Android, "en", false);
  ASSERT_FALSE(game->getPatternList().empty());
  for (const Value& entry : game->getPatternList()) {
    SCOPED_TRACE(entry.asString());
    const auto points = DodgeRingsPatternText::points(entry.asString());
    EXPECT_FALSE(points.empty());
    for (const Vec2& p : points) {
      const float radius = p.distance(Vec2(160, 160)) * 2 * 1.6f;  // px from the pattern's centre
      EXPECT_GT(radius, DodgeRings::kContactDistance);
      EXPECT_LT(radius, 568 + 100 - (284 - 100) - DodgeRings::kContactDistance);
    }
  }
}

/*
 * Pins the geometry types to worked values and runs parsePoint() over the rows of kPointTexts.
 * Edges belong to a rectangle for containsPoint() and for the inclusive overlap, while the strict
 * overlap needs shared area. Transforms are checked by mapping a point forward and, through
 * inverse(), back again.
 */
#include <gtest/gtest.h>

#include "base/PointTexts.h"
#include "engine/base/Math.h"

using namespace engine;

TEST(Rect, StrictAndInclusiveIntersection) {
  struct Case {
    Rect a, b;
    bool strict, inclusive;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, true, true},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, false, true},   // shared edge
      {{0, 0, 10, 10}, {10, 10, 5, 5}, false, true},  // shared corner
      {{0, 0, 10, 10}, {11, 0, 5, 5}, false, false},
      {{0, 0, 10, 10}, {2, 2, 1, 1}, true, true},  // inside
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.a.intersectsRect(c.b), c.strict);
    EXPECT_EQ(c.b.intersectsRect(c.a), c.strict);
    EXPECT_EQ(c.a.intersectsRectInclusive(c.b), c.inclusive);
  }
}

TEST(Rect, ContainsUnionIntersection) {
  Rect r(0, 0, 10, 20);
  EXPECT_TRUE(r.containsPoint({10, 20}));
  EXPECT_TRUE(r.containsPoint({0, 0}));
  EXPECT_FALSE(r.containsPoint({10.01f, 5}));
  // The union spans x from -5 to the farther right edge, 10, so it is 15 wide; y runs from 0 to 5
  // + 30, so it is 35 high.
  EXPECT_EQ(r.unionWithRect({-5, 5, 2, 30}), Rect(-5, 0, 15, 35));
  EXPECT_EQ(r.intersection({5, 5, 20, 5}), Rect(5, 5, 5, 5));
  EXPECT_EQ(r.intersection({50, 50, 1, 1}), Rect::ZERO);
}

TEST(AffineTransform, ClockwiseRotationScaleAndInverse) {
  // A node rotated 90 degrees clockwise maps its +x axis onto -y.
  auto t = AffineTransform::IDENTITY.rotatedClockwise(90);
  Vec2 p = t.apply({1, 0});
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, -1, 1e-6);
  // The scale reaches the point first: (1, 1) becomes (2, -1), then moves to (12, 4).
  auto m = AffineTransform::IDENTITY.translated(10, 5).scaled(2, -1);
  Vec2 q = m.apply({1, 1});
  EXPECT_FLOAT_EQ(q.x, 12);
  EXPECT_FLOAT_EQ(q.y, 4);
  Vec2 back = m.inverse().apply(q);
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 1, 1e-5);
  Rect box = AffineTransform::IDENTITY.rotatedClockwise(45).applyToRect({0, 0, 2, 2});
  EXPECT_NEAR(box.size.width, 2 * std::sqrt(2.0f), 1e-5);
}

TEST(ParsePoint, ReadsBracedFinitePointsAndNothingElse) {
  for (const PointText& c : kPointTexts) {
    // A start value that no row yields shows that refused text leaves the output untouched.
    Vec2 p(-7, -7);
    EXPECT_EQ(parsePoint(c.text, p), c.ok) << c.text;
    EXPECT_EQ(p, c.ok ? Vec2(c.x, c.y) : Vec2(-7, -7)) << c.text;
  }
  // A NUL is not white space, wherever sscanf stops.
  Vec2 p;
  // The explicit length keeps the NUL; without it the string would end there and read as a good
  // point.
  EXPECT_FALSE(parsePoint(std::string("{1,2}\0", 6), p));
  EXPECT_FALSE(parsePoint(std::string("{1,2\0}", 6), p));
}

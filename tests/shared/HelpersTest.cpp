// Geometry, text, random and node-tree helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SharedTestSupport.h"
#include "engine/action/Actions.h"
#include "engine/device/Device.h"
#include "engine/scene/Scene.h"

using engine::Point;

namespace {

// Straight up is 0 and clockwise is positive, but the range is not symmetric: left is -90 and down
// is 180, so down-left comes out as 225 and not -135. Code that compares two such angles must
// allow for the jump of 360 at the left.
TEST(Angles, NodeAngleFromStraightUpClockwise) {
  struct Case {
    Point from, to;
    float degrees;
  };
  const Case cases[] = {
      {{0, 0}, {0, 5}, 0},     {{0, 0}, {5, 0}, 90}, {{0, 0}, {-5, 0}, -90},
      {{0, 0}, {0, -5}, 180},  {{1, 1}, {4, 4}, 45}, {{10, 10}, {5, 15}, -45},
      {{0, 0}, {-5, -5}, 225},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(QMHelper::angleWithStartAndDestinationPoints(c.from, c.to), c.degrees, 1e-4)
        << c.to.x << "," << c.to.y;
  }
  // PointToDegreeA uses the other convention, counter-clockwise from the positive x axis: left is
  // 180 and down is -90.
  EXPECT_NEAR(QMHelper::PointToDegreeA(Point(-1, 0)), 180, 1e-4);
  EXPECT_NEAR(QMHelper::PointToDegreeA(Point(0, -2)), -90, 1e-4);
}

TEST(Angles, WorldRotationAddsTheAncestors) {
  // The root has no parent to keep it, so a RefPtr holds it for the length of the test.
  engine::RefPtr<engine::Node> root = engine::Node::create();
  engine::Node* mid = engine::Node::create();
  engine::Node* leaf = engine::Node::create();
  root->addChild(mid);
  mid->addChild(leaf);
  root->setRotation(30);
  mid->setRotation(-50);
  leaf->setRotation(100);
  // The node's own rotation counts too: 30 - 50 + 100 = 80.
  EXPECT_FLOAT_EQ(QMHelper::getWorldRotation(leaf), 80);
  EXPECT_FLOAT_EQ(QMHelper::getWorldRotation(root.get()), 30);
  // No stage runs in this test, so the pool that holds the created nodes is emptied by hand.
  engine::AutoreleasePool::instance().drain();
}

TEST(CircleGeometry, CrossoverPointsOnTheLineThroughTheCentre) {
  struct Case {
    Point p;
    float x, y, r;
    Point first, second;
  };
  // The line from p through the centre cuts the circle twice. From (0, 0) through (100, 0) with
  // radius 50 that is x = 100 + 50 and 100 - 50. In these rows the point with the larger x comes
  // first, or the upper one when the line is vertical, wherever p lies: (100, 10) is inside its
  // circle and still gets (100, 50) first.
  const Case cases[] = {
      {{0, 0}, 100, 0, 50, {150, 0}, {50, 0}},
      {{0, 0}, 10, 10, std::sqrt(2.0f) * 5, {15, 15}, {5, 5}},
      {{0, 20}, 10, 10, std::sqrt(2.0f) * 10, {20, 0}, {0, 20}},
      // Straight above or below the centre: the points above and below it.
      {{100, 10}, 100, 0, 50, {100, 50}, {100, -50}},
      {{100, -80}, 100, 0, 30, {100, 30}, {100, -30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x);
    std::vector<Point> pts = QMHelper::crossover_point(c.p, c.x, c.y, c.r);
    // Fatal, because the checks below index both points.
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[0].x, c.first.x, 1e-3);
    EXPECT_NEAR(pts[0].y, c.first.y, 1e-3);
    EXPECT_NEAR(pts[1].x, c.second.x, 1e-3);
    EXPECT_NEAR(pts[1].y, c.second.y, 1e-3);
    // Checks the result apart from the table: both points must lie one radius from the centre.
    for (const Point& q : pts) EXPECT_NEAR(std::hypot(q.x - c.x, q.y - c.y), c.r, 1e-3);
  }
}

TEST(CircleGeometry, GetPointOnlyWhenTheCrossingIsExact) {
  struct Case {
    const char* what;
    float cx, cy, r, x1, y1, x2, y2;
    Point result;
  };
  // Of two crossings, the one with the larger x is given. For the offset circle the line y = 24 is
  // 4 above the centre, so the half chord is sqrt(25 - 16) = 3, the crossings are x = 7 and x =
  // 13, and 13 is returned. A result of (0, 0) means no answer, both for a miss and for a radius
  // such as 2.5, whose square is 6.25.
  const Case cases[] = {
      {"horizontal chord", 0, 0, 5, -10, 0, 10, 0, {5, 0}},
      {"offset circle", 10, 20, 5, 0, 24, 30, 24, {13, 24}},
      {"the line misses", 0, 0, 5, -10, 10, 10, 10, {0, 0}},
      {"radius whose square is not whole", 0, 0, 2.5f, -10, 0, 10, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Point p = QMHelper::GetPoint(c.cx, c.cy, c.r, c.x1, c.y1, c.x2, c.y2);
    EXPECT_NEAR(p.x, c.result.x, 1e-4);
    EXPECT_NEAR(p.y, c.result.y, 1e-4);
  }
}

TEST(Polygons, PointsInPolygon) {
  // Polygons are passed closed, with the first corner repeated at the end. The result is 1 inside,
  // 2 on an edge and 0 outside, so a caller that treats it as a plain bool counts the border as
  // inside.
  const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  struct Case {
    Point p;
    int result;
  };
  const Case cases[] = {
      {{5, 5}, 1},  {{0, 5}, 2},  {{10, 5}, 2}, {{5, 10}, 2},      {{15, 5}, 0},
      {{-1, 5}, 0}, {{5, 11}, 0}, {{5, -1}, 0}, {{9.9f, 0.1f}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QMHelper::pointsInPolygon(square, c.p), c.result) << c.p.x << "," << c.p.y;
  }
  const std::vector<Point> triangle = {{0, 0}, {20, 0}, {10, 20}, {0, 0}};
  EXPECT_EQ(QMHelper::pointsInPolygon(triangle, Point(10, 5)), 1);
  // This point is within the triangle's bounding box but outside its slanted side, which is at x =
  // 7.5 when y is 15.
  EXPECT_EQ(QMHelper::pointsInPolygon(triangle, Point(2, 15)), 0);
  EXPECT_EQ(QMHelper::pointsInPolygon({}, Point(0, 0)), 0);
  // Too few corners give 0, even when the point is the only corner.
  EXPECT_EQ(QMHelper::pointsInPolygon({{0, 0}}, Point(0, 0)), 0);
}

TEST(Polygons, Triangles) {
  const Point a(0, 0), b(10, 0), c(0, 10);
  // Tells the winding of the three corners, not whether a point is hit: swapping b and c turns the
  // answer round.
  EXPECT_TRUE(QMHelper::hitTrianglePoint(a, b, c));   // counter-clockwise
  EXPECT_FALSE(QMHelper::hitTrianglePoint(a, c, b));  // clockwise
  struct Case {
    Point p;
    bool inside;
  };
  // The long side is the line x + y = 10, so (4, 5) with a sum of 9 is inside and (6, 6) with 12
  // is outside.
  for (Case k : {Case{{2, 2}, true}, Case{{4, 5}, true}, Case{{6, 6}, false}, Case{{-1, 2}, false},
                 Case{{2, -1}, false}}) {
    EXPECT_EQ(QMHelper::hitPoint(a, b, c, k.p), k.inside) << k.p.x << "," << k.p.y;
    // Unlike hitTrianglePoint, hitPoint must give the same answer for both windings.
    EXPECT_EQ(QMHelper::hitPoint(a, c, b, k.p), k.inside) << "clockwise " << k.p.x;
  }
}

TEST(Text, SplitAndRemove) {
  struct Split {
    std::string text, delimiters;
    std::vector<std::string> pieces;
  };
  // Each character of the delimiter string separates by itself, and empty pieces are dropped at
  // the ends and between neighbours, so a piece's index does not tell its column. With no
  // delimiters the whole text is one piece.
  const Split splits[] = {
      {"", ",", {}},
      {",,,", ",", {}},
      {"a,b", ",", {"a", "b"}},
      {"a,,b", ",", {"a", "b"}},
      {",a;b,", ",;", {"a", "b"}},
      {"1 2  3", " ", {"1", "2", "3"}},
      {"abc", "", {"abc"}},
  };
  for (const Split& s : splits) {
    EXPECT_EQ(QMHelper::gosplit(s.text, s.delimiters), s.pieces) << "\"" << s.text << "\"";
  }
  EXPECT_EQ(RemoveChars("a-b_c-d", "-_"), "abcd");
  // The second argument is a set of characters, not a substring: braces and spaces go wherever
  // they stand and the comma stays.
  EXPECT_EQ(RemoveChars("{1, 2}", "{} "), "1,2");
  EXPECT_EQ(RemoveChars("", "x"), "");
  EXPECT_EQ(RemoveChars("keep", ""), "keep");
}

TEST(Random, StaysInsideItsBounds) {
  srand48(99);
  EXPECT_EQ(QMHelper::random(3, 3), 3.0f);
  for (int i = 0; i < 2000; ++i) {
    // The bounds are reversed on purpose. The first one can be returned and the second cannot,
    // whichever is larger, so random(10, 0) lies above 0 and up to 10.
    float v = QMHelper::random(10, 0);
    ASSERT_GT(v, 0.0f);
    ASSERT_LE(v, 10.0f);
    double r = QMHelper::random01();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  // An interval one float wide: rounding would land on b half the time.
  const float a = 1.0f, b = std::nextafter(1.0f, 2.0f);
  // No float lies between a and b, so with b excluded the only value left is a.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(QMHelper::random(a, b), a);
}

TEST(Random, IndicesStayBelowTheCount) {
  srand48(5);
  for (int count : {1, 2, 3, 7, 1000}) {
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
      int k = QMHelper::randomIndex(count);
      ASSERT_GE(k, 0);
      ASSERT_LT(k, count);
      seen.insert(k);
    }
    // With 3000 draws, each index of a small count has to turn up, which shows that the last one
    // is reachable. For 1000 that cannot be asked, as about 50 indices would be missed by chance.
    if (count <= 7) {
      EXPECT_EQ(seen.size(), static_cast<size_t>(count)) << count;
    }
  }
  // A count of 0 gives 0, which is no valid index into an empty list, so callers must check for
  // emptiness first.
  EXPECT_EQ(QMHelper::randomIndex(0), 0);
}

TEST(Random, DrawsFromTheCGenerator) {
  srand48(42);
  double first = QMHelper::random01();
  srand48(42);
  // lrand48 returns 0 to 2^31 - 1, so dividing by 2^31 keeps the result below 1. Equal values
  // after equal seeds also show that random01 takes one draw from the shared generator.
  EXPECT_EQ(first, static_cast<double>(lrand48()) / 2147483648.0);
}

TEST(Service, OneInstanceSeededOnce) {
  support::TestStage stage;
  QMHelper* first = QMHelper::getInstance();
  srand48(777);
  // Notes the first draw after a known seed and then seeds again. If the second getInstance seeded
  // or drew anything, the draw compared below would differ.
  long expected = lrand48();
  srand48(777);
  QMHelper* second = QMHelper::getInstance();
  EXPECT_EQ(first, second);
  EXPECT_EQ(lrand48(), expected);
  EXPECT_FALSE(first->getAllShipInfos().empty());
  EXPECT_EQ(static_cast<int>(first->getAllShipInfos()[0].price), 0);
  EXPECT_EQ(first->getSecondsPerHeart(), 600);
  EXPECT_FLOAT_EQ(first->getMaxHearts(), 5.0f);
}

TEST(Time, CurrentTimeIsWrappedMilliseconds) {
  support::TestStage stage;
  // Fractions of .25 and .5 are exact in a double, so the difference of 1.25 carries no rounding
  // from the clock values.
  stage.setClock(1767225600.25);
  double t0 = QMHelper::currentTime();
  stage.setClock(1767225601.5);
  EXPECT_NEAR(QMHelper::currentTime() - t0, 1.25, 1e-9);
  EXPECT_LT(t0, 4294967.296);  // 2^32 ms
  // 1767225600250 ms modulo 2^32.
  EXPECT_NEAR(t0, static_cast<double>(1767225600250ULL % 4294967296ULL) / 1000.0, 1e-9);
}

TEST(Time, WholeMillisecondClocksGiveTheirMilliseconds) {
  // A clock of whole milliseconds (as a host's --clock gives) is read to the millisecond, both by
  // currentTime and by the service's seed.
  struct Case {
    double clock;
    uint64_t millis;
  };
  // A double cannot hold a fraction such as .123 exactly, so cutting off the product with 1000
  // could land one millisecond short; the value has to be rounded. The two rows around 2^32 ms
  // check the last value before the wrap and the first after it.
  const Case cases[] = {
      {1767225600.123, 1767225600123ULL},
      {1767225600.999, 1767225600999ULL},
      {1767225600.001, 1767225600001ULL},
      {1767225601.7, 1767225601700ULL},
      {4294967.295, 4294967295ULL},
      {4294967.296, 4294967296ULL},  // wraps to 0
      {86400.5, 86400500ULL},
  };
  support::TestStage stage;
  QMHelper* helper = QMHelper::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.millis);
    stage.setClock(c.clock);
    const uint32_t wrapped = static_cast<uint32_t>(c.millis % 4294967296ULL);
    EXPECT_DOUBLE_EQ(QMHelper::currentTime(), wrapped / 1000.0);
    // init seeds with the same milliseconds, as a signed 32-bit value.
    ASSERT_TRUE(helper->init());
    // The seed cannot be read back, so the first draw after init is compared with the first draw
    // after the expected seed. It must be taken before srand48 runs again.
    long first = lrand48();
    // Wrapped values from 2^31 upward become negative here: 4294967295 seeds as -1.
    srand48(static_cast<long>(static_cast<int32_t>(wrapped)));
    EXPECT_EQ(first, lrand48());
  }
}

// Puts a root node under a running scene, so that actions started on the tree advance with the
// stage.
class NodeTrees : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Scene* scene = engine::Scene::create();
    stage.run(scene);
    root = engine::Node::create();
    scene->addChild(root);
  }
  engine::Node* add(engine::Node* parent, int tag) {
    engine::Node* n = engine::Node::create();
    n->setTag(tag);
    parent->addChild(n);
    return n;
  }
  support::TestStage stage;
  engine::Node* root = nullptr;
};

TEST_F(NodeTrees, TintStopsAtTheFirstNodeThatDoesNotMatch) {
  struct Case {
    const char* what;
    int rootTag, tag;
    bool root, child, grandchildUnderOther;
  };
  // The tag -100 matches any node. In the second row the grandchild has the wanted tag 4 but stays
  // white, because its parent has tag 5 and the walk does not go past a node that fails to match.
  const Case cases[] = {
      {"root does not match", 7, 4, false, false, false},
      {"matching subtree", 4, 4, true, true, false},
      {"any node", 7, -100, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same root serves all rows, so its children, actions, tag and colour are reset before
    // each one.
    root->removeAllChildren();
    root->stopAllActions();
    root->setTag(c.rootTag);
    root->setColor(engine::Color3B(255, 255, 255));
    engine::Node* child = add(root, 4);
    engine::Node* other = add(root, 5);
    engine::Node* grandchild = add(other, 4);
    QMHelper::tintAllChildWithTagToColor(root, c.tag, 0.5f, engine::Color3B(10, 20, 30));
    // Runs past the tint's 0.5 seconds, so the colours are compared at their final values.
    stage.advance(0.6);
    const engine::Color3B tinted(10, 20, 30), white(255, 255, 255);
    EXPECT_EQ(root->getColor() == tinted, c.root);
    EXPECT_EQ(child->getColor() == tinted, c.child);
    EXPECT_EQ(grandchild->getColor() == tinted, c.grandchildUnderOther);
    EXPECT_TRUE(other->getColor() == (c.tag == -100 ? tinted : white));
  }
}

TEST_F(NodeTrees, MarkTagsOnlyUntaggedNodesButWalksThroughTagged) {
  engine::Node* tagged = add(root, 9);
  engine::Node* below = add(tagged, engine::Node::kNoTag);
  engine::Node* plain = add(root, engine::Node::kNoTag);
  QMHelper::markAllChildToTag(root, 3);
  EXPECT_EQ(root->getTag(), 3);
  EXPECT_EQ(tagged->getTag(), 9);
  // The node above keeps its tag 9, yet its untagged child is marked. The tint walk would have
  // stopped there.
  EXPECT_EQ(below->getTag(), 3);
  EXPECT_EQ(plain->getTag(), 3);
}

TEST_F(NodeTrees, FadeOutAndStopReachEveryDescendant) {
  engine::Node* child = add(root, 1);
  engine::Node* grandchild = add(child, 2);
  // The two times add up to 0.75 seconds with a wait at the start, so nothing has changed at 0.2
  // and all nodes are clear at 0.8.
  QMHelper::fadeOutAllChild(root, 0.5f, 0.25f);
  stage.advance(0.2);
  for (engine::Node* n : {root, child, grandchild}) EXPECT_EQ(n->getOpacity(), 255);
  stage.advance(0.6);
  for (engine::Node* n : {root, child, grandchild}) EXPECT_EQ(n->getOpacity(), 0);

  for (engine::Node* n : {root, child, grandchild}) {
    n->setOpacity(255);
    n->runAction(engine::FadeOut::create(1.0f));
  }
  stage.step(10);
  QMHelper::stopAllChildActions(root);
  // The root's own action has to stop too, not only those of its descendants.
  for (engine::Node* n : {root, child, grandchild}) EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTrees, ScaleToSize) {
  shared_test::LogCapture log;
  engine::Node* empty = add(root, 1);
  // A node without a size gives nothing to divide by, so it is logged and keeps its scale.
  QMHelper::scaleToSize(empty, engine::Size(50, 50));
  EXPECT_TRUE(log.has("no size"));
  EXPECT_FLOAT_EQ(empty->getScaleX(), 1);
  EXPECT_FLOAT_EQ(empty->getScaleY(), 1);

  engine::Node* flat = add(root, 2);
  flat->setContentSize(engine::Size(10, 0));
  QMHelper::scaleToSize(flat, engine::Size(50, 50));
  // One zero side is enough to leave both scales alone, although x alone could have become 50 / 10
  // = 5.
  EXPECT_FLOAT_EQ(flat->getScaleX(), 1);

  engine::Node* box = add(root, 3);
  box->setContentSize(engine::Size(10, 20));
  QMHelper::scaleToSize(box, engine::Size(30, 10));
  // Each axis is scaled by itself, 30 / 10 = 3 and 10 / 20 = 0.5, so the node's proportions are
  // not kept.
  EXPECT_FLOAT_EQ(box->getScaleX(), 3);
  EXPECT_FLOAT_EQ(box->getScaleY(), 0.5f);
}

}  // namespace

// Geometry, children, running state, cascade and pausing of scene-graph nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/TestStage.h"

using namespace engine;
using support::TestStage;

namespace {

// Allowance for float rounding in the geometry checks; the points compared with it are at most a
// few hundred in size.
constexpr float kEps = 1e-4f;

void expectNear(const Vec2& got, const Vec2& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
}

// The table rows fill this by position, so the order of the fields is the format of the tables.
// Trailing fields may be left out and then mean unscaled, unturned and with the anchor in use.
struct Placement {
  Vec2 position;
  Vec2 anchor;
  Size size;
  float scaleX = 1, scaleY = 1;
  // In degrees, clockwise when positive.
  float rotation = 0;
  bool ignoreAnchor = false;
};

void place(Node* n, const Placement& p) {
  n->setContentSize(p.size);
  n->setAnchor(p.anchor);
  n->setPosition(p.position);
  n->setScale(p.scaleX, p.scaleY);
  n->setRotation(p.rotation);
  n->setIgnoreAnchorForPosition(p.ignoreAnchor);
}

// The sine and cosine of 45 degrees, about 0.7071.
const float kHalfRoot2 = std::sqrt(2.0f) / 2;

}  // namespace

// Nodes made without a stage are autoreleased; drain the pool as a frame would.
class NodeTransform : public ::testing::Test {
 protected:
  void TearDown() override { AutoreleasePool::instance().drain(); }
};
class NodeChildren : public NodeTransform {};

// A child (anchor at its centre, 4 x 2) under a transformed parent: a point given relative to the
// child's anchor lands where the parent's geometry puts it, in all four conversions.
TEST_F(NodeTransform, ConversionsUnderRotatedMirroredAndScaledParents) {
  struct Case {
    const char* name;
    Placement parent;
    Vec2 childPosition;
    Vec2 pointFromAnchor;
    Vec2 world;
  };
  // First row worked through: the parent's anchor is (20, 10) in points, so (10, 0) lies at (-10,
  // -10) from it. A clockwise quarter turn takes (x, y) to (y, -x), giving (-10, 10), and adding
  // the position (100, 50) gives (90, 60). The mirrored row is 200 - (10 + 3) = 187.
  const Case cases[] = {
      {"rotated a quarter turn clockwise about its centre",
       {{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90},
       {0, 0},
       {10, 0},
       {90, 60}},
      {"mirrored in x", {{200, 100}, {0, 0}, {50, 50}, -1, 1, 0}, {10, 5}, {3, 0}, {187, 105}},
      {"scaled twice about its centre",
       {{0, 0}, {0.5f, 0.5f}, {100, 100}, 2, 2, 0},
       {50, 50},
       {1, 1},
       {2, 2}},
      {"rotated 45 degrees",
       {{0, 0}, {0, 0}, {10, 10}, 1, 1, 45},
       {0, 0},
       {1, 0},
       {kHalfRoot2, -kHalfRoot2}},
      {"ignoring its anchor",
       {{10, 10}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, true},
       {0, 0},
       {0, 0},
       {10, 10}},
      {"mirrored both ways and turned",
       {{0, 0}, {0, 0}, {10, 10}, -1, -1, 90},
       {2, 1},
       {0, 0},
       {-1, 2}},
      {"scaled unevenly", {{5, 5}, {0, 0}, {10, 10}, 3, 0.5f, 0}, {2, 4}, {1, 2}, {14, 8}},
  };
  for (const Case& c : cases) {
    // Held by a reference because nothing else owns the root of the tree; the child is held by its
    // parent.
    RefPtr<Node> parent = Node::create();
    place(parent.get(), c.parent);
    Node* child = Node::create();
    child->setContentSize(Size(4, 2));
    child->setAnchor(Vec2(0.5f, 0.5f));
    child->setPosition(c.childPosition);
    parent->addChild(child);
    // The child's anchor in points, half of 4 x 2. The AR conversions count from the anchor and
    // the plain ones from the child's origin, so the same point differs by this much between the
    // two pairs.
    const Vec2 anchorPts(2, 1);
    expectNear(child->convertToWorldSpaceAR(c.pointFromAnchor), c.world,
               std::string(c.name) + ": to world AR");
    expectNear(child->convertToWorldSpace(c.pointFromAnchor + anchorPts), c.world,
               std::string(c.name) + ": to world");
    // The way back from the expected world point must give the starting point again, which tests
    // the inverse separately from the forward conversion.
    expectNear(child->convertToNodeSpaceAR(c.world), c.pointFromAnchor,
               std::string(c.name) + ": to node AR");
    expectNear(child->convertToNodeSpace(c.world), c.pointFromAnchor + anchorPts,
               std::string(c.name) + ": to node");
  }
}

TEST_F(NodeTransform, ChainOfTurnedAndMirroredParents) {
  RefPtr<Node> grand = Node::create();
  grand->setRotation(180);
  Node* parent = Node::create();
  parent->setPosition(10, 0);
  parent->setScale(1, -1);
  grand->addChild(parent);
  Node* child = Node::create();
  child->setPosition(0, 3);
  parent->addChild(child);
  // The child's origin is at (0, 3) in the parent. Mirroring in y gives (0, -3), the parent's
  // position makes it (10, -3), and the half turn of the root makes it (-10, 3).
  expectNear(child->convertToWorldSpace(Vec2()), Vec2(-10, 3), "child origin");
  expectNear(child->convertToWorldSpace(Vec2(1, 0)), Vec2(-11, 3), "one step along the child's x");
  expectNear(child->convertToWorldSpace(Vec2(0, 1)), Vec2(-10, 4), "one step along the child's y");
  // (7, -2) in the child is (7, 1) in the parent and (17, -1) in the root. Going out to the world
  // and back must undo only the root's half turn.
  expectNear(grand->convertToNodeSpace(child->convertToWorldSpace(Vec2(7, -2))), Vec2(17, -1),
             "back into the root");
}

TEST_F(NodeTransform, BoundingBoxIsTheUprightBoxAroundTheTransformedContent) {
  struct Case {
    const char* name;
    Placement p;
    Rect box;
  };
  const float h = 10 * kHalfRoot2;  // half the diagonal of a 10 x 10 square
  // In the quarter turn, 40 x 20 about (100, 100) becomes 20 wide and 40 high, starting at (90,
  // 80). Mirroring makes the content run from x 50 down to 30, and the box must still have its
  // origin at the low end and a positive width. In the last row the content hangs from its top
  // right corner at (0, 0), and the half turn swings it to 0..6 by 0..4.
  const Case cases[] = {
      {"quarter turn", {{100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90}, Rect(90, 80, 20, 40)},
      {"45 degrees", {{0, 0}, {0.5f, 0.5f}, {10, 10}, 1, 1, 45}, Rect(-h, -h, 2 * h, 2 * h)},
      {"mirrored and doubled", {{50, 0}, {0, 0}, {10, 10}, -2, 1, 0}, Rect(30, 0, 20, 10)},
      {"upside down about a corner", {{0, 0}, {1, 1}, {6, 4}, 1, 1, 180}, Rect(0, 0, 6, 4)},
  };
  for (const Case& c : cases) {
    RefPtr<Node> n = Node::create();
    place(n.get(), c.p);
    const Rect& want = c.box;
    Rect got = n->getBoundingBox();
    EXPECT_NEAR(got.origin.x, want.origin.x, kEps) << c.name;
    EXPECT_NEAR(got.origin.y, want.origin.y, kEps) << c.name;
    EXPECT_NEAR(got.size.width, want.size.width, kEps) << c.name;
    EXPECT_NEAR(got.size.height, want.size.height, kEps) << c.name;
  }
}

namespace {

// Records the order it is drawn in and the world transform it was drawn with.
class Probe : public Node {
 public:
  static Probe* create(std::vector<std::string>* log, const std::string& name) {
    auto* p = new Probe();
    p->log = log;
    p->setName(name);
    p->autorelease();
    return p;
  }
  // Never touches the renderer, which is why the tests can pass a null one to visit.
  void draw(Renderer*, const AffineTransform& toWorld) override {
    if (log) log->push_back(getName());
    drawnWith = toWorld;
  }
  // Logs before handing on to Node, so a parent's entry stands ahead of those of its children.
  void onEnter() override {
    if (log) log->push_back("enter " + getName());
    Node::onEnter();
  }
  void onExit() override {
    if (log) log->push_back("exit " + getName());
    Node::onExit();
  }
  std::vector<std::string>* log = nullptr;
  // Overwritten at each draw and left alone while the node is hidden, so it holds the transform of
  // the latest draw.
  AffineTransform drawnWith;
};

// In an unnamed namespace, so it does not clash at link time with a function of the same name in
// another test file.
std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

}  // namespace

TEST_F(NodeChildren, ZOrderThenInsertionOrderInChildrenAndDrawing) {
  std::vector<std::string> log;
  RefPtr<Probe> parent = Probe::create(&log, "P");
  struct Add {
    const char* name;
    int z;
  };
  for (Add a : {Add{"a", 0}, Add{"b", -1}, Add{"c", 0}, Add{"d", 2}, Add{"e", -1}})
    parent->addChild(Probe::create(&log, a.name), a.z, static_cast<int>(a.name[0]));
  auto names = [&] {
    std::vector<std::string> v;
    for (size_t i = 0; i < parent->getChildrenCount(); ++i)
      v.push_back(parent->getChildAt(i)->getName());
    return join(v);
  };
  // b and e share z -1 and stay in the order they were added, as do a and c at 0; d at 2 comes
  // last.
  EXPECT_EQ(names(), "b e a c d");
  // One past the last index gives null, not an error.
  EXPECT_EQ(parent->getChildAt(5), nullptr);
  EXPECT_EQ(parent->getChildByTag('c')->getName(), "c");
  EXPECT_EQ(parent->getChildByTag(Node::kNoTag), nullptr);

  parent->getChildByTag('a')->setLocalZOrder(3);
  parent->getChildByTag('d')->setLocalZOrder(-1);
  // d was the fourth child added and e the fifth, so d sorts before e although it only just
  // arrived at z -1. The tie is broken by when a child was added, not by when its z changed.
  EXPECT_EQ(names(), "b d e c a") << "d keeps its first insertion among the z -1 children";

  parent->getChildByTag('e')->setVisible(false);
  parent->visit(nullptr, AffineTransform::IDENTITY, true);
  EXPECT_EQ(join(log), "b d P c a")
      << "negative z under the parent, the rest over it, hidden ones skipped";
}

// Nodes made after others were dropped with their children have only their own, in order, and
// the children dropped with a parent are gone from it.
TEST_F(NodeChildren, ANodeMadeAfterOthersDroppedHasOnlyItsOwnChildren) {
  // The number of dropped children grows by one each round, so the nodes that follow come after
  // parents with lists of different lengths.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> kept = Node::create();
    parent->addChild(kept.get());
    for (int i = 0; i < 3 + round; ++i) parent->addChild(Node::create(), -i);
    ASSERT_EQ(parent->getChildrenCount(), 4u + round);
    // Giving up the reference is not enough, as the pool still holds the parent; the drain that
    // follows destroys it. kept survives through its own reference and must no longer point at the
    // dead parent.
    parent = nullptr;
    AutoreleasePool::instance().drain();
    EXPECT_EQ(kept->getParent(), nullptr);
    RefPtr<Node> next = Node::create();
    EXPECT_EQ(next->getChildrenCount(), 0u);
    Node* first = Node::create();
    Node* second = Node::create();
    // Added in the opposite of drawing order, so the checks below also show that the new node
    // sorts its own list.
    next->addChild(first, 1);
    next->addChild(second, 0);
    ASSERT_EQ(next->getChildrenCount(), 2u);
    EXPECT_EQ(next->getChildAt(0), second);
    EXPECT_EQ(next->getChildAt(1), first);
    EXPECT_EQ(first->getParent(), next.get());
  }
}

// Room reserved for children holds them where they are, in drawing order; a smaller reserve
// changes nothing.
TEST_F(NodeChildren, ReservedRoomKeepsTheChildrenListInPlace) {
  RefPtr<Node> parent = Node::create();
  Node* first = Node::create();
  parent->addChild(first, 5);
  parent->reserveChildren(40);
  // Taken after the reserve, which may itself move the list. From here on the address must not
  // change.
  Node* const* at = parent->getChildren().data();
  ASSERT_EQ(parent->getChildAt(0), first);
  // Together with the first child these fill the 40 places exactly. Their z runs over 0 to 2, so
  // each insertion goes in ahead of the first child at z 5, which has to end up at index 39.
  for (int i = 0; i < 39; ++i) parent->addChild(Node::create(), i % 3);
  EXPECT_EQ(parent->getChildren().data(), at);
  parent->reserveChildren(3);
  EXPECT_EQ(parent->getChildren().data(), at);
  ASSERT_EQ(parent->getChildrenCount(), 40u);
  for (size_t i = 1; i < 40; ++i)
    EXPECT_LE(parent->getChildAt(i - 1)->getLocalZOrder(), parent->getChildAt(i)->getLocalZOrder());
  EXPECT_EQ(parent->getChildAt(39), first);
}

// Child lists kept ahead are what later nodes take, each one once, and come back when those
// nodes go; none longer than the shelf keeps.
TEST_F(NodeChildren, ChildListsKeptAheadServeTheNodesMadeLater) {
  const size_t room = 48;  // longer than most trees here make, so the count is this test's own
  Node::keepChildLists(5, room);
  // Compared as a difference from here on, since lists of this length may have been kept before
  // the test began.
  const size_t kept = Node::keptChildLists(room);
  ASSERT_GE(kept, 5u);
  {
    // The inner block ends the references to the nodes. The pool still holds them after that, so
    // the lists come back only with the drain below.
    std::vector<RefPtr<Node>> made;
    for (int i = 0; i < 5; ++i) {
      made.emplace_back(Node::create());
      made.back()->reserveChildren(room);
    }
    EXPECT_EQ(Node::keptChildLists(room), kept - 5);
  }
  AutoreleasePool::instance().drain();
  EXPECT_EQ(Node::keptChildLists(room), kept);
  // A length of 65 is more than is kept, so the request leaves nothing on the shelf.
  Node::keepChildLists(3, 65);
  EXPECT_EQ(Node::keptChildLists(65), 0u);
}

TEST_F(NodeChildren, VisitPassesWorldTransformsThatFollowParentChanges) {
  RefPtr<Node> root = Node::create();
  Node* parent = Node::create();
  root->addChild(parent);
  Probe* child = Probe::create(nullptr, "c");
  child->setPosition(1, 0);
  parent->addChild(child);

  // The first visit gives every node a transform to keep, so the next ones test whether a kept one
  // is replaced.
  root->visit(nullptr, AffineTransform::IDENTITY, false);
  EXPECT_NEAR(child->drawnWith.apply(Vec2()).x, 1, kEps);

  root->setPosition(10, 0);
  root->visit(nullptr, AffineTransform::IDENTITY, false);
  EXPECT_NEAR(child->drawnWith.apply(Vec2()).x, 11, kEps)
      << "a moved grandparent reaches the child";

  // Hidden while its parent turns: shown again, it is drawn where the parent now puts it.
  child->setVisible(false);
  parent->setRotation(90);
  root->visit(nullptr, AffineTransform::IDENTITY, false);
  child->setVisible(true);
  root->visit(nullptr, AffineTransform::IDENTITY, false);
  expectNear(child->drawnWith.apply(Vec2()), Vec2(10, -1), "after the hidden turn");
}

namespace {

// A node's transform to its parent from its geometry alone, built with the affine helpers
// rather than the node's own cached form: anchor shift, scale, clockwise turn, then position.
AffineTransform toParentFromGeometry(const Node* n) {
  Vec2 ap = n->isIgnoreAnchorForPosition() ? Vec2() : n->getAnchorInPoints();
  return AffineTransform::IDENTITY.translated(n->getPositionX(), n->getPositionY())
      .rotatedClockwise(n->getRotation())
      .scaled(n->getScaleX(), n->getScaleY())
      .translated(-ap.x, -ap.y);
}

// Climbs from the node to its root, applying each parent's transform after what has been gathered
// so far. The result matches what visit hands to draw only when the visit starts at that root with
// the identity.
AffineTransform toWorldFromGeometry(const Node* n) {
  AffineTransform t = toParentFromGeometry(n);
  for (const Node* p = n->getParent(); p; p = p->getParent()) t = t.concat(toParentFromGeometry(p));
  return t;
}

}  // namespace

// Transforms are kept between frames and recomputed only when something changed: after each
// change below, the next visit draws the child with the transform its geometry and its parents'
// give now, never with the one kept from before.
TEST_F(NodeChildren, KeptTransformsFollowEveryChange) {
  // Only the root is held by a reference. The others belong to the pool until they are added, so
  // the tree must be put together before anything drains it.
  struct Tree {
    RefPtr<Node> root = Node::create();
    Node* parent = Node::create();
    Node* other = Node::create();
    Probe* child = Probe::create(nullptr, "c");
  };
  struct Case {
    const char* name;
    // A plain function pointer is enough because the changes capture nothing and get their nodes
    // from the tree passed in.
    void (*change)(Tree&);
  };
  const Case cases[] = {
      {"child position", [](Tree& t) { t.child->setPosition(-3, 8); }},
      {"child position x", [](Tree& t) { t.child->setPositionX(40); }},
      {"child rotation", [](Tree& t) { t.child->setRotation(33.5f); }},
      {"child rotation past a turn", [](Tree& t) { t.child->setRotation(450); }},
      {"child rotation far below zero", [](Tree& t) { t.child->setRotation(-1117.25f); }},
      {"child rotation back to zero", [](Tree& t) { t.child->setRotation(0); }},
      {"child scale", [](Tree& t) { t.child->setScale(2.5f); }},
      {"child mirrored", [](Tree& t) { t.child->setScaleX(-1); }},
      {"child scale y", [](Tree& t) { t.child->setScaleY(0.25f); }},
      {"child anchor", [](Tree& t) { t.child->setAnchor(Vec2(0, 1)); }},
      {"child content size", [](Tree& t) { t.child->setContentSize(Size(30, 2)); }},
      {"child ignores its anchor", [](Tree& t) { t.child->setIgnoreAnchorForPosition(true); }},
      {"parent position", [](Tree& t) { t.parent->setPosition(100, -20); }},
      {"parent rotation", [](Tree& t) { t.parent->setRotation(-75); }},
      {"parent scale", [](Tree& t) { t.parent->setScale(-2, 3); }},
      {"parent anchor", [](Tree& t) { t.parent->setAnchor(Vec2(1, 0.5f)); }},
      {"root position", [](Tree& t) { t.root->setPosition(7, 7); }},
      {"moved to another parent",
       [](Tree& t) {
         // Between the two calls no parent holds the child, so this reference keeps it alive.
         // Removing it without cleanup leaves its state as it was.
         RefPtr<Node> keep(t.child);
         t.parent->removeChild(t.child, false);
         t.other->addChild(t.child);
       }},
      {"several at once",
       [](Tree& t) {
         t.child->setRotation(200);
         t.child->setScale(0.5f, -1.5f);
         t.parent->setPosition(-9, 4);
         t.root->setRotation(10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    t.root->addChild(t.parent);
    t.root->addChild(t.other);
    t.parent->addChild(t.child);
    t.parent->setContentSize(Size(20, 10));
    t.parent->setPosition(50, 60);
    t.parent->setRotation(30);
    t.other->setPosition(-40, 5);
    t.other->setScale(1.5f);
    t.child->setContentSize(Size(10, 4));
    t.child->setAnchor(Vec2(0.5f, 0.5f));
    t.child->setPosition(5, 0);
    // Starting from 90 makes the change to 0 a real one, while the change to 450 has to come out
    // as the same turn as before.
    t.child->setRotation(90);
    // Two frames with nothing changed, so that everything is kept.
    t.root->visit(nullptr, AffineTransform::IDENTITY, false);
    t.root->visit(nullptr, AffineTransform::IDENTITY, false);
    c.change(t);
    t.root->visit(nullptr, AffineTransform::IDENTITY, false);
    // Worked out after the change and from the getters alone, so a stale transform inside a node
    // cannot slip into the expected value.
    const AffineTransform want = toWorldFromGeometry(t.child);
    const Size sz = t.child->getContentSize();
    // The helpers turn in float, the nodes in double: a few thousandths apart at most here.
    auto close = [](const Vec2& got, const Vec2& wanted, const char* what) {
      EXPECT_NEAR(got.x, wanted.x, 2e-3f) << what;
      EXPECT_NEAR(got.y, wanted.y, 2e-3f) << what;
    };
    // The four corners of the content at its size after the change; together they show a wrong
    // shift, turn, scale or mirroring.
    for (Vec2 p : {Vec2(0, 0), Vec2(sz.width, 0), Vec2(0, sz.height), Vec2(sz.width, sz.height)})
      close(t.child->drawnWith.apply(p), want.apply(p), "a corner as drawn");
    close(t.child->convertToWorldSpace(Vec2(1, 2)), want.apply(Vec2(1, 2)), "conversion to world");
  }
}

// A turn is the library's double sin and cos of the angle rounded to float, wherever it lies,
// and exactly 0 and 1 for quarter turns, so upright layouts stay on whole points.
TEST_F(NodeTransform, TurnsAreTheNearestFloatsAndQuarterTurnsExact) {
  Node* n = Node::create();
  auto check = [&](float degrees) {
    n->setRotation(degrees);
    const AffineTransform& t = n->getNodeToParentTransform();
    // Brings the angle into 0..360 in double before turning it into radians. fmod keeps the sign,
    // so -45 stays -45 and needs the 360 added to become 315.
    double r = std::fmod((double)degrees, 360.0);
    if (r < 0) r += 360.0;
    if (std::fmod(r, 90.0) == 0) return;  // the quarter turns below
    const double rad = r * 3.14159265358979323846 / 180.0;
    // Compared for equality, with no tolerance: the node has to produce the very same floats. For
    // a clockwise turn b is minus the sine.
    EXPECT_EQ(t.a, (float)std::cos(rad)) << degrees;
    EXPECT_EQ(t.b, -(float)std::sin(rad)) << degrees;
  };
  // Every eighth of a degree over two turns either way, then some far out.
  for (int i = -5760; i <= 5760; ++i) check(i / 8.0f);
  // These lie just beside zero, 45 and a full turn, on the odd multiples of 45, and far out.
  // 8388607.5 is the largest float that still has a fraction; beyond it floats are whole numbers.
  for (float d :
       {1e-7f, 44.99999f, 45.00001f, 359.99997f, 3690.5f, -1117.25f, 1234567.9f, -8e6f, -45.0f,
        135.0f, -135.0f, 225.0f, 315.0f, 405.0f, -225.0f, 8388607.5f, 9e6f, -3e7f})
    check(d);
  // Angles of every size and fraction, as actions leave them: a seeded sweep.
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps around by definition, so the sweep gives the same angles on every
  // run and a failure can be repeated.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 200000; ++i) {
    // Dropping 8 bits leaves 24, as many as a float holds exactly, so the division by 2 to the
    // 24th cannot round up to 1.
    const float unit = (float)(next() >> 8) / 16777216.0f;  // [0, 1)
    // Takes turns between one full turn, many turns and millions of degrees, on both sides of
    // zero.
    const float span = (i % 3 == 0) ? 360.0f : (i % 3 == 1) ? 20000.0f : 4e6f;
    check((unit * 2 - 1) * span);
  }
  struct Quarter {
    float degrees;
    float cos, sin;
  };
  // Angles outside 0..360 must match the quarter turn they fall on: -270 is 90 and 540 is 180. A
  // sine of 0 makes -q.sin a negative zero, which still compares equal to 0.
  for (Quarter q :
       {Quarter{0, 1, 0}, Quarter{90, 0, 1}, Quarter{-270, 0, 1}, Quarter{180, -1, 0},
        Quarter{540, -1, 0}, Quarter{270, 0, -1}, Quarter{-90, 0, -1}, Quarter{720, 1, 0}}) {
    n->setRotation(q.degrees);
    const AffineTransform& t = n->getNodeToParentTransform();
    EXPECT_EQ(t.a, q.cos) << q.degrees;
    EXPECT_EQ(t.b, -q.sin) << q.degrees;
    EXPECT_EQ(t.c, q.sin) << q.degrees;
    EXPECT_EQ(t.d, q.cos) << q.degrees;
  }
}

TEST_F(NodeChildren, CascadeOpacityAndColour) {
  RefPtr<Node> parent = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  parent->addChild(child);
  child->addChild(grandchild);
  parent->setOpacity(128);
  child->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 128) << "no cascade yet";
  parent->setCascadeOpacity(true);
  // The values multiply as fractions of 255 and are cut to whole numbers: 128 * 128 / 255 is 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 128 * 128 / 255);
  // Cascading goes one level at a time, by the flag of the direct parent. Until the child has its
  // own flag set, the grandchild shows its full 255.
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";
  child->setCascadeOpacity(true);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 128 * 128 / 255);
  EXPECT_EQ(child->getOpacity(), 128) << "own value kept";

  parent->setCascadeColor(true);
  parent->setColor(Color3B(255, 0, 100));
  child->setColor(Color3B(100, 255, 255));
  // Each channel is multiplied on its own: 255 * 100 / 255 is 100, 0 stays 0, and 100 * 255 / 255
  // is 100.
  EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 0, 100));
  Node* late = Node::create();
  late->setOpacity(255);
  child->addChild(late);
  EXPECT_EQ(late->getDisplayedOpacity(), 128 * 128 / 255) << "a child added later inherits at once";
}

TEST_F(NodeChildren, UserObjectIsRetainedWhileSet) {
  WeakRef<Node> weak;
  {
    RefPtr<Node> holder = Node::create();
    RefPtr<Node> payload = Node::create();
    weak = payload.get();
    int before = payload->getReferenceCount();
    holder->setUserObject(payload.get());
    EXPECT_EQ(payload->getReferenceCount(), before + 1);
    holder->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), before);
    holder->setUserObject(payload.get());
    // Lets go of the pool's hold on both nodes while the payload is still set. At the end of the
    // block the payload's own reference goes first and the holder after it, so the holder has the
    // last one.
    AutoreleasePool::instance().drain();
  }
  EXPECT_FALSE(weak) << "released with its holder";
}

class NodeOnStage : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    ts.run(scene);
  }
  TestStage ts;
  Scene* scene = nullptr;
};

TEST_F(NodeOnStage, RunningStateIsRecursiveAndChildrenOfARunningTreeEnterAtOnce) {
  std::vector<std::string> log;
  Probe* parent = Probe::create(&log, "p");
  Probe* child = Probe::create(&log, "c");
  parent->addChild(child);
  EXPECT_FALSE(child->isRunning());
  scene->addChild(parent);
  EXPECT_EQ(join(log), "enter p enter c");
  EXPECT_TRUE(child->isRunning());
  log.clear();
  // Added to a tree that is already on the stage, so it has no later moment to enter at.
  child->addChild(Probe::create(&log, "g"));
  EXPECT_EQ(join(log), "enter g") << "entered when added";
  log.clear();
  // Without this the removal would drop the last reference to the parent, and the checks below
  // would read freed nodes.
  RefPtr<Probe> keep = parent;
  parent->removeFromParent();
  EXPECT_FALSE(child->isRunning());
  EXPECT_FALSE(child->getChildAt(0)->isRunning());
  // One exit for each of p, c and g, in whatever order they come.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(child->getScene(), nullptr);
  scene->addChild(parent);
  EXPECT_EQ(child->getChildAt(0)->getScene(), scene);
  parent->removeFromParent();  // leaves while the log is alive
}

// With room reserved for walks over a tree, entering, leaving and cleaning up a tree of that
// many nodes keeps the walks' storage where it is.
TEST_F(NodeOnStage, WalksOverATreeOfTheReservedSizeTakeNoMoreRoom) {
  struct Case {
    const char* shape;
    int holders, leaves;  // under the root: holders, each with leaves
  } cases[] = {{"flat", 1, 300}, {"nested", 12, 24}};
  // Both shapes have 301 nodes. The flat one hangs 300 leaves on the root itself; the nested one
  // has the root, 12 holders and 12 * 24 = 288 leaves.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    RefPtr<Node> root = Node::create();
    size_t nodes = 1;
    for (int h = 0; h < c.holders; ++h) {
      Node* holder = c.holders == 1 ? root.get() : Node::create();
      if (holder != root.get()) {
        root->addChild(holder);
        ++nodes;
      }
      for (int i = 0; i < c.leaves; ++i) holder->addChild(Node::create());
      nodes += c.leaves;
    }
    Node::reserveWalks(nodes);
    // Read after the reserve and compared again after the tree has entered, left and been cleaned
    // up. The same figure means that none of these walks had to grow the storage.
    const size_t room = Node::walkRoom();
    EXPECT_GE(room, nodes);
    scene->addChild(root.get());
    EXPECT_TRUE(root->getChildAt(0)->isRunning());
    root->removeFromParent(true);
    EXPECT_EQ(Node::walkRoom(), room);
  }
}

namespace {
class Counter : public Node {
 public:
  static Counter* create() {
    auto* c = new Counter();
    c->autorelease();
    return c;
  }
  // Ignores the elapsed time and counts calls, one for each frame in which the node is updated.
  void update(float) override { ++updates; }
  int updates = 0;
};
}  // namespace

// Pausing a node stops its actions, update, timers and listeners, and nothing of its children.
TEST_F(NodeOnStage, PauseAndResumeOneNodeNotItsChildren) {
  Counter* parent = Counter::create();
  Counter* child = Counter::create();
  parent->setContentSize(Size(320, 480));
  parent->addChild(child);
  scene->addChild(parent);
  for (Counter* n : {parent, child}) {
    // 60 points in a second is one point per frame at the stage's step, so the position can be
    // read as the number of frames the action ran.
    n->runAction(RepeatForever::create(MoveBy::create(1, Vec2(60, 0))));
    n->scheduleUpdate();
  }
  int parentTicks = 0, childTicks = 0, parentTouches = 0, childTouches = 0;
  parent->schedule("tick", [&](float) { ++parentTicks; });
  child->schedule("tick", [&](float) { ++childTicks; });
  for (auto [owner, count] :
       {std::pair<Node*, int*>{parent, &parentTouches}, {child, &childTouches}}) {
    auto* l = TouchListener::create();
    // A structured binding cannot be captured by a lambda in C++17, so the pointer is copied into
    // a plain variable first.
    int* c = count;
    l->onBegan = [c](Touch*) {
      ++*c;
      return true;
    };
    EventDispatcher::instance().addListener(l, owner);
  }

  parent->pause();
  ts.step(30);
  ts.tap(Vec2(10, 10));
  ts.step(1);
  EXPECT_EQ(parent->getPositionX(), 0);
  EXPECT_EQ(parent->updates, 0);
  EXPECT_EQ(parentTicks, 0);
  EXPECT_EQ(parentTouches, 0);
  // The two steps make 30 + 1 = 31 frames, and the child ran in all of them although its parent
  // was paused.
  EXPECT_NEAR(child->getPositionX(), 31, 1e-3);
  EXPECT_EQ(child->updates, 31);
  EXPECT_EQ(childTicks, 31);
  EXPECT_EQ(childTouches, 1);

  parent->resume();
  ts.step(30);
  ts.tap(Vec2(10, 10));
  ts.step(1);
  // The paused frames are not made up for: after 62 frames in all, the parent has moved, updated
  // and ticked for the 31 since it was resumed.
  EXPECT_NEAR(parent->getPositionX(), 31, 1e-3);
  EXPECT_EQ(parent->updates, 31);
  EXPECT_EQ(parentTicks, 31);
  EXPECT_EQ(parentTouches, 1);
}

TEST_F(NodeOnStage, RemovalWithCleanupStopsEverythingWithoutItKeepsIt) {
  for (bool cleanup : {true, false}) {
    Counter* n = Counter::create();
    Counter* kid = Counter::create();
    n->addChild(kid);
    scene->addChild(n);
    kid->runAction(MoveBy::create(1, Vec2(60, 0)));
    kid->scheduleUpdate();
    int ticks = 0;
    // An interval of 0 fires on every frame, so ticks should keep pace with updates.
    kid->schedule(
        "t", [&](float) { ++ticks; }, 0);
    EventDispatcher::instance().addListener(TouchListener::create(), kid);
    ts.step(6);
    // Keeps the tree alive while it is off the stage, with or without cleanup.
    RefPtr<Counter> hold = n;
    n->removeFromParent(cleanup);
    EXPECT_EQ(EventDispatcher::instance().hasListenersFor(kid), !cleanup);
    EXPECT_EQ(kid->getNumberOfRunningActions(), cleanup ? 0u : 1u);
    // Six frames off the stage must count for nothing in either case, so the totals at the end are
    // 6 or 12 and never 18.
    ts.step(6);
    EXPECT_EQ(kid->updates, 6) << "nothing runs off the stage";
    scene->addChild(n);
    ts.step(6);
    EXPECT_EQ(kid->updates, cleanup ? 6 : 12) << (cleanup ? "cleaned up" : "kept");
    EXPECT_EQ(ticks, cleanup ? 6 : 12);
    // Without cleanup the action carries on from where it stopped, at 6 points, and reaches 12.
    // With cleanup it is gone, and the node stays at 6 even when it is back on the stage.
    EXPECT_NEAR(kid->getPositionX(), cleanup ? 6 : 12, 1e-3);
    // Takes the tree off the stage before ticks goes out of scope, since the timer's callback
    // refers to it.
    n->removeFromParent();
  }
}

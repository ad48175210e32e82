#pragma once
// The table of the thirteen circle kinds and the template that makes a kind from its row. The
// chunk scene files create the kinds by class name, so each row keeps its class's name; the
// plain kinds are declared in CircleKinds.h, kinds 4 and 5 add parts of their own.
#include <string>

#include "Circle/GameCircle.h"
#include "engine/scenefile/NodeLoader.h"

struct CircleKindRow {
  const char* name;  // the class name the scene files give
  float speed;       // degrees a second, before the level bonus
  float radius;      // unscaled, for the disc test
  int contact;       // what the disc answers (GameCircle::kLand, kKill, kAbsorb)
};

inline constexpr CircleKindRow kCircleKinds[] = {
    {"CircleType1", 80, 73, GameCircle::kLand},    // a landing ring, the widest
    {"CircleType2", 150, 67, GameCircle::kKill},   // a deadly ring, fast
    {"CircleType3", 150, 70, GameCircle::kKill},   // a deadly ring, fast and wide
    {"CircleType4", 150, 35, GameCircle::kLand},   // a landing disc in a deadly outer ring
    {"CircleType5", 80, 60, GameCircle::kAbsorb},  // takes the dot in and shoots it on
    {"CircleType6", 80, 37, GameCircle::kKill},    // a small deadly ring
    {"CircleType7", 80, 55, GameCircle::kLand},    // a landing ring of middle size
    {"CircleType8", 80, 55, GameCircle::kLand},    // the same, its own look
    {"CircleType9", 80, 43, GameCircle::kLand},    // a small landing ring
    {"CircleType10", 80, 73, GameCircle::kLand},   // a wide landing ring, its own look
    {"CircleType11", 80, 55, GameCircle::kLand},   // middle size, a third look
    {"CircleType12", 80, 43, GameCircle::kLand},   // small, its own look
    {"CircleType13", 80, 73, GameCircle::kLand},   // wide, a third look
};
inline constexpr int kCircleKindCount = sizeof(kCircleKinds) / sizeof(kCircleKinds[0]);

// Kind N of the table: speed and radius set by initData, the whole circle turns, the disc test
// answers the row's contact. Self is the named class, so create returns it.
template <class Self, int N>
class CircleKind : public GameCircle {
  static_assert(N >= 1 && N <= kCircleKindCount, "no such circle kind");

 public:
  static constexpr const CircleKindRow& row() { return kCircleKinds[N - 1]; }

  static Self* create() { return makeCircleKind<Self>(); }
  // Node init only; the text is not used.
  static Self* create(const std::string& unused) { return makeCircleKindWithText<Self>(unused); }

  void initData() override {
    setRotatingSpeed(row().speed);
    setRadius(row().radius);
  }
  void doRotate(float dt, float bonus) override { turnWhole(dt, bonus); }
  int checkCollisionType(const engine::Vec2& p) override { return discContact(p, row().contact); }
};

// Lets the scene-file reader make a Kind for its class name.
template <class Kind>
class CircleKindLoader : public engine::NodeLoader {
 public:
  // A new loader, autoreleased.
  static CircleKindLoader* loader() {
    auto* l = new CircleKindLoader();
    l->autorelease();
    return l;
  }
  engine::Node* createNode() override { return Kind::create(); }
};

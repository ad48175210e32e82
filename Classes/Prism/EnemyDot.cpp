/*
 * Builds the falling pieces: createEnemy picks a stretched bar or a round picture for the body,
 * adds a tail and tints both through the node's cascading colour. Both create functions return an
 * autoreleased node, or null when initialisation fails.
 */
#include "Prism/EnemyDot.h"

#include <new>

#include "Shared/GameArt.h"
#include "Shared/VisibleArea.h"
#include "engine/base/Log.h"
#include "engine/draw/NineSlice.h"

using namespace engine;

constexpr GameArt art("prism");

namespace {

// Strings made once: a dot's pictures are named without a string each.
const std::string kDotPicture = "is_small_white_ball.png";
const std::string kDangerPicture = "is_small_red_ball.png";
const std::string kTailPicture = "is_white_ball_tail.png";

}  // namespace

EnemyDot* EnemyDot::createEnemy(int type, float length) {
  EnemyDot* dot = new (std::nothrow) EnemyDot();
  if (!dot || !dot->init()) {
    delete dot;
    return nullptr;
  }
  dot->autorelease();
  dot->type = type;
  dot->mHeight = length;

  Node* body = nullptr;
  if (type == kBar) {
    // Only the one-pixel row at 9 stretches, so the ends keep their shape at any length.
    NineSlice* bar = NineSlice::create(kDotPicture, Rect(0, 9, 18, 1));
    if (bar) {
      bar->setPreferredSize(Size(18, length));
      body = bar;
    } else {
      ELOG_ERROR("prism", "missing picture %s", kDotPicture.c_str());
      // An empty node of the bar's size replaces the picture, so getMyBody is still non-null, but
      // a cast to NineSlice gives null.
      body = Node::create();
      body->setContentSize(Size(18, length));
    }
    // Hung by its upper end: a bar of length 60 reaches from 9 above the node's position to 51
    // below it.
    body->setAnchor(Vec2(0.5f, 1.0f));
    body->setPosition(0, kBarTop);
  } else {
    body = art.sprite(type == kDanger ? kDangerPicture : kDotPicture);
  }
  dot->addChild(body, 1);
  dot->myBody = body;
  dot->setCascadeColor(true);

  Sprite* tail = art.sprite(kTailPicture);
  dot->setColor(type == kDanger ? Color3B(252, 51, 81) : Color3B(21, 133, 156));
  tail->setAnchor(Vec2(0.5f, 0));
  tail->setPosition(0, type == kBar ? -kBarTop : 0);
  dot->addChild(tail, 0);
  dot->tail = tail;
  return dot;
}

EnemyDot* EnemyDot::create(const std::string& name) {
  EnemyDot* dot = new (std::nothrow) EnemyDot();
  if (dot && dot->init(name)) {
    dot->autorelease();
    return dot;
  }
  delete dot;
  return nullptr;
}

bool EnemyDot::init() {
  if (!Node::init()) return false;
  initData();
  return true;
}

bool EnemyDot::init(const std::string&) { return Node::init(); }

void EnemyDot::initData() { visible = VisibleArea::size(); }

/*
 * Builds one obstacle row from sprites, keeps its two rods swinging and tests a point against it.
 * create stores the gap and only then calls initData, which places the parts from it; changing the
 * gap later moves nothing. The swing runs as an endless action on each rod, and collideWithPos
 * reads where the parts stand at the moment of the call.
 */
#include "Hover/HoverHammer.h"

#include <new>

#include "Shared/GameArt.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"

using namespace engine;

constexpr GameArt art("hover");

namespace {

// Rocks a rod for ever: to +swing, a short rest, back to -swing with no rest there.
Action* rocking() {
  // The rods start at -kSwing, where the sequence also ends, so each round of 1.3 + 0.1 + 1.3 =
  // 2.7 s joins the next without a jump.
  return RepeatForever::create(Sequence::create(
      {EaseSineInOut::create(RotateTo::create(HoverHammer::kSwayTime, HoverHammer::kSwing)),
       Delay::create(0.1f),
       EaseSineInOut::create(RotateTo::create(HoverHammer::kSwayTime, -HoverHammer::kSwing))}));
}

Rect probeAround(const Vec2& p) {
  const double half = HoverHammer::kProbe / 2.0;
  return Rect(static_cast<float>(p.x - half), static_cast<float>(p.y - half), HoverHammer::kProbe,
              HoverHammer::kProbe);
}

}  // namespace

HoverHammer* HoverHammer::create(float gap, float gapX) {
  HoverHammer* row = new (std::nothrow) HoverHammer();
  if (!row) return nullptr;
  // The base init only: init() would build the parts a second time.
  if (!row->Node::init()) {
    delete row;
    return nullptr;
  }
  row->m_gap = gap;
  row->m_gapX = gapX;
  row->initData();
  row->autorelease();
  return row;
}

bool HoverHammer::init() {
  if (!Node::init()) return false;
  initData();
  return true;
}

void HoverHammer::initData() {
  const float right = VisibleArea::rightX();
  const float y = -kThickness / 2;

  leftLongBody = art.sprite("hover_arm.png");
  leftLongBody->setAnchor(Vec2(0, 0));
  leftLongBody->setPosition(m_gapX - right, y);
  addChild(leftLongBody, 0);

  leftHammer = art.sprite("hover_line.png");
  // Hung by its top centre, so the rotation swings the lower end.
  leftHammer->setAnchor(Vec2(0.5f, 1));
  leftHammer->setPosition(m_gapX - 11, y);
  leftHammer->setRotation(-kSwing);
  leftHammer->runAction(rocking());
  addChild(leftHammer, 0);

  rightLongBody = art.sprite("hover_arm.png");
  // Mirrored about its left end, the arm reaches left from its position; a picture as wide as
  // right therefore ends at m_gapX + m_gap, the opening's right edge.
  rightLongBody->setScale(-1, 1);
  rightLongBody->setAnchor(Vec2(0, 0));
  rightLongBody->setPosition(m_gapX + m_gap + right, y);
  addChild(rightLongBody, 0);

  rightHammer = art.sprite("hover_line.png");
  rightHammer->setAnchor(Vec2(0.5f, 1));
  rightHammer->setPosition(m_gapX + m_gap + 11, y);
  rightHammer->setRotation(-kSwing);
  rightHammer->runAction(rocking());
  addChild(rightHammer, 0);

  for (Sprite* rod : {leftHammer, rightHammer}) {
    static const std::string kHead = "hover_hammer.png";  // made once, not every row
    Sprite* head = art.sprite(kHead);
    // Half a head below the rod's own bottom edge, so the head's top meets the rod's end; as the
    // rod's child it swings along.
    head->setPosition(rod->getContentSize().width / 2, -head->getContentSize().height / 2);
    rod->addChild(head);
    (rod == leftHammer ? leftHammerHead : rightHammerHead) = head;
  }
}

bool HoverHammer::collideWithPos(const Vec2& p) {
  // World space is the common ground: the same point is converted from it into the row's frame and
  // into each rod's.
  const Vec2 w = getParent() ? getParent()->convertToWorldSpace(p) : p;
  const Rect probe = probeAround(convertToNodeSpace(w));
  for (Sprite* part : {leftLongBody, rightLongBody, leftHammer, rightHammer}) {
    if (probe.intersectsRectInclusive(part->getBoundingBox())) return true;
  }
  // A head is tested upright in its rod's frame, so it follows the rod's turn exactly.
  if (probeAround(leftHammer->convertToNodeSpace(w))
          .intersectsRectInclusive(leftHammerHead->getBoundingBox())) {
    return true;
  }
  return probeAround(rightHammer->convertToNodeSpace(w))
      .intersectsRectInclusive(rightHammerHead->getBoundingBox());
}

bool HoverHammer::onTouchBegan(Touch*) { return false; }
void HoverHammer::onTouchMoved(Touch*) {}
void HoverHammer::onTouchEnded(Touch*) {}
void HoverHammer::onEnter() { Node::onEnter(); }
void HoverHammer::onExit() { Node::onExit(); }
void HoverHammer::update(float) {}

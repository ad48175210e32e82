/*
 * Draws the stencil node into the renderer's clip, then the children through it. The stencil is
 * held by its own reference outside the child list, so this class must pass enter, exit and visit
 * on to it by hand.
 */
#include "engine/draw/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
  auto* c = new ClippingNode();
  c->setStencil(stencil);
  c->autorelease();
  return c;
}

ClippingNode::~ClippingNode() {
  if (stencil) stencil->release();
}

void ClippingNode::setStencil(Node* s) {
  if (s == stencil) return;
  // Retained before the old stencil is released, in case that release would destroy the new one.
  if (s) s->retain();
  if (stencil) {
    if (isRunning()) stencil->onExit();
    stencil->release();
  }
  stencil = s;
  if (stencil && isRunning()) stencil->onEnter();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil) stencil->onEnter();
}

void ClippingNode::onExit() {
  if (stencil) stencil->onExit();
  Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld,
                         bool parentDirty) {
  if (!isVisible()) return;
  if (!stencil) {
    // Nothing to clip to: an inverted clip shows everything, a normal one nothing.
    if (inverted) Node::visit(renderer, parentToWorld, parentDirty);
    return;
  }
  // The stencil needs this node's own transform applied here; Node::visit gets parentToWorld
  // unchanged.
  AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
  renderer->beginClipStencil(inverted, alphaThreshold);
  stencil->visit(renderer, toWorld, true);
  renderer->beginClipContent();
  Node::visit(renderer, parentToWorld, parentDirty);
  renderer->endClip();
}

}  // namespace engine

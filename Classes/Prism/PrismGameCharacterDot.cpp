/*
 * Builds one of the player's dots from its colour, then switches its halo and its line stream. The
 * halo is hidden, running or ending, a state kept in its node's visibility and in haloEnding, so
 * repeating the same start or end call does not replay its timeline.
 */
#include "Prism/PrismGameCharacterDot.h"

#include <new>

#include "Shared/GameArt.h"
#include "engine/action/Actions.h"

using namespace engine;

constexpr GameArt art("prism");

PrismGameCharacterDot* PrismGameCharacterDot::create(const std::string& colour) {
  PrismGameCharacterDot* dot = new (std::nothrow) PrismGameCharacterDot();
  if (!dot) return nullptr;
  // Set before init(), because init() runs initData(), which picks the pictures by colour.
  dot->colour = colour;
  if (!dot->init()) {
    delete dot;
    return nullptr;
  }
  dot->autorelease();
  return dot;
}

bool PrismGameCharacterDot::init() {
  if (!Node::init()) return false;
  initData();
  return true;
}

void PrismGameCharacterDot::initData() {
  setCascadeOpacity(true);
  haloEnding = false;
  const char* body = nullptr;
  const char* halo = nullptr;
  if (colour == "blue") {
    // Kept spelling (docs/engine.md, "Names kept as they are spelt").
    body = "is_bule_ball.png";
    halo = "is_bule_ball_halo.ccbi";
  } else if (colour == "yellow") {
    body = "is_yellow_ball.png";
    halo = "is_yellow_ball_halo.ccbi";
  } else {
    // effectNode and lineEffect stay null for such a dot, so the effect methods below test them
    // first.
    return;
  }
  mainBody = art.sprite(body);
  addChild(mainBody, 3);
  effectNode = art.sceneFile(halo, this);
  effectNode->setVisible(false);
  addChild(effectNode, 4);
  lineEffect = art.particles("blue_line_effect.plist");
  addChild(lineEffect, 2);
  lineEffect->setEmissionRate(0);
  lineEffect->setPosition(0, 0);
  effectNode->setCascadeOpacity(true);
}

void PrismGameCharacterDot::startEffect() {
  if (!effectNode) return;
  // Stopping the actions cancels the hide queued by endEffect(), which would otherwise blank the
  // restarted halo within 0.8 s. Hiding the node here lets the next test run "start" again.
  if (haloEnding && effectNode->isVisible()) {
    effectNode->stopAllActions();
    effectNode->setVisible(false);
    haloEnding = false;
  }
  if (!effectNode->isVisible()) {
    art.runTimeline(effectNode, "start");
    effectNode->setVisible(true);
  }
}

void PrismGameCharacterDot::endEffect() {
  // Without the haloEnding test, a repeated call would replay "end" and queue a second hide.
  if (!effectNode || haloEnding || !effectNode->isVisible()) return;
  art.runTimeline(effectNode, "end");
  effectNode->runAction(Sequence::create({Delay::create(kHaloEnd), Call::create([this] {
                                            haloEnding = false;
                                            if (effectNode) effectNode->setVisible(false);
                                          })}));
  haloEnding = true;
}

void PrismGameCharacterDot::setLineRate(float perSecond) {
  if (lineEffect) lineEffect->setEmissionRate(perSecond);
}

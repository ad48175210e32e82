#pragma once
// A Circle scene on the test stage over the suite's own chunk file (every chunk name reads the
// same file), optionally started: first tap, guide over, HUD shown.
#include <gtest/gtest.h>

#include <string>

#include "Circle/CircleGame.h"
#include "Circle/GameCircle.h"
#include "Circle/GameDot.h"
#include "CircleStage.h"

// Two landing rings of radius 73, 320 apart, the dot starting on the lower one.
inline const char* kTwoRings = R"({"root": {"kind": "node", "contentSize": [320, 600], "children": [
  {"class": "CircleType1", "kind": "node", "position": [160, 60], "children": [
    {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png", "color": [0, 200, 255]}]},
  {"class": "CircleType1", "kind": "node", "position": [160, 380], "children": [
    {"kind": "sprite", "tag": 99, "file": "circle_ring_73.png", "color": [0, 200, 255]}]}
]}})";

struct CircleFixture : ::testing::Test {
  CircleStage stage;
  CircleGame* game = nullptr;

  void open(const std::string& chunk = kTwoRings, bool start = true) {
    ASSERT_TRUE(stage.ok());
    stage.writeChunks(chunk);
    CircleGame* before = game;
    stage.run(CircleGame::createScene());
    stage.step();
    if (before) stage.step();  // a later scene takes over at the next frame
    game = stage.top<CircleGame>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game, before);
    srand48(777);
    if (!start) return;
    stage.tap(engine::Vec2(160, 300));
    stage.advance(1.6f);
    ASSERT_TRUE(game->isPlaying());
  }
  GameDot* dot() const { return game->getDot(); }
  // The i-th circle of the oldest chunk, in child order.
  GameCircle* circle(int i) const {
    return dynamic_cast<GameCircle*>(game->getChunks().front()->getChildAt(i));
  }
  // The ridden circle keeps still and never fades, so a run can last as long as a test needs.
  void keepRidden() {
    GameCircle* c = dot()->getOnCircle();
    ASSERT_NE(c, nullptr);
    c->stopAllActions();
    c->setRotatingSpeed(0);
  }
  // The dot flying from a point in world-node coordinates, with a velocity.
  void fly(const engine::Vec2& at, const engine::Vec2& v) {
    dot()->setOnCircle(nullptr);
    dot()->setPosition(at);
    dot()->setNonRotateSpeed(v);
  }
  engine::Vec2 inWorld(engine::Node* n) const {
    return game->getWorld()->convertToNodeSpace(
        n->getParent()->convertToWorldSpace(n->getPosition()));
  }
};

#pragma once
// A play scene under way with everything standing still, so that each case places ships, trail
// pieces and gems exactly and runs one frame of the scene's own step.
#include <gtest/gtest.h>

#include <memory>

#include "Nebula/NebulaMain.h"
#include "Shared/QMAlertView.h"
#include "engine/action/Actions.h"
#include "engine/stage/Stage.h"
#include "support/GameStage.h"

struct NebulaPlay : ::testing::Test {
  static constexpr float kDt = 1.0f / 60;
  std::unique_ptr<support::GameStage> stage;
  NebulaMain* game = nullptr;

  // The game's folder, then the about screen's (the title leads there), with its texts loaded.
  void SetUp() override {
    support::GameStage::Setup setup = support::GameStage::Setup::game("nebula");
    setup.folders = {"nebula", "prism"};
    setup.service = support::GameStage::Service::TextsLoaded;
    stage = std::make_unique<support::GameStage>(setup);
  }
  void TearDown() override { stage.reset(); }

  // The scene running from now on (a replacement takes effect at the next frame).
  void show(engine::Scene* scene) {
    stage->run(scene);
    if (stage->runningScene() != scene) stage->step();
  }
  // Runs a new play scene until the guide has started the game.
  void start(bool twoPlayers = false) {
    show(NebulaMain::createSceneWithDouble(twoPlayers));
    game = stage->top<NebulaMain>();
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 400 && !game->isStarted(); ++i) stage->step();
    ASSERT_TRUE(game->isStarted());
  }
  // Every ship holds still from now on.
  void freeze() {
    for (const auto& ship : game->getShips()) ship->setBasicSpeed(0);
  }
  SpaceShip* player(int i = 0) const { return game->getMainPlayerShips().at(i).get(); }
  // A UFO at a place, standing still; active (tag 1) or still fading in.
  SpaceShip* ufoAt(const engine::Vec2& at, bool active = true) {
    game->randomGenerateEnemy();
    SpaceShip* ufo = game->getShips().back().get();
    ufo->stopAllActions();
    ufo->setPosition(at);
    ufo->setBasicSpeed(0);
    ufo->setDirection(kStraight);
    ufo->setTag(active ? 1 : -1);
    return ufo;
  }
  // A gem holder at a place with the given tag (1 coin, 2 time stop, 3 shield, 0 fading in).
  engine::Node* gemAt(const engine::Vec2& at, int tag) {
    game->randomGenerateGen();
    engine::Node* gem = game->getGems().back().get();
    gem->stopAllActions();
    gem->setPosition(at);
    gem->setTag(tag);
    return gem;
  }
  // A trail piece of the ship placed where the ship's own step would not move it this frame.
  engine::Node* pieceAt(SpaceShip* ship, const engine::Vec2& at) {
    game->addTrailToSpaceShip(ship);
    engine::Node* piece = ship->getTrails().front().get();
    piece->setPosition(at);
    return piece;
  }
  // One frame of the scene's step alone (the ships' own steps do not run).
  void frame() { game->update(kDt); }
  QMAlertView* alert() const {
    for (engine::Node* child : game->getChildren())
      if (auto* box = dynamic_cast<QMAlertView*>(child)) return box;
    return nullptr;
  }
  int count(const std::string& effect) const { return stage->effectCount(effect); }
  // One phase of a scripted finger; handled at the next step.
  void touch(engine::TouchPhase phase, int id, const engine::Vec2& at) {
    engine::Stage::instance().injectTouch(phase, id, at);
  }
};

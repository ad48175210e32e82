#pragma once
// A Pinpoint scene on the test stage, with a track whose dots the tests plant themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Pinpoint/PinpointMain.h"
#include "PinpointStage.h"
#include "engine/draw/Sprite.h"

struct PinpointGame : ::testing::Test {
  std::unique_ptr<PinpointStage> stage;
  PinpointMain* game = nullptr;

  // A new scene, before its first frame.
  void open(engine::Platform platform = engine::Platform::Android, const std::string& lang = "en") {
    stage.reset();
    stage = std::make_unique<PinpointStage>(platform, lang);
    ASSERT_TRUE(stage->ok());
    stage->run(PinpointMain::createScene());
    game = stage->top<PinpointMain>();
    ASSERT_NE(game, nullptr);
  }
  // A new scene with an empty message script; the track fills to ten pieces.
  void start(engine::Platform platform = engine::Platform::Android,
             const std::string& lang = "en") {
    open(platform, lang);
    if (HasFatalFailure()) return;
    game->setMessageScript({});
    stage->step(10);
  }
  engine::Vec2 dotAt() const { return game->getDotNode()->getPosition(); }
  // The first touch of the run, far from every button.
  void begin() {
    stage->tap(engine::Vec2(60, 200));
    stage->step();
  }
  // Every piece loses its dots.
  void clearTrack() {
    for (const auto& piece : game->getSegments()) piece->removeAllChildren();
  }
  // Dots of the given tags (-1: red) at offsets from the player's dot, in the oldest piece,
  // after two far-away filler dots; returns the planted dots in order.
  std::vector<engine::Node*> plant(const std::vector<std::pair<int, engine::Vec2>>& dots,
                                   size_t piece = 0, bool fillers = true) {
    engine::Node* p = game->getSegments()[piece].get();
    std::vector<engine::Node*> made;
    auto add = [&](int tag, const engine::Vec2& world, const engine::Color3B& color) {
      engine::Sprite* s = engine::Sprite::create("pinpt_dot.png");
      s->setTag(tag);
      s->setColor(color);
      s->setPosition(p->convertToNodeSpace(world));
      p->addChild(s);
      return s;
    };
    if (fillers) {
      add(4, engine::Vec2(-2000, -2000), engine::Color3B(0, 157, 230));
      add(4, engine::Vec2(-2100, -2000), engine::Color3B(0, 157, 230));
    }
    for (const auto& [tag, off] : dots) {
      const engine::Color3B color = tag == 4   ? engine::Color3B(0, 157, 230)
                                    : tag == 5 ? engine::Color3B(70, 200, 90)
                                               : engine::Color3B(230, 0, 18);
      made.push_back(add(tag, dotAt() + off, color));
    }
    return made;
  }
  int effectCount(const std::string& file) const { return stage->effectCount(file); }
};

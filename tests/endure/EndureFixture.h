#pragma once
// Helpers for the Endure suites: a play scene on the stage, the figure moved to a column by its
// own handlers, a level shaped by hand (each column's extra room over the basic gap), and the
// envelopes the bridge would send.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Endure/EndureGame.h"
#include "EndureStage.h"
#include "Shared/VisibleArea.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/bridge/BridgeCodec.h"
#include "engine/ui/Button.h"

namespace endure_test {

inline EndureGame* startGame(EndureStage& stage) {
  stage.run(EndureGame::createScene());
  stage.step(2);
  return stage.top<EndureGame>();
}

inline void moveTo(EndureGame* game, int column) {
  for (int i = 0; i < game->getColumnCount() && game->getPlayerIndex() != column; ++i)
    game->rightButtonTapped(nullptr, engine::ButtonEvent::UpInside);
}

// Every column gets the basic gap plus its extra (column 0 first), and the floor top given for it
// (else the one laid out); the blocks stand at rest.
inline void shapeLevel(EndureGame* game, const std::vector<float>& extras,
                       const std::map<size_t, float>& floors = {}) {
  const float gap = EndureGame::basicGap(VisibleArea::topY());
  for (size_t i = 0; i < game->getUpperBlocks().size(); ++i) {
    EndureBlock* upper = game->getUpperBlocks()[i].get();
    EndureBlock* lower = game->getLowerBlocks()[i].get();
    upper->stopAllActions();
    lower->stopAllActions();
    auto floor = floors.find(i);
    if (floor != floors.end())
      lower->setOriginalPos(engine::Vec2(lower->getOriginalPos().x, floor->second));
    lower->setPosition(lower->getOriginalPos());
    const float extra = i < extras.size() ? extras[i] : 0.0f;
    upper->setOriginalPos(
        engine::Vec2(upper->getOriginalPos().x, lower->getOriginalPos().y + gap + extra));
    upper->setPosition(upper->getOriginalPos());
  }
}

inline std::string envelope(const std::string& name,
                            const std::map<std::string, std::string>* params = nullptr) {
  return engine::BridgeCodec::envelope(name, params);
}

// The world point of a node's position (what a tap on it must hit).
inline engine::Vec2 worldOf(engine::Node* node) {
  return node->getParent()->convertToWorldSpace(node->getPosition());
}

// Keeps the frame as a PNG in the folder named by ENDURE_SHOTS, when it is set.
inline void keepShot(const EndureStage& stage, const char* name) {
  if (const char* dir = std::getenv("ENDURE_SHOTS")) stage.shot(std::string(dir) + "/" + name);
}

inline int seconds(double s) { return static_cast<int>(s * 60 + 0.5); }

}  // namespace endure_test

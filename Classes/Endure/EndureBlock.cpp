#include "Endure/EndureBlock.h"

#include <new>

using namespace engine;

EndureBlock* EndureBlock::create() {
  EndureBlock* block = new (std::nothrow) EndureBlock();
  if (block && block->init()) {
    block->autorelease();
    return block;
  }
  delete block;
  return nullptr;
}

bool EndureBlock::init() { return Node::init(); }

void EndureBlock::update(float) {}
bool EndureBlock::onTouchBegan(Touch*) { return false; }
void EndureBlock::onTouchMoved(Touch*) {}
void EndureBlock::onTouchEnded(Touch*) {}

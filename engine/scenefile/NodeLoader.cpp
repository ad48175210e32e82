/*
 * Wraps a factory function as a node maker, falling back to a plain Node.
 */
#include "engine/scenefile/NodeLoader.h"

namespace engine {

NodeLoader* NodeLoader::create(Factory factory) {
  auto* l = new NodeLoader(std::move(factory));
  l->autorelease();
  return l;
}

Node* NodeLoader::createNode() { return factory ? factory() : Node::create(); }

}  // namespace engine

#pragma once
// Makes the node of a custom class named in a scene file. Subclass it and override
// createNode(), or wrap a function with NodeLoader::create.
#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class NodeLoader : public Ref {
 public:
  using Factory = std::function<Node*()>;

  // Autoreleased. The factory returns an autoreleased node (or null on failure).
  static NodeLoader* create(Factory factory);

  // A new, autoreleased node; the reader applies the file's properties afterwards. The base
  // class makes a plain Node.
  virtual Node* createNode();

 protected:
  NodeLoader() = default;
  explicit NodeLoader(Factory f) : factory(std::move(f)) {}

 private:
  Factory factory;
};

}  // namespace engine

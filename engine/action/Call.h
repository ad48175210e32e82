/*
 * An instant action that owns a std::function, copied into each clone and reverse.
 */
#pragma once
// Calls a function once.
#include <functional>

#include "engine/action/InstantAction.h"

namespace engine {

class Call : public InstantAction {
 public:
  static Call* create(std::function<void()> fn);
  void update(float t) override;
  Call* clone() const override;
  Call* reverse() const override;

 protected:
  // May be empty; update() checks first.
  std::function<void()> fn;
};

}  // namespace engine

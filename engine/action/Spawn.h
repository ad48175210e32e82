#pragma once
// Runs actions together; its length is the longest one's, each ends at its own time.
#include <initializer_list>
#include <vector>

#include "engine/action/IntervalAction.h"

namespace engine {

class Spawn : public IntervalAction {
 public:
  // Null entries are skipped; null when none is left.
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Spawn* clone() const override;
  Spawn* reverse() const override;
  const std::vector<FiniteTimeAction*>& getActions() const { return actions; }

 protected:
  static Spawn* make(FiniteTimeAction* const* list, size_t count);
  // Storage for exactly the actions given: a new one costs no more heap than it needs.
  bool initWithActions(FiniteTimeAction* const* list, size_t count);
  std::vector<FiniteTimeAction*> actions;  // retained
  std::vector<char> finished;
};

}  // namespace engine

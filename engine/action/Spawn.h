#pragma once
// Runs actions together; its length is the longest one's, each ends at its own time.
#include <initializer_list>
#include <vector>

#include "engine/action/ActionList.h"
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
  size_t getActionCount() const { return actions.size(); }
  FiniteTimeAction* getAction(size_t i) const { return actions[i].action; }

 protected:
  static Spawn* make(FiniteTimeAction* const* list, size_t count);
  bool initWithActions(FiniteTimeAction* const* list, size_t count);
  ActionList actions;
};

}  // namespace engine

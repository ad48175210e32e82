#pragma once
// Runs actions one after the other; its length is the sum of theirs.
#include <initializer_list>
#include <vector>

#include "engine/action/ActionList.h"
#include "engine/action/IntervalAction.h"

namespace engine {

class Sequence : public IntervalAction {
 public:
  // Null entries are skipped; null when none is left.
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Sequence* clone() const override;
  Sequence* reverse() const override;
  size_t getActionCount() const { return actions.size(); }
  FiniteTimeAction* getAction(size_t i) const { return actions[i].action; }

 protected:
  static Sequence* make(FiniteTimeAction* const* list, size_t count);
  bool initWithActions(FiniteTimeAction* const* list, size_t count);
  ActionList actions;
  size_t current = 0;  // the first not finished
  bool currentStarted = false;
};

}  // namespace engine

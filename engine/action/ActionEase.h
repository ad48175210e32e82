#pragma once
// Reshapes the progress of an inner action through an easing curve. Subclasses give
// ease(t); the end is always exactly 1.
#include "engine/action/IntervalAction.h"

namespace engine {

class ActionEase : public IntervalAction {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  virtual float ease(float t) const = 0;
  IntervalAction* getInnerAction() const { return inner; }

 protected:
  // A new autoreleased easing of kind E around the action; null (logged) without an action.
  template <class E>
  static E* make(IntervalAction* action) {
    auto* e = new E();
    if (!e->initWithAction(action)) {
      delete e;
      return nullptr;
    }
    e->autorelease();
    return e;
  }
  bool initWithAction(IntervalAction* action);
  IntervalAction* inner = nullptr;  // retained
};

}  // namespace engine

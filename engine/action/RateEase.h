#pragma once
// An easing shaped by a rate: the power of the in, out and in-out curves.
#include "engine/action/ActionEase.h"

namespace engine {

class RateEase : public ActionEase {
 public:
  float getRate() const { return rate; }

 protected:
  template <class E>
  static E* make(IntervalAction* action, float rate) {
    E* e = ActionEase::make<E>(action);
    if (e) e->rate = rate;
    return e;
  }

  float rate = 2;
};

}  // namespace engine

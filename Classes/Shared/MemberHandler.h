#pragma once
// A button handler that calls a member of a node: memberHandler(this, &Game::replayButtonTapped).
#include "engine/ui/Button.h"

template <class T>
engine::Button::Handler memberHandler(T* target,
                                      void (T::*member)(engine::Ref*, engine::ButtonEvent)) {
  return [target, member](engine::Ref* sender, engine::ButtonEvent e) {
    (target->*member)(sender, e);
  };
}

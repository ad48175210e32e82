#pragma once
// One finger on the surface. Locations are design points, origin at the bottom left.
#include "engine/base/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
 public:
  Touch() = default;
  Touch(int touchId, const Vec2& at) : id(touchId), location(at), previous(at), start(at) {}
  int getId() const { return id; }
  const Vec2& getLocation() const { return location; }
  const Vec2& getPreviousLocation() const { return previous; }
  const Vec2& getStartLocation() const { return start; }
  Vec2 getDelta() const { return location - previous; }
  // Moves the touch, keeping the last location as the previous one.
  void moveTo(const Vec2& at) {
    previous = location;
    location = at;
  }

 private:
  int id = 0;
  Vec2 location, previous, start;
};

}  // namespace engine

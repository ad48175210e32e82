#pragma once
// Scripted input, one event a line: "<frame> <event> [args]". Events: down ID X Y, move ID X Y,
// up ID X Y, tap X Y, background, foreground, context-loss (the GL context is dropped and a new
// one made, as Android does), reply JSON, shot FILE.png. X and Y are design
// points from the bottom left. Frames count from 1; events of frame N go in before frame N
// runs, a shot of frame N is taken once it is drawn. Blank lines and lines starting with '#'
// are skipped; a malformed line is logged with its file and number and skipped.
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct InputEvent {
  enum class Kind { Down, Move, Up, Tap, Background, Foreground, ContextLoss, Reply, Shot };
  int frame = 0;
  Kind kind = Kind::Tap;
  int id = 0;
  Vec2 point;
  std::string text;  // the JSON of a reply, the file of a shot
  int line = 0;
};

class InputScript {
 public:
  // False (logged) when the file cannot be read.
  bool load(const std::string& file);
  // Parses text; returns the number of malformed lines (each logged under name).
  int parse(const std::string& text, const std::string& name);
  const std::vector<InputEvent>& getEvents() const { return events; }
  // The events of one frame, in file order.
  std::vector<InputEvent> eventsAt(int frame) const;
  int lastFrame() const;

 private:
  std::vector<InputEvent> events;  // sorted by frame, stable
};

}  // namespace engine

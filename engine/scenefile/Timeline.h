#pragma once
// Timelines of a scene file: tracks of keyframes per node and property, and their evaluation.
#include <string>
#include <vector>

namespace engine {

enum class TrackProperty { Position, Scale, Rotation, Opacity, Color, Visible, Texture };

enum class Easing { Linear, Instant, In, Out, InOut, SineInOut, BackIn, BackOut, BounceOut };

// A keyframe value: up to three numbers (position x y, scale x y, colour r g b, one for rotation
// and opacity), a flag (visibility) or a file (texture).
struct TrackValue {
  float v[3] = {0, 0, 0};
  bool flag = false;
  std::string file;
};

struct Keyframe {
  float time = 0;
  TrackValue value;
  // Shapes the way from this keyframe to the next.
  Easing easing = Easing::Linear;
  float rate = 2;
};

struct Track {
  int node = -1;  // index into the document's list of nodes with an id
  TrackProperty property = TrackProperty::Position;
  std::vector<Keyframe> keyframes;  // in time order, at least one

  // The value at a time in seconds: the first value before the first keyframe, the last one
  // after the last keyframe.
  TrackValue valueAt(float time) const;
};

struct Timeline {
  std::string name;
  float duration = 0;
  std::string next;  // "" when nothing follows; the own name when it loops
  std::vector<Track> tracks;
};

// Eased progress for t in [0, 1].
float applyEasing(Easing easing, float rate, float t);

// Names used in files.
const char* trackPropertyName(TrackProperty p);
bool trackPropertyFromName(const std::string& name, TrackProperty& out);
bool easingFromName(const std::string& name, Easing& out);
// Visibility and texture jump from keyframe to keyframe.
bool isHeldProperty(TrackProperty p);

}  // namespace engine

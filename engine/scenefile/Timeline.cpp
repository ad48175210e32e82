/*
 * Evaluates keyframe tracks and translates the names scene files use for properties and easings.
 * Track::valueAt clamps to the end keyframes, finds the pair around the time and blends their
 * numbers by the progress applyEasing returns; held properties skip the blend. Nothing here keeps
 * state between calls, so a track can be sampled at times in any order.
 */
#include "engine/scenefile/Timeline.h"

#include "engine/action/EaseCurves.h"

namespace engine {

float applyEasing(Easing easing, float rate, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Written as a negation so that a NaN rate also falls back to 2, like zero and negative ones.
  if (!(rate > 0)) rate = 2;
  switch (easing) {
    case Easing::Linear:
      return t;
    case Easing::Instant:
      // Stays at the start value for the whole span; the check for t >= 1 above makes the jump.
      return 0;
    case Easing::In:
      return easeIn(t, rate);
    case Easing::Out:
      return easeOut(t, rate);
    case Easing::InOut:
      return easeInOut(t, rate);
    case Easing::SineInOut:
      return easeSineInOut(t);
    case Easing::BackIn:
      return easeBackIn(t);
    case Easing::BackOut:
      return easeBackOut(t);
    case Easing::BounceOut:
      return easeBounceOut(t);
  }
  return t;
}

bool isHeldProperty(TrackProperty p) {
  return p == TrackProperty::Visible || p == TrackProperty::Texture;
}

TrackValue Track::valueAt(float time) const {
  if (keyframes.empty()) return {};
  if (time <= keyframes.front().time) return keyframes.front().value;
  if (time >= keyframes.back().time) return keyframes.back().value;
  // The clamps above leave time strictly before the last keyframe, so i + 1 stays in range.
  size_t i = 0;
  while (i + 1 < keyframes.size() && keyframes[i + 1].time <= time) ++i;
  const Keyframe& a = keyframes[i];
  const Keyframe& b = keyframes[i + 1];
  if (isHeldProperty(property)) return a.value;
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1;
  // Keyframes at 1 s and 3 s with values 10 and 20 give t = 0.5 at 2 s, and 15 when linear.
  float e = applyEasing(a.easing, a.rate, t);
  TrackValue out = a.value;
  for (int k = 0; k < 3; ++k) out.v[k] = a.value.v[k] + (b.value.v[k] - a.value.v[k]) * e;
  return out;
}

const char* trackPropertyName(TrackProperty p) {
  switch (p) {
    case TrackProperty::Position:
      return "position";
    case TrackProperty::Scale:
      return "scale";
    case TrackProperty::Rotation:
      return "rotation";
    case TrackProperty::Opacity:
      return "opacity";
    case TrackProperty::Color:
      return "color";
    case TrackProperty::Visible:
      return "visible";
    case TrackProperty::Texture:
      return "texture";
  }
  return "?";
}

bool trackPropertyFromName(const std::string& name, TrackProperty& out) {
  // Comparing against trackPropertyName keeps both directions on one set of names; a new property
  // has to be added to this list too. When nothing matches, out is left alone.
  static const TrackProperty all[] = {TrackProperty::Position, TrackProperty::Scale,
                                      TrackProperty::Rotation, TrackProperty::Opacity,
                                      TrackProperty::Color,    TrackProperty::Visible,
                                      TrackProperty::Texture};
  for (TrackProperty p : all) {
    if (name == trackPropertyName(p)) {
      out = p;
      return true;
    }
  }
  return false;
}

bool easingFromName(const std::string& name, Easing& out) {
  static const struct {
    const char* name;
    Easing easing;
  } table[] = {
      {"linear", Easing::Linear}, {"instant", Easing::Instant}, {"in", Easing::In},
      {"out", Easing::Out},       {"inOut", Easing::InOut},     {"sineInOut", Easing::SineInOut},
      {"backIn", Easing::BackIn}, {"backOut", Easing::BackOut}, {"bounceOut", Easing::BounceOut}};
  for (const auto& e : table) {
    if (name == e.name) {
      out = e.easing;
      return true;
    }
  }
  return false;
}

}  // namespace engine

/*
 * Samples a shared track each time the action advances and hands the value to
 * AnimationManager::applyValue for the target node.
 */
#include "engine/scenefile/TrackAction.h"

#include "engine/scenefile/AnimationManager.h"

namespace engine {

TrackAction* TrackAction::create(float seconds, float timelineDuration,
                                 std::shared_ptr<const Track> track) {
  auto* a = new TrackAction();
  a->initWithDuration(seconds);
  a->timelineDuration = timelineDuration;
  a->track = std::move(track);
  a->autorelease();
  return a;
}

void TrackAction::startWithTarget(Node* t) {
  IntervalAction::startWithTarget(t);
  // Forget the last file, so a restart sets the texture again even if something else changed it in
  // between.
  shownFile.clear();
}

void TrackAction::update(float t) {
  if (!target || !track) return;
  // Progress is scaled by the timeline's own length, not the action's: a 4 s timeline played in 2
  // s is sampled at 2 s when t = 0.5.
  TrackValue v = track->valueAt(t * timelineDuration);
  if (track->property == TrackProperty::Texture) {
    if (v.file == shownFile) return;
    shownFile = v.file;
  }
  AnimationManager::applyValue(target, track->property, v);
}

TrackAction* TrackAction::clone() const { return create(getDuration(), timelineDuration, track); }

TrackAction* TrackAction::reverse() const { return clone(); }

}  // namespace engine

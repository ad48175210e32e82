#pragma once
// Plays one timeline track on its node: the track's keyframes over the timeline's duration,
// stretched by the playback speed.
#include <memory>

#include "engine/action/IntervalAction.h"
#include "engine/scenefile/Timeline.h"

namespace engine {

class TrackAction : public IntervalAction {
 public:
  // seconds is the time the action takes; the track spans timelineDuration. Autoreleased. The
  // track is shared, not copied: it stays as it is for as long as anyone holds it.
  static TrackAction* create(float seconds, float timelineDuration,
                             std::shared_ptr<const Track> track);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TrackAction* clone() const override;
  TrackAction* reverse() const override;

 private:
  float timelineDuration = 0;
  std::shared_ptr<const Track> track;
  std::string shownFile;  // the texture last set, so a held file is not loaded every frame
};

}  // namespace engine

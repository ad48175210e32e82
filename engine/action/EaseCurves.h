#pragma once
// The easing curves, shared by the easing actions and by scene-file timelines. Each maps the
// progress t (0 to 1) to eased progress; 0 goes to 0 and 1 to 1.
namespace engine {

// t to the power rate.
float easeIn(float t, float rate);
// t to the power 1 / rate.
float easeOut(float t, float rate);
// The in curve on the first half, its mirror image on the second.
float easeInOut(float t, float rate);
// Half a cosine wave.
float easeSineInOut(float t);
// Pulls back below 0 before it goes (overshoot 1.70158).
float easeBackIn(float t);
// Overshoots past 1 and comes back (overshoot 1.70158).
float easeBackOut(float t);
// Lands and bounces three times, each bounce lower.
float easeBounceOut(float t);

}  // namespace engine

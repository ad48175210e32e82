// Easing curves and keyframe evaluation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scenefile/Timeline.h"

using namespace engine;

namespace {

// One point on a curve: the easing and its rate, the progress t from 0 to 1, and the value
// expected there.
struct EaseCase {
  Easing easing;
  float rate;
  float t;
  float expected;
};

const float kPi = 3.14159265358979f;

TEST(Easing, CurvesAtKnownPoints) {
  // The overshoot factor in the expected values of both back curves. BackIn at 0.5 gives 0.25 *
  // (2.70158 * 0.5 - 1.70158), about -0.088, so the curve runs below its start.
  const float s = 1.70158f;
  // In is t to the power of rate, so 0.5 gives 0.25 at rate 2 and 0.125 at rate 3; Out takes the
  // root, so 0.25 gives 0.5. InOut joins two half curves: 0.25 gives 0.5 * 0.5^2 = 0.125, and 0.75
  // mirrors it to 0.875. BounceOut first touches its end at 1 / 2.75.
  const EaseCase cases[] = {
      {Easing::Linear, 2, 0.3f, 0.3f},
      {Easing::Instant, 2, 0.99f, 0.0f},
      {Easing::In, 2, 0.5f, 0.25f},
      {Easing::In, 3, 0.5f, 0.125f},
      {Easing::Out, 2, 0.25f, 0.5f},
      {Easing::InOut, 2, 0.25f, 0.125f},
      {Easing::InOut, 2, 0.75f, 0.875f},
      {Easing::InOut, 2, 0.5f, 0.5f},
      {Easing::SineInOut, 2, 0.25f, (1 - std::cos(kPi * 0.25f)) / 2},
      {Easing::BackIn, 2, 0.5f, 0.25f * ((s + 1) * 0.5f - s)},
      {Easing::BackOut, 2, 0.5f, 0.25f * (-0.5f * (s + 1) + s) + 1},
      {Easing::BounceOut, 2, 1 / 2.75f, 1.0f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "easing " << static_cast<int>(c.easing) << " t " << c.t);
    EXPECT_NEAR(applyEasing(c.easing, c.rate, c.t), c.expected, 1e-4f);
  }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Instant is left out because it holds its start value instead of running towards the end.
  for (Easing e : {Easing::Linear, Easing::In, Easing::Out, Easing::InOut, Easing::SineInOut,
                   Easing::BackIn, Easing::BackOut, Easing::BounceOut}) {
    EXPECT_FLOAT_EQ(applyEasing(e, 2, 0), 0) << static_cast<int>(e);
    EXPECT_FLOAT_EQ(applyEasing(e, 2, 1), 1) << static_cast<int>(e);
  }
  // Back-out overshoots its end on the way.
  EXPECT_GT(applyEasing(Easing::BackOut, 2, 0.7f), 1.0f);
  // Back-in does the opposite and dips below its start before it rises.
  EXPECT_LT(applyEasing(Easing::BackIn, 2, 0.2f), 0.0f);
}

// Builds a keyframe with up to two numbers; tracks of one number leave b at 0. The rate is not
// set, so eased keys use the default of Keyframe.
Keyframe key(float time, float a, float b = 0, Easing e = Easing::Linear) {
  Keyframe k;
  k.time = time;
  k.value.v[0] = a;
  k.value.v[1] = b;
  k.easing = e;
  return k;
}

TEST(Track, ValuesBetweenBeforeAndAfterKeyframes) {
  Track t;
  t.property = TrackProperty::Position;
  // A keyframe's easing shapes the span that begins at it: In on the second key bends 1.5 to 2.5
  // and leaves the first span linear. At 2.0 the progress 0.5 becomes 0.25, which gives x = 35 and
  // y = 250.
  t.keyframes = {key(0.5f, 10, 100), key(1.5f, 30, 300, Easing::In), key(2.5f, 50, 100)};
  struct {
    float time;
    float x, y;
  } cases[] = {
      {0.0f, 10, 100},                             // before the first keyframe: its value
      {0.5f, 10, 100},                             // on it
      {1.0f, 20, 200},                             // half way, linear
      {1.5f, 30, 300},                             // on the second
      {2.0f, 30 + 20 * 0.25f, 300 - 200 * 0.25f},  // eased in, rate 2
      {3.0f, 50, 100},                             // after the last: its value
  };
  for (const auto& c : cases) {
    TrackValue v = t.valueAt(c.time);
    EXPECT_NEAR(v.v[0], c.x, 1e-4f) << "t=" << c.time;
    EXPECT_NEAR(v.v[1], c.y, 1e-4f) << "t=" << c.time;
  }
}

TEST(Track, VisibilityAndTextureAreHeldUntilTheNextKeyframe) {
  Track vis;
  vis.property = TrackProperty::Visible;
  Keyframe a, b;
  a.time = 0;
  a.value.flag = true;
  b.time = 1;
  b.value.flag = false;
  vis.keyframes = {a, b};
  // The old value holds right up to the next key, and at that key's exact time the new one
  // applies.
  EXPECT_TRUE(vis.valueAt(0.99f).flag);
  EXPECT_FALSE(vis.valueAt(1.0f).flag);

  Track tex;
  tex.property = TrackProperty::Texture;
  a.value.file = "one.png";
  b.value.file = "two.png";
  tex.keyframes = {a, b};
  EXPECT_EQ(tex.valueAt(0.5f).file, "one.png");
  EXPECT_EQ(tex.valueAt(1.5f).file, "two.png");

  Track hold;
  hold.property = TrackProperty::Rotation;
  // Rotation could be blended, but Instant on the first key holds 0 until the second key is
  // reached.
  hold.keyframes = {key(0, 0, 0, Easing::Instant), key(1, 90)};
  EXPECT_FLOAT_EQ(hold.valueAt(0.9f).v[0], 0);
  EXPECT_FLOAT_EQ(hold.valueAt(1.0f).v[0], 90);
}

TEST(Names, RoundTripAndRejectUnknown) {
  // Going to the name and back fails if either direction lacks a property or the two disagree on
  // its name.
  for (TrackProperty p : {TrackProperty::Position, TrackProperty::Scale, TrackProperty::Rotation,
                          TrackProperty::Opacity, TrackProperty::Color, TrackProperty::Visible,
                          TrackProperty::Texture}) {
    TrackProperty back;
    ASSERT_TRUE(trackPropertyFromName(trackPropertyName(p), back));
    EXPECT_EQ(back, p);
  }
  TrackProperty p;
  // Only the result is checked here, since p has no value that a test could rely on after a
  // refusal.
  EXPECT_FALSE(trackPropertyFromName("skew", p));
  Easing e;
  EXPECT_FALSE(easingFromName("elastic", e));
  EXPECT_TRUE(easingFromName("backOut", e));
  EXPECT_EQ(e, Easing::BackOut);
}

}  // namespace

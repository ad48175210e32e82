// What the screen shows: the title's dimmer over the sky, the sky in play, and the pale sky of
// the inverse phase.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CircleFixture.h"

using namespace engine;

namespace {

bool near(const Color4B& got, const Color4B& want, int tolerance = 3) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

using CircleDraw = CircleFixture;

TEST_F(CircleDraw, TitleThenPlayThenTheInverseSky) {
  open(kTwoRings, false);
  const Vec2 clear(300, 150);  // away from the rings, the HUD and the bottom base
  const Color4B sky(20, 29, 54, 255);
  // Black at 200 over the sky.
  const Color4B dimmed(static_cast<uint8_t>(20 * 55 / 255), static_cast<uint8_t>(29 * 55 / 255),
                       static_cast<uint8_t>(54 * 55 / 255), 255);
  Color4B got = stage.probe(clear);
  EXPECT_TRUE(near(got, dimmed)) << int(got.r) << "," << int(got.g) << "," << int(got.b);

  stage.tap(Vec2(160, 300));
  stage.advance(1.6f);
  ASSERT_TRUE(game->isPlaying());
  keepRidden();
  got = stage.probe(clear);
  EXPECT_TRUE(near(got, sky)) << int(got.r) << "," << int(got.g) << "," << int(got.b);

  game->letUsDoInverse();
  got = stage.probe(clear);
  EXPECT_TRUE(near(got, Color4B(234, 228, 201, 255)))
      << int(got.r) << "," << int(got.g) << "," << int(got.b);
  game->letUsRestoreInverse();
  got = stage.probe(clear);
  EXPECT_TRUE(near(got, sky)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
}

}  // namespace

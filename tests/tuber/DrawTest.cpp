// What the screens draw, probed at known points on real GL. Each test also leaves its picture
// in the suite's build folder (tuber-*.png) for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Tuber/TuberMain.h"
#include "TuberFixture.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

bool near(const Color4B& a, const Color4B& b, int tol = 12) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string str(const Color4B& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace

TEST_F(TuberPlay, TheHomeScreenDrawsItsBandAndButtons) {
  open(Platform::IOS);
  stage->run(TuberMain::createScene());
  stage->step();
  auto* main = stage->top<TuberMain>();
  ASSERT_NE(main, nullptr);
  stage->advance(2.5);
  stage->shot("tuber-home.png");
  const Size size = stage->runningScene()->getContentSize();
  // The yellow band fills the upper half beside the title.
  EXPECT_TRUE(near(stage->probe(Vec2(8, size.height - 8)), Color4B(227, 192, 43, 255)))
      << str(stage->probe(Vec2(8, size.height - 8)));
  // The play button is orange at its middle's left part.
  Button* play = main->getButton("play");
  const Vec2 p = play->getPosition();
  EXPECT_TRUE(near(stage->probe(Vec2(p.x - 50, p.y)), Color4B(0xef, 0x55, 0x10, 255)))
      << str(stage->probe(Vec2(p.x - 50, p.y)));
}

TEST_F(TuberPlay, ThePlayScreenDrawsTheAnswerButtonsOnceTheRunStarts) {
  open(Platform::Android);
  const Vec2 yes = game->getYesButton()->getPosition();
  const Vec2 no = game->getNoButton()->getPosition();
  const Color4B green(0x5c, 0xb8, 0x5c, 255), red(0xe5, 0x53, 0x3d, 255);
  // Hidden before the start.
  EXPECT_FALSE(near(stage->probe(yes + Vec2(-35, 0)), green));
  startRun();
  stage->advance(0.7);
  stage->shot("tuber-play.png");
  EXPECT_TRUE(near(stage->probe(yes + Vec2(-35, 0)), green))
      << str(stage->probe(yes + Vec2(-35, 0)));
  EXPECT_TRUE(near(stage->probe(no + Vec2(-35, 0)), red)) << str(stage->probe(no + Vec2(-35, 0)));
  answer(false);
  stage->advance(2.0);
  stage->shot("tuber-panel.png");
}

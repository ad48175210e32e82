// What the player sees, probed on real GL: the title over the resting yellow dot, then the
// divided blue dots at the sides while the screen is held, and the red flash of the end.
// With PRISM_SHOT_DIR set, the frames are also saved there for looking at.
#include <cstdlib>
#include <string>

#include "Prism/QMAboutUs.h"
#include "PrismFixture.h"

using namespace engine;

namespace {

void save(const support::GameStage& stage, const char* name) {
  if (const char* dir = std::getenv("PRISM_SHOT_DIR")) stage.shot(std::string(dir) + "/" + name);
}

}  // namespace

// Every step draws, as on a device.
struct Draw : PrismFixture {
  Draw() : PrismFixture(true) {}
};

TEST_F(Draw, DotsAsThePlayerSeesThem) {
  open(false);
  stage.step(2);
  save(stage, "prism_title.png");
  const float line = game->getLineY();
  // The title screen shows no play layer: the dot appears once the run starts.
  Color4B middle = stage.probe(Vec2(160, line));
  EXPECT_LT(middle.r, 120) << "the play layer is hidden before the start";

  stage.tap(Vec2(160, 300));
  stage.step(40);
  clearEnemies();
  stage.step();
  save(stage, "prism_released.png");
  middle = stage.probe(Vec2(160, line + 10));
  EXPECT_GT(middle.r, 200);
  EXPECT_GT(middle.g, 160);
  EXPECT_LT(middle.b, 120);

  hold();
  stage.step(40);
  clearEnemies();
  stage.step();
  save(stage, "prism_held.png");
  for (float x : {32.0f, 288.0f}) {
    const Color4B side = stage.probe(Vec2(x, line + 10));
    EXPECT_GT(side.b, 180) << x;
    EXPECT_GT(side.b, side.r + 60) << x;
  }
  middle = stage.probe(Vec2(160, line + 10));
  EXPECT_FALSE(middle.r > 200 && middle.g > 160 && middle.b < 120) << "no yellow dot while held";
  release();
  stage.step(30);
  // A game in play: let a few waves fall for the picture.
  stage.step(90);
  save(stage, "prism_play.png");
}

TEST_F(Draw, RedFlashThenThePanel) {
  open();
  settle();
  clearEnemies();
  addDot(EnemyDot::kDanger, 1, game->getLineY() - 3);
  stage.step();
  ASSERT_TRUE(game->isGameOver());
  const Color4B before = stage.probe(Vec2(100, 400));
  stage.step(18);  // the flash at its first peak
  const Color4B flash = stage.probe(Vec2(100, 400));
  EXPECT_GT(flash.r, before.r + 60);
  EXPECT_GT(flash.r, flash.b + 60);
  stage.step(60);
  ASSERT_NE(game->getResultPanel(), nullptr);
  stage.step(240);  // every child has popped in
  save(stage, "prism_panel.png");
  // The panel's dark face covers the middle of the screen.
  const Color4B face = stage.probe(Vec2(160, 300));
  EXPECT_LT(face.r, 80);
}

TEST_F(Draw, AboutScreen) {
  stage.run(QMAboutUs::createScene());
  stage.step(2);
  save(stage, "prism_about.png");
  auto* about = stage.top<QMAboutUs>();
  ASSERT_NE(about, nullptr);
  // The close button's red face in the top right corner, on the dark screen colour.
  const Color4B close = stage.probe(about->getCloseButton()->getPosition() + Vec2(-12, 0));
  EXPECT_GT(close.r, 200);
  EXPECT_LT(close.g, 100);
  const Color4B ground = stage.probe(Vec2(8, 8));
  EXPECT_EQ(ground.r, 29);
  EXPECT_EQ(ground.g, 37);
  EXPECT_EQ(ground.b, 49);
}

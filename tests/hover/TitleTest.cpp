// The title scene: its buttons by platform, the banner while it is on stage, and the road into
// the play scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Hover/HoverGameScene.h"
#include "Hover/HoverOpenScene.h"
#include "HoverStage.h"
#include "engine/base/LoadCounters.h"
#include "engine/stage/Stage.h"
#include "engine/text/FontCache.h"

using namespace engine;

TEST(Title, ButtonsByPlatform) {
  struct Case {
    Platform platform;
    bool sideButtons;
  } cases[] = {{Platform::Android, false}, {Platform::IOS, true}};
  for (const Case& c : cases) {
    HoverStage stage(c.platform);
    ASSERT_TRUE(stage.ok());
    stage.run(HoverOpenScene::createScene());
    stage.step();
    auto* title = stage.top<HoverOpenScene>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->getPlayButton()->isVisible());
    EXPECT_EQ(title->getRankButton()->isVisible(), c.sideButtons);
    EXPECT_EQ(title->getRateButton()->isVisible(), c.sideButtons);
    EXPECT_EQ(stage.sentNames(), std::vector<std::string>{"showBanner"});
    // Where the side buttons are: a tap there asks for them only where they show.
    stage.tap(title->getRateButton()->getPosition());
    stage.step();
    stage.tap(title->getRankButton()->getPosition());
    stage.step();
    std::vector<std::string> expected = {"showBanner"};
    if (c.sideButtons) expected = {"showBanner", "popRate", "popRank"};
    EXPECT_EQ(stage.sentNames(), expected);
    EXPECT_EQ(stage.top<HoverOpenScene>(), title);
  }
}

TEST(Title, PlayFadesIntoTheGameAndNothingElseDoes) {
  HoverStage stage;
  stage.run(HoverOpenScene::createScene());
  stage.step();
  auto* title = stage.top<HoverOpenScene>();
  ASSERT_NE(title, nullptr);
  for (Vec2 at : {Vec2(20, 20), Vec2(160, 540), Vec2(290, 200)}) {
    stage.tap(at);
    stage.step(30);
    EXPECT_EQ(stage.top<HoverOpenScene>(), title);
  }
  // What the play scene preloads (sounds, the pause menu, the panel and their glyphs, the
  // score's digits) was made with the title: Play loads nothing and rasterizes no glyph.
  std::vector<std::string> loaded;
  LoadCounters::setTrace([&loaded](LoadCounters::Kind kind, const std::string& what) {
    loaded.push_back(std::string(LoadCounters::nameOf(kind)) + " " + what);
  });
  const size_t glyphs = FontCache::instance().getGlyphsMade();
  stage.tap(title->getPlayButton()->getPosition());
  EXPECT_NE(stage.waitFor<HoverGameScene>(60), nullptr);
  LoadCounters::setTrace(nullptr);
  EXPECT_TRUE(loaded.empty()) << "Play loads " << loaded.front();
  EXPECT_EQ(FontCache::instance().getGlyphsMade(), glyphs);
  // The title leaves (banner down), then the play scene enters (banner down too).
  EXPECT_EQ(stage.sentNames(),
            (std::vector<std::string>{"showBanner", "hideBanner", "hideBanner"}));
}

TEST(Title, EachSceneDrawsItsOwnBackground) {
  // Every build draws its colour anew: one of three, and over many builds each of them.
  HoverStage stage;
  const std::vector<Color3B> allowed = {Color3B(130, 159, 188), Color3B(138, 133, 195),
                                        Color3B(235, 221, 212)};
  std::set<int> seen;
  for (int i = 0; i < 24; ++i) {
    RefPtr<Scene> scene = HoverOpenScene::createScene();
    Node* backdrop = scene->getChildAt(0)->getChildAt(0);
    const Color3B c = backdrop->getColor();
    const auto it = std::find(allowed.begin(), allowed.end(), c);
    ASSERT_NE(it, allowed.end());
    seen.insert(int(it - allowed.begin()));
  }
  EXPECT_EQ(seen.size(), 3u);
}

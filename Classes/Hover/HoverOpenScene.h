#pragma once
// The Hover title: backdrop, a bobbing logo and flyer, one rocking hammer row as decoration and
// the Play button that fades into the play scene. What the play scene preloads is made with
// the title.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/ui/Button.h"

class HoverOpenScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  // Base initialization, then initData; null when the base initialization fails.
  static HoverOpenScene* create();
  // Base initialization only; the text is not used.
  static HoverOpenScene* create(const std::string& unused);

  bool init() override;
  void initData();

  void onEnter() override;
  void onExit() override;
  // Never scheduled; touches are never enabled on this layer.
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  void startButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  // Off Android these two are shown: they ask for the leaderboard and the rating page.
  void rankButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void rateButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  engine::Button* getPlayButton() const { return play; }
  engine::Button* getRankButton() const { return rank; }
  engine::Button* getRateButton() const { return rate; }

 private:
  engine::RefPtr<engine::ScenePreload> preloaded;
  engine::Button* play = nullptr;
  engine::Button* rank = nullptr;
  engine::Button* rate = nullptr;
};

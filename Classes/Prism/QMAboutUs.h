#pragma once
// The about screen: a panel about the games' maker with a follow button, a row of icon buttons
// that open the store pages of the maker's other games, and a close button that always leads
// to a new Prism game scene.
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

class QMAboutUs : public engine::Layer {
 public:
  static engine::Scene* createScene();
  // Layer initialisation, then initData; null when it fails.
  static QMAboutUs* create();
  // Layer initialisation only; the text is not used.
  static QMAboutUs* create(const std::string& unused);
  bool init() override;
  bool init(const std::string& unused);
  void initData();

  void update(float dt) override { (void)dt; }
  bool onTouchBegan(engine::Touch* touch) override {
    (void)touch;
    return false;
  }
  void onTouchMoved(engine::Touch* touch) override { (void)touch; }
  void onTouchEnded(engine::Touch* touch) override { (void)touch; }

  void backButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void followUsTapped(engine::Ref* sender, engine::ButtonEvent event);
  void linkButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // The platform's app list ("id,,icon,,id,,icon...") and store-page link prefix.
  static std::string appList();
  static std::string linkPrefix();

  const std::vector<std::string>& getAppFields() const { return appFields; }
  bool isLeaving() const { return leaving; }
  // The icon buttons, in row order (a row without a button is left out).
  const std::vector<engine::Button*>& getIconButtons() const { return iconButtons; }
  engine::Button* getCloseButton() const { return closeButton; }
  engine::Button* getFollowButton() const { return followButton; }

 protected:
  std::vector<std::string> appFields;
  bool leaving = false;
  std::vector<engine::Button*> iconButtons;
  engine::Button* closeButton = nullptr;
  engine::Button* followButton = nullptr;
};

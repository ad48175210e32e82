#pragma once
// The Nebula title: one or two players, the hearts badge and the about screen.
#include <string>

#include "engine/draw/Label.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

class NebulaStart : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static NebulaStart* create();
  // Layer initialisation only; the text is not used.
  static NebulaStart* create(const std::string& unused);
  bool init() override;
  bool init(const std::string& unused);
  void initData();
  // The badge and the refill notice from the hearts left.
  void updateLabels(float dt);

  void update(float dt) override { (void)dt; }
  void onEnter() override { Layer::onEnter(); }
  void onExit() override { Layer::onExit(); }
  bool onTouchBegan(engine::Touch* touch) override {
    (void)touch;
    return false;
  }
  void onTouchMoved(engine::Touch* touch) override { (void)touch; }
  void onTouchEnded(engine::Touch* touch) override { (void)touch; }

  void player1ButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void player2ButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void aboutButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  engine::Label* getHeartsLabel() const { return heartsLabel; }
  engine::Label* getRefillLabel() const { return refillLabel; }

 protected:
  engine::Label* heartsLabel = nullptr;
  engine::Label* refillLabel = nullptr;
  bool leaving = false;
};

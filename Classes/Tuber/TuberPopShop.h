#pragma once
// The "More Carrots" popup as the Tuber play scene hosts it: a plain node holding the window.
// Closing it calls back 0.7 s later, so the play scene can offer the continue again.
#include <functional>
#include <memory>

#include "Shared/QMAlertView.h"
#include "Tuber/TuberCarrotShop.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

namespace engine {
class Touch;
}

class TuberPopShop : public engine::Node {
 public:
  using Callback = std::function<void(engine::Node* sender)>;

  // Base initialization, keeps both values, then initData; null when it fails.
  static TuberPopShop* create(Callback callback, bool showOptions);
  ~TuberPopShop() override;

  bool init() override;
  void initData();
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  virtual bool onTouchBegan(engine::Touch* touch);
  virtual void onTouchMoved(engine::Touch* touch);
  virtual void onTouchEnded(engine::Touch* touch);

  void rateToGetHeartButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareToGetHeartButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareDoneCallBack(engine::Node* sender, const engine::ValueMap* data);
  void popShopButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void checkPopButtons();
  void showAddingHeart(int n);
  // The play scene shows no carrot label.
  void refreshHearsLabel(float dt);

  bool getShowOptions() const { return showOptions; }
  QMAlertView* getPopup() const { return shop ? shop->getPopup() : nullptr; }
  engine::Button* getRateOffer() const { return shop ? shop->getRateOffer() : nullptr; }
  engine::Button* getShareOffer() const { return shop ? shop->getShareOffer() : nullptr; }

 private:
  TuberPopShop() = default;

  bool showOptions = false;
  std::unique_ptr<TuberCarrotShop> shop;
  Callback callback;
};

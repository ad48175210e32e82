#pragma once
// The Tuber home scene: the title picture, play, leaderboard, rate and share buttons and, off
// Android, the carrot button with the carrot count that opens the "More Carrots" popup. The
// first run on a device grants three carrots.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Shared/QMAlertView.h"
#include "Tuber/TuberCarrotShop.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/device/Device.h"
#include "engine/draw/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

class TuberMain : public engine::Layer {
 public:
  static constexpr const char* kTag = "tuber";
  static constexpr const char* kFont = "ws.ttf";

  static engine::Scene* createScene();
  // Base initialization, then initData; null when the base initialization fails.
  static TuberMain* create();
  // Base initialization only; the text is not used and the layer stays empty.
  static TuberMain* create(const std::string& unused);
  ~TuberMain() override;

  bool init() override;
  void initData();
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

  virtual const engine::ValueMap* getParams() const;
  virtual void setParams(const engine::ValueMap& params);

  // A button on the picture with an empty title in "ws.ttf" at size 0.
  static engine::Button* button(const std::string& picture);
  // The store page on that platform, from our table.
  static std::string storeLink(engine::Platform platform);
  // The home scene's invitation text (never localized), with the other platform's link.
  static std::string invitationText();

  void hintButtons(const std::vector<engine::Button*>& buttons);
  void hintOneButton(float dt);
  void refreshHearsLabel(float dt);

  void playButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void gameCenterButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void infoButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void carrotButtonTapped(engine::Ref* sender, engine::ButtonEvent event);

  // Online parameters and the carrot popup.
  void receiveOnlinParams(engine::Node* sender, const engine::ValueMap* data);
  void rateToGetHeartButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareToGetHeartButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void shareDoneCallBack(engine::Node* sender, const engine::ValueMap* data);
  void popShopButtonTapped(engine::Ref* sender, engine::ButtonEvent event);
  void checkPopButtons();
  void showAddingHeart(int n);
  // The free offers are hidden only on a "showShopOptions" other than "yes", or with no
  // parameters at all.
  bool shopOptionsShown() const;

  QMAlertView* getPopup() const { return shop ? shop->getPopup() : nullptr; }
  engine::Button* getRateOffer() const { return shop ? shop->getRateOffer() : nullptr; }
  engine::Button* getShareOffer() const { return shop ? shop->getShareOffer() : nullptr; }
  engine::Label* getCarrotLabel() const { return carrotLabel; }
  int getHintIndex() const { return hintIndex; }
  const std::vector<engine::RefPtr<engine::Button>>& getHintedButtons() const {
    return hintedButtons;
  }
  engine::Button* getButton(const std::string& name) const;

 private:
  TuberMain() = default;

  std::optional<engine::ValueMap> params;
  std::unique_ptr<TuberCarrotShop> shop;
  engine::Label* carrotLabel = nullptr;
  int hintIndex = 0;
  std::vector<engine::RefPtr<engine::Button>> hintedButtons;
  std::vector<std::pair<std::string, engine::Button*>> buttons;
  bool built = false;
  engine::RefPtr<engine::ScenePreload> preloaded;  // kept while the scene runs
};

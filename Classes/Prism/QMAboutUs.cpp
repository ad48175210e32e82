/*
 * Builds a screen whose row of icon buttons is driven by one flat list of fields, alternating
 * store id and icon file. initData fills the layer, splits the text from appList into appFields
 * and gives each icon button its pair number as tag. linkButtonTapped later turns that tag back
 * into a position in appFields, so the list must stay unchanged while the buttons exist. Taps
 * leave through the bridge as messages, except the close button, which replaces the scene.
 */
#include "Prism/QMAboutUs.h"

#include <new>

#include "Prism/PrismGame.h"
#include "Shared/GameArt.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/StoreIds.h"
#include "Shared/VisibleArea.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/draw/ColorLayer.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("prism");

namespace {

// The maker's apps the screen shows, with their icons; the Android list has no Nebula.
struct AboutApp {
  const char* game;
  const char* icon;
  bool android;
};
const AboutApp kAboutApps[] = {{"hover", "about_icon_hover.png", true},
                               {"tuber", "about_icon_tuber.png", true},
                               {"circle", "about_icon_circle.png", true},
                               {"nebula", "about_icon_nebula.png", false}};

}  // namespace

Scene* QMAboutUs::createScene() {
  Scene* scene = Scene::create();
  // If the layer cannot be made, the scene is still returned, just without content.
  if (QMAboutUs* layer = create()) scene->addChild(layer);
  return scene;
}

QMAboutUs* QMAboutUs::create() {
  QMAboutUs* layer = new (std::nothrow) QMAboutUs();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

QMAboutUs* QMAboutUs::create(const std::string& unused) {
  QMAboutUs* layer = new (std::nothrow) QMAboutUs();
  if (layer && layer->init(unused)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool QMAboutUs::init() {
  if (!Layer::init()) return false;
  initData();
  return true;
}

// initData is not called on this path, so the layer gets no background, panel or icons, and the
// close and follow buttons stay null.
bool QMAboutUs::init(const std::string&) { return Layer::init(); }

std::string QMAboutUs::appList() {
  const bool android = Device::platform() == Platform::Android;
  std::string list;
  for (const AboutApp& app : kAboutApps) {
    if (android && !app.android) continue;
    // The separator goes in only between entries, so a skipped app leaves no empty field and ids
    // stay at even positions, icons at odd ones.
    if (!list.empty()) list += ",,";
    list += StoreIds::storeId(app.game) + ",," + app.icon;
  }
  return list;
}

std::string QMAboutUs::linkPrefix() {
  // Any platform other than Android gets the App Store prefix.
  return Device::platform() == Platform::Android ? StoreIds::kAndroidPrefix
                                                 : StoreIds::kAppStorePrefix;
}

void QMAboutUs::initData() {
  const Vec2 c = VisibleArea::center();
  const float right = VisibleArea::rightX();
  const float top = VisibleArea::topY();

  addChild(ColorLayer::create(Color4B(29, 37, 49, 255)), 1);

  closeButton = Button::create("hoops_button_close.png", "", "ws.ttf", 0);
  addChild(closeButton, 2);
  closeButton->setPosition(right - 30, top - 30);
  closeButton->addHandler(ButtonEvent::UpInside, memberHandler(this, &QMAboutUs::backButtonTapped));

  Node* panel = art.sceneFile("aboutus.ccbi", this);
  addChild(panel, 2);
  // Centres a 480-high design vertically: with top at 568 the panel moves up by 44, and at 480 it
  // stays at 0.
  panel->setPosition(0, (top - 480) / 2);
  followButton = dynamic_cast<Button*>(panel->getChildByTag(99));
  if (followButton) {
    followButton->addHandler(ButtonEvent::UpInside,
                             memberHandler(this, &QMAboutUs::followUsTapped));
  } else {
    ELOG_ERROR("prism", "aboutus.ccbi has no follow button (tag 99)");
  }

  appFields = QMHelper::gosplit(appList(), ",,");
  const int n = static_cast<int>(appFields.size() / 2);
  for (int i = 0; i < n; ++i) {
    const std::string& icon = appFields[2 * i + 1];
    // An icon given as a web address gets no button, but i still advances, so the tags of later
    // buttons keep matching their pairs in appFields.
    if (icon.find("http") != std::string::npos) continue;
    Button* button = Button::create(icon, "", "ws.ttf", 0);
    button->setTag(i);
    addChild(button, 2);
    // Centres the row in 60-wide slots: with right at 320 and four apps the margin is 40, so the
    // buttons stand at x 65, 125, 185 and 245.
    button->setPosition(i * 60 + 25 + (right - n * 60) / 2.0f, c.y - 80);
    button->addHandler(ButtonEvent::UpInside, memberHandler(this, &QMAboutUs::linkButtonTapped));
    iconButtons.push_back(button);
  }
}

void QMAboutUs::backButtonTapped(Ref*, ButtonEvent) {
  // The button can be tapped again while the 0.3 second fade runs; the flag keeps a second tap
  // from starting another scene change.
  if (leaving) return;
  leaving = true;
  Stage::instance().replaceSceneFade(PrismGame::createScene(), 0.3f);
}

void QMAboutUs::followUsTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kOpenFacebook);
}

void QMAboutUs::linkButtonTapped(Ref* sender, ButtonEvent) {
  auto* node = dynamic_cast<Node*>(sender);
  const int tag = node ? node->getTag() : -1;
  // Pair t has its id at 2t: with eight fields, tag 3 reads field 6, while tag 4 would need field
  // 8 and is refused. A sender that is not a node arrives here as -1.
  if (tag < 0 || static_cast<size_t>(2 * tag) >= appFields.size()) {
    ELOG_ERROR("prism", "about screen: no app for the button tagged %d", tag);
    return;
  }
  const std::string link = linkPrefix() + appFields[2 * static_cast<size_t>(tag)];
  Bridge::instance().send(Messages::kOpenLink, {{MessageParams::kLink, link}});
}

#include "Shared/ResultPanel.h"

#include "Shared/GameArt.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/VisibleArea.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/base/BlockPool.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/store/Settings.h"

using namespace engine;

constexpr GameArt art("panel");

ResultPanel::ResultPanel(Node* into, int runScore) : owner(into), score(runScore) {}

void ResultPanel::preload(ScenePreload* into, const std::string& file,
                          std::initializer_list<float> restyleSizes, const std::string& font) {
  if (!into) return;
  into->addSceneFile(file);
  for (float size : restyleSizes) into->addRestyledTexts(file, font, size);
  // Its share button may be what first makes the shared service, which reads the texts then.
  QMHelper::preloadStrings();
}

void ResultPanel::sendShowBanner() { Bridge::instance().send(Messages::kShowBanner); }

ColorLayer* ResultPanel::addDimmer(const Color3B& color, uint8_t opacity, int z) {
  makeDimmer(color, opacity);
  attachDimmer(z);
  return dimmer;
}

ColorLayer* ResultPanel::makeDimmer(const Color3B& color, uint8_t opacity) {
  dimmer = ColorLayer::create(Color4B(color.r, color.g, color.b, 0));
  madeDimmer = dimmer;
  dimmerOpacity = opacity;
  TouchListener* swallow = TouchListener::create();
  swallow->setSwallow(true);
  swallow->onBegan = [](Touch*) {
    ELOG("panel", "touch menu");
    return true;
  };
  EventDispatcher::instance().addListener(swallow, dimmer);
  return dimmer;
}

void ResultPanel::attachDimmer(int z) {
  if (!dimmer || dimmer->getParent()) return;
  owner->addChild(dimmer, z);
  madeDimmer = nullptr;
  dimmer->runAction(FadeTo::create(0.4f, dimmerOpacity));
}

Node* ResultPanel::loadPanel(const std::string& file, int z, LoaderLibrary* library) {
  makePanel(file, library);
  attachPanel(z);
  return panel;
}

Node* ResultPanel::makePanel(const std::string& file, LoaderLibrary* library) {
  RefPtr<Node> root = art.sceneFile(file, owner, library);
  if (root->getChildrenCount() == 0) {
    ELOG_ERROR("panel", "result panel %s is empty; no panel shown", file.c_str());
    return nullptr;
  }
  panel = root.get();
  madePanel = root;
  panel->setAnchor(Vec2(0.5f, 0.5f));
  panel->setPosition(VisibleArea::center().x, VisibleArea::topY() * 1.5f);
  reserveActions(panel);
  return panel;
}

void ResultPanel::reserveActions(const Node* tree) {
  if (!tree) return;
  // Each child pops in; the dimmer, the panel, the owner (the ads), four buttons, the badge.
  const size_t targets = tree->getChildrenCount() + 8;
  ActionManager::instance().reserveTargets(targets);
  BlockPool::reserve(
      {sizeof(Delay), sizeof(Sequence), sizeof(Spawn), sizeof(ScaleTo), sizeof(EaseBackOut),
       sizeof(EaseIn), sizeof(FadeIn), sizeof(FadeTo), sizeof(MoveTo), sizeof(Call)},
      targets);
}

void ResultPanel::attachPanel(int z) {
  if (!panel || panel->getParent()) return;
  owner->addChild(panel, z);
  madePanel = nullptr;
  panel->runAction(EaseBackOut::create(MoveTo::create(0.4f, VisibleArea::center())));
}

Label* ResultPanel::restyleLabel(int tag, const std::string& font, float size,
                                 const Color4B& color) {
  if (!panel) return nullptr;
  auto* old = dynamic_cast<Label*>(panel->getChildByTag(tag));
  if (!old) {
    ELOG_ERROR("panel", "result panel has no label %d", tag);
    return nullptr;
  }
  Label* label = QMHelper::changeLabelWithFont(old, font, size);
  if (label) {
    label->setTextColor(color);
    label->reserveText(kNumberRoom);
  }
  if (tag == 2) scoreLabel = label;
  if (tag == 3) bestLabel = label;
  return label;
}

void ResultPanel::removeChild(int tag) {
  if (panel) panel->removeChildByTag(tag);
}

void ResultPanel::showNumber(Label* label, int value, const std::string& format) {
  if (label) label->setString(formatString(format.c_str(), value));
}

int ResultPanel::readBest(const std::string& key) {
  best = Settings::instance().getInt(key, 0);
  return best;
}

bool ResultPanel::settleBest(const std::string& key, int badgeTag) {
  Node* badge = (panel && badgeTag != -1) ? panel->getChildByTag(badgeTag) : nullptr;
  newBest = best < score;
  if (newBest) {
    Settings::instance().setInt(key, score);
    best = score;
    report[MessageParams::kBest] = formatString("%d", score);
    if (badge) {
      badge->setScale(2.0f);
      badge->setOpacity(0);
      badge->runAction(Sequence::create(
          {Delay::create(1.6f),
           Spawn::create({FadeIn::create(0.4f), EaseIn::create(ScaleTo::create(0.4f, 1.0f), 2)})}));
    }
  } else if (badge) {
    badge->setVisible(false);
  }
  return newBest;
}

void ResultPanel::reportScore() { Bridge::instance().send(Messages::kReportScore, report); }

void ResultPanel::sendAdsLater(float delay) {
  owner->runAction(Sequence::create({Delay::create(delay), Call::create([] {
                                       Bridge::instance().send(Messages::kShowFullScreenAds);
                                     })}));
}

void ResultPanel::sendAdsNow() { Bridge::instance().send(Messages::kShowFullScreenAds, report); }

Button* ResultPanel::bindButton(int tag, Handler handler, int z) {
  auto* button = panel ? dynamic_cast<Button*>(panel->getChildByTag(tag)) : nullptr;
  if (!button) {
    if (panel) ELOG_ERROR("panel", "result panel has no button %d", tag);
    return nullptr;
  }
  if (z != kKeepZ) button->setLocalZOrder(z);
  button->addHandler(ButtonEvent::UpInside, std::move(handler));
  return button;
}

void ResultPanel::hideOnAndroid(int tag) {
  if (!panel || Device::platform() != Platform::Android) return;
  if (Node* node = panel->getChildByTag(tag)) node->setVisible(false);
}

void ResultPanel::fadeInLater(int tag, float delay, float duration) {
  Node* node = panel ? panel->getChildByTag(tag) : nullptr;
  if (!node) return;
  node->setOpacity(0);
  node->runAction(Sequence::create({Delay::create(delay), FadeIn::create(duration)}));
}

void ResultPanel::popInChildren(float stagger, float duration) {
  if (!panel) return;
  const std::vector<Node*> children = panel->getChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    children[i]->setScale(0);
    children[i]->runAction(
        Sequence::create({Delay::create(static_cast<float>(i) * stagger),
                          EaseBackOut::create(ScaleTo::create(duration, 1.0f))}));
  }
}

void ResultPanel::build(Handler replay, Handler share, Handler rank, Handler rate) {
  prepare(std::move(replay), std::move(share), std::move(rank), std::move(rate));
  show();
}

void ResultPanel::prepare(Handler replay, Handler share, Handler rank, Handler rate) {
  makeDimmer();
  makePanel();
  restyleLabel(2);
  restyleLabel(3);
  removeChild(4);
  bindButton(6, std::move(replay));
  bindButton(7, std::move(share), 1);
  bindButton(8, std::move(rank), 1);
  bindButton(9, std::move(rate), 1);
}

void ResultPanel::show() {
  sendShowBanner();
  attachDimmer();
  attachPanel();
  showNumber(scoreLabel, score);
  readBest();
  settleBest();
  reportScore();
  sendAdsLater();
  showNumber(bestLabel, best);
  showButtonsInTurn();
  popInChildren();
}

void ResultPanel::showButtonsInTurn() {
  hideOnAndroid(8);
  fadeInLater(7, 0.5f);
  fadeInLater(8, 0.7f);
  fadeInLater(9, 0.9f);
  fadeInLater(6, 1.5f);
}

/*
 * Runs a round in which a flyer climbs past rows of hammers and falls after the first hit. Touches
 * choose targetVelocity; update eases velocity toward it, moves the flyer, adds and drops rows and
 * clouds, and counts the rows passed. A round ends in two steps: hit, set when a hammer is struck,
 * starts the fall through gameWillOver, and crashed, set on reaching the floor, stops the flyer
 * and leads to showGameOver. A tagged follow action on world keeps the flyer in view.
 */
#include "Hover/HoverGameScene.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include "Hover/HoverBackdrop.h"
#include "Hover/HoverShare.h"
#include "Shared/GameArt.h"
#include "Shared/GameShare.h"
#include "Shared/MemberHandler.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/ShakeAction.h"
#include "Shared/SoundSwitch.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/stage/Stage.h"
#include "engine/ui/Button.h"

using namespace engine;

constexpr GameArt art("hover");

namespace {

// The camera's top never binds: the flyer may climb as long as it likes.
constexpr float kOpenTop = std::numeric_limits<float>::max();

void runTimeline(Node* root, const char* name) {
  if (auto* anim = dynamic_cast<AnimationManager*>(root->getUserObject())) anim->runTimeline(name);
}

}  // namespace

Scene* HoverGameScene::createScene() {
  Scene* scene = Scene::create();
  if (HoverGameScene* layer = create()) scene->addChild(layer);
  return scene;
}

HoverGameScene* HoverGameScene::create() {
  HoverGameScene* layer = new (std::nothrow) HoverGameScene();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

HoverGameScene* HoverGameScene::create(const std::string&) {
  HoverGameScene* layer = new (std::nothrow) HoverGameScene();
  // Calls the base init by name, so nothing of the game is built: no world, no flyer and no
  // scheduled update.
  if (layer && layer->Layer::init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool HoverGameScene::init() {
  if (!Layer::init()) return false;
  preloaded = ScenePreload::create();
  preload(preloaded.get());
  initData();
  endPanel.prepare(memberHandler(this, &HoverGameScene::replayButtonTapped),
                   memberHandler(this, &HoverGameScene::shareButtonTapped),
                   memberHandler(this, &HoverGameScene::rankButtonTapped),
                   memberHandler(this, &HoverGameScene::rateButtonTapped));
  return true;
}

void HoverGameScene::preload(ScenePreload* into) {
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound : {"bladeloop.mp3", "crash.mp3", "hit.mp3", "jump.mp3"})
    Audio::instance().preloadEffect(sound);
  into->addSceneFile(PauseMenu::kFile);
  ResultPanel::preload(into);
  into->addText("ws.ttf", kScoreFontSize);  // the score's digits
}

void HoverGameScene::initData() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();

  addChild(HoverBackdrop::create(), 0);

  world = Node::create();
  addChild(world, 1);
  targetVelocity = Vec2(0, 0);

  flyer = art.sceneFile("hover_flyer.ccbi", nullptr, LoaderLibrary::createDefault());
  rotor = flyer->getChildByTag(44);
  if (!rotor) {
    ELOG_ERROR("hover", "hover_flyer.ccbi has no rotor (tag 44)");
    // gameWillOver detaches the rotor without a null check, so an empty node takes its place.
    rotor = Node::create();
    flyer->addChild(rotor, 0, 44);
  }
  runTimeline(flyer, "stop");
  flyer->setPosition(c.x, 185);
  world->addChild(flyer, 1);

  runCamera(0);

  scoreLabel = Label::create("0", "ws.ttf", kScoreFontSize);
  scoreLabel->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
  scoreLabel->setTextColor(Color4B(255, 255, 255, 255));
  scoreLabel->setAnchor(Vec2(0.5f, 0.5f));
  scoreLabel->setPosition(c.x, top - 60);
  addChild(scoreLabel, 5);
  shownScore = "0";

  floor = art.sprite("hover_floor.png");
  const Size floorSize = floor->getContentSize();
  floor->setPosition(c.x, floorSize.height / 2);
  world->addChild(floor, 0);
  Sprite* building = art.sprite("hover_building.png");
  building->setPosition(c.x, floorSize.height + building->getContentSize().height / 2);
  // The building is the floor's child, so it goes along when gameWillOver moves the floor.
  floor->addChild(building, 1);

  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);
  scheduleUpdate();

  Sprite* ready = art.sprite("hover_getready.png");
  ready->setPosition(c.x, top + 100);
  addChild(ready, 5);
  // The score is hidden until the notice has come and gone: 0.6 + 0.7 + 0.6 = 1.9 s, then the last
  // step fades the label in.
  scoreLabel->setOpacity(0);
  Label* label = scoreLabel;
  ready->runAction(Sequence::create(
      {EaseIn::create(MoveTo::create(0.6f, Vec2(c.x, top - 50)), 1.4f), Delay::create(0.7f),
       EaseOut::create(MoveTo::create(0.6f, Vec2(c.x, top + 100)), 1.4f),
       Targeted::create(label, FadeIn::create(0.3f))}));

  Sprite* guide = art.sprite("hover_guide.png");
  guide->setPosition(-100, c.y);
  addChild(guide, 5);
  guide->runAction(Sequence::create(
      {EaseIn::create(MoveTo::create(0.6f, c), 2), Delay::create(0.7f),
       EaseOut::create(MoveTo::create(0.6f, Vec2(VisibleArea::rightX() + 100, c.y)), 2)}));
}

void HoverGameScene::runCamera(float bottom) {
  // The old follow is removed by tag, so two limits never compete and other actions on world, such
  // as the shake, go on.
  world->stopActionByTag(kCameraTag);
  Action* follow = Follow::create(flyer, Rect(0, bottom, VisibleArea::rightX(), kOpenTop));
  follow->setTag(kCameraTag);
  world->runAction(follow);
}

void HoverGameScene::onEnter() {
  Layer::onEnter();
  Bridge::instance().send(Messages::kHideBanner);
}

void HoverGameScene::onExit() {
  Layer::onExit();
  // The crash stops every effect; leaving any other way must not leave the rotor looping.
  if (bladeLoop != Audio::NoEffect) {
    Audio::instance().stopEffect(bladeLoop);
    bladeLoop = Audio::NoEffect;
  }
}

bool HoverGameScene::onTouchBegan(Touch*) {
  if (!started) {
    runTimeline(flyer, "Default Timeline");
    bladeLoop = Audio::instance().playEffect("bladeloop.mp3", true);
    started = true;
    targetVelocity = QMHelper::random01() > 0.5 ? Vec2(-300, 120) : Vec2(300, 120);
  } else {
    // Only the sideways target is mirrored, so the climb goes on. Zeroing velocity.x makes the
    // turn start at once instead of first using up the old speed. During the fall the target's x
    // is 0, so a tap does not alter the drop.
    targetVelocity = Vec2(-targetVelocity.x, targetVelocity.y);
    velocity.x = 0;
    Audio::instance().playEffect("jump.mp3");
  }
  return false;
}

void HoverGameScene::onTouchMoved(Touch*) {}
void HoverGameScene::onTouchEnded(Touch*) {}

void HoverGameScene::update(float dt) {
  const Vec2 c = VisibleArea::center();
  const float right = VisibleArea::rightX();

  const Vec2 p = flyer->getPosition();
  // Closes a share of 3 * dt of the gap to the target. From rest toward (300, 120) with a frame of
  // 0.02 s that is 6 percent, giving (18, 7.2).
  velocity = velocity + (targetVelocity - velocity) * (3 * dt);
  Vec2 n = p + velocity * dt;
  if (n.x < 0) n.x = right;
  if (n.x > right) n.x = 0;
  const float tilt = velocity.x < 0 ? -20.0f : (velocity.x > 0 ? 20.0f : 0.0f);
  if (!crashed) {
    const float rotation = flyer->getRotation();
    flyer->setRotation(rotation + (tilt - rotation) * dt * 5);
    flyer->setPosition(n);
  }

  // The floor is positioned by its centre, so half its height is added: a floor 100 high at y 50
  // has its top at 100.
  const double floorTop =
      static_cast<double>(floor->getPositionY()) + floor->getContentSize().height / 2.0;
  // Touching the floor counts only after a hit, and crashed keeps this block from running twice.
  if (hit && !crashed && static_cast<double>(flyer->getPositionY()) <= floorTop) {
    // Ends the endless spin begun in gameWillOver, which would otherwise turn the flyer away from
    // the 180 set below.
    flyer->stopAllActions();
    flyer->setPosition(flyer->getPositionX(), static_cast<float>(floorTop));
    flyer->setRotation(180);
    // Must come before crash.mp3 starts, or that sound would be cut too. The rotor loop ends here
    // as well, so its handle is cleared for onExit.
    Audio::instance().stopAllEffects();
    bladeLoop = Audio::NoEffect;
    crashed = true;
    Audio::instance().playEffect("crash.mp3");
    world->runAction(ShakeAction::create(0.1f, 4));
    world->runAction(
        Sequence::create({Delay::create(0.4f), Call::create([this] { showGameOver(); })}));
  }

  if (hammers.size() < kRows) {
    HoverHammer* row = HoverHammer::create(120, QMHelper::random(40, 200));
    // Rows are appended from bottom to top, so the last one is the highest and the next goes one
    // spacing above it. One row at most is added per frame.
    const float y = hammers.empty() ? c.y + 150 : hammers.back()->getPositionY() + kRowSpacing;
    row->setPosition(0, y);
    world->addChild(row, 0);
    hammers.push_back(row);
  }

  const float flyerY = flyer->getPositionY();
  const float cullBelow = flyerY - c.y - 20;
  bool cull = false;
  for (const RefPtr<HoverHammer>& row : hammers) {
    if (row->collideWithPos(flyer->getPosition()) && !hit) {
      hit = true;
      gameWillOver();
    }
    // The flag makes a row score once; without it the row would add a point in every frame the
    // flyer is above it.
    if (row->getPositionY() < flyerY && !row->getHasPassed()) {
      row->setHasPassed(true);
      ++score;
    }
    if (row->getPositionY() < cullBelow) cull = true;
  }
  if (cull) {
    // remove_if tests each element exactly once, so the predicate can also detach the row from its
    // parent.
    auto gone = [cullBelow](const RefPtr<HoverHammer>& row) {
      if (row->getPositionY() >= cullBelow) return false;
      row->removeFromParent();
      return true;
    };
    hammers.erase(std::remove_if(hammers.begin(), hammers.end(), gone), hammers.end());
  }

  if (clouds.size() < kClouds) {
    Sprite* cloud = art.sprite("hover_cloud.png");
    const float base = clouds.empty() ? c.y : clouds.back()->getPositionY();
    const float y = base + QMHelper::random(70, 130);
    const float x = QMHelper::random(0, 360);
    cloud->setPosition(x, y);
    world->addChild(cloud, -1);
    clouds.push_back(cloud);
  }
  const float cloudCull = flyer->getPositionY() - c.y - 20;
  clouds.erase(std::remove_if(clouds.begin(), clouds.end(),
                              [cloudCull](const RefPtr<Node>& cloud) {
                                if (cloud->getPositionY() >= cloudCull) return false;
                                cloud->removeFromParent();
                                return true;
                              }),
               clouds.end());

  std::string text = formatString("%d", score);
  // The label's text is set again only when the number changes, not in every frame.
  if (text != shownScore) {
    scoreLabel->setString(text);
    shownScore = std::move(text);
  }
}

void HoverGameScene::gameWillOver() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();

  ColorLayer* flash = ColorLayer::create(Color4B(255, 255, 255, 190));
  addChild(flash, 9);
  flash->runAction(FadeOut::create(0.1f));

  Audio::instance().playEffect("hit.mp3");

  velocity = Vec2(0, 0);
  targetVelocity = Vec2(0, -900);

  const Vec2 f(c.x, flyer->getPositionY() - top);
  // The subtraction leaves just the height of the view, so t is top / 900 - 0.2: with top 568
  // about 0.43 s. A top of 270 or less gives the minimum of 0.1.
  const double t = std::max(0.1, (static_cast<double>(flyer->getPositionY()) - f.y) / 900.0 - 0.2);

  flyer->runAction(RepeatForever::create(RotateBy::create(0.1f, 100)));

  const float floorH = floor->getContentSize().height;
  // The floor is brought up only after a high flight. With a floor 100 high at y 50 and top 568,
  // f.y must exceed 200, so the flyer must be above 768; lower down the floor stays in place.
  if (floor->getPositionY() + floorH / 2 + 100 < f.y) {
    // The follow's lower limit becomes the moved floor's bottom edge, so the view stops there.
    runCamera(f.y - floorH / 2);
    floor->setPosition(f);
  }

  // The point is taken in world space before the rotor leaves its parent, then converted back
  // under world, so the rotor flies off from where it was seen.
  const Vec2 rotorWorld = rotor->getParent()->convertToWorldSpace(rotor->getPosition());
  // Holds the rotor while it has no parent; without it the removal could free the node before
  // addChild.
  RefPtr<Node> keep(rotor);
  rotor->removeFromParent(false);
  world->addChild(rotor, 3);
  rotor->setRotation(QMHelper::random(0, 360));
  rotor->setPosition(world->convertToNodeSpace(rotorWorld));
  const float floorY = floor->getPositionY();
  const float landX = QMHelper::random(0, 360);
  const float landY = QMHelper::random(floorY, floorY + 30);
  const double flight = t + QMHelper::random01() * 0.3;
  rotor->runAction(JumpTo::create(static_cast<float>(flight), Vec2(landX, landY), 80, 1));
}

void HoverGameScene::showGameOver() {
  endPanel.setScore(score);
  endPanel.show();
  resultPanel = endPanel.getPanel();
}

void HoverGameScene::replayButtonTapped(Ref*, ButtonEvent) {
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
}

std::string HoverGameScene::shareText() const { return HoverShare::text(score); }

void HoverGameScene::shareButtonTapped(Ref*, ButtonEvent) { GameShare::send(shareText()); }

void HoverGameScene::rateButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRate);
}

void HoverGameScene::rankButtonTapped(Ref*, ButtonEvent) {
  Bridge::instance().send(Messages::kPopRank);
}

void HoverGameScene::pauseButtonTapped(Ref*, ButtonEvent) {
  pause.open(this, PauseMenu::Style("hover"),
             {{PauseMenu::kHome, memberHandler(this, &HoverGameScene::backToHomeTapped)},
              {PauseMenu::kContinue, memberHandler(this, &HoverGameScene::continueButtonTapped)},
              {PauseMenu::kMusic, memberHandler(this, &HoverGameScene::musicButtonTapped)},
              {PauseMenu::kSound, memberHandler(this, &HoverGameScene::soundButtonTapped)}});
}

void HoverGameScene::continueButtonTapped(Ref*, ButtonEvent) { pause.close(); }

void HoverGameScene::soundButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleSound(sender, 0.4f);
}

void HoverGameScene::musicButtonTapped(Ref* sender, ButtonEvent) {
  SoundSwitch::toggleMusic(sender, 1.0f);
}

void HoverGameScene::backToHomeTapped(Ref*, ButtonEvent) {
  // Starts a new game scene, as replay does, and then asks through the bridge for a full-screen
  // ad.
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
  Bridge::instance().send(Messages::kShowFullScreenAds);
}

/*
 * Runs one round of Hoops from the first orbit to the result panel. The dot and the level chunks
 * share the world node, so moving that node moves the camera. An update tops up and spins the
 * chunks, moves the dot by orbit or by flight, shifts the world, turns the dot at the margins,
 * then checks for a fall and for food. A tap switches the dot from orbit to flight. The result
 * panel is built during init and only attached at the end.
 */
#include "Hoops/HoopsMain.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>

#include "Shared/GameShare.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/ShakeAction.h"
#include "Shared/StoreIds.h"
#include "Shared/StoreKeys.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/draw/Label.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"

using namespace engine;

namespace {

constexpr int kRingTag = 99;

// The chunk's root, or an empty node (logged) so that a broken install draws nothing instead
// of failing every frame.
Node* readChunk(const std::string& file, Node* owner) {
  RefPtr<SceneReader> reader = SceneReader::create(LoaderLibrary::shared());
  if (Node* root = reader->readNodeGraph(file, owner)) return root;
  ELOG_ERROR("hoops", "level chunk %s gave no tree", file.c_str());
  return Node::create();
}

void spin(Node* node, float degrees) {
  if (node) node->setRotation(node->getRotation() + degrees);
}

}  // namespace

Scene* HoopsMain::createScene() {
  Scene* scene = Scene::create();
  if (HoopsMain* layer = create()) scene->addChild(layer);
  return scene;
}

HoopsMain* HoopsMain::create() {
  HoopsMain* layer = new (std::nothrow) HoopsMain();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool HoopsMain::init() {
  if (!Layer::init()) return false;
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound : {"fail.mp3"}) Audio::instance().preloadEffect(sound);
  ResultPanel::preload(preloaded.get(), "endNode.ccbi", {50});
  preloaded->addParticles("eat_effect.plist");
  initData();
  prepareGameOver();
  return true;
}

void HoopsMain::onEnter() { Layer::onEnter(); }
void HoopsMain::onExit() { Layer::onExit(); }

void HoopsMain::initData() {
  srand48(static_cast<long>(Device::nowSeconds()));
  const Vec2 c = VisibleArea::center();

  backgroundLayer = ColorLayer::create(Color4B(20, 29, 54, 255));
  addChild(backgroundLayer, 1);
  world = Node::create();
  addChild(world, 2);
  // Every flight comes back down: the camera never follows downward, so the fall below the
  // screen ends every run. Without it an upward fling rose for ever above the screen.
  verticalAcceleration = kGravity;

  dot = HDot::create("player", "hoops_quare.png");
  dot->setRoateCenter(c);
  dot->setIsRotating(true);
  world->addChild(dot, 50);

  trail = ParticleSystem::create("dot_trail.plist");
  if (trail) {
    trail->setPosition(0, 0);
    dot->addChild(trail, 5);
    trail->setPositionType(ParticlePositionType::Free);
  } else {
    ELOG_ERROR("hoops", "missing particles dot_trail.plist; the dot flies without a trail");
  }
  setTrailRate(0);

  // putDotOnCircle later moves the dot to the rim point nearest to where it stands, so this
  // position decides where the first orbit starts.
  dot->setPosition(c.x, c.y + 100);
  dot->setNonRotateSpeed(Vec2(0, 0));

  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);
  scheduleUpdate();

  // Run once by hand so that the first chunk exists before its circle is looked up. The 0.2 also
  // turns the circles a little: 60 * 0.2 = 12 degrees for tag 1.
  updateLevels(0.2f);
  Node* first = chunks.empty() ? nullptr : chunks.front()->getChildAt(0);
  if (first) {
    // The circle's position is relative to its chunk while the dot's is relative to the world.
    // They agree here because the first chunk stands at (0, 0).
    putDotOnCircle(dot, first);
  } else {
    ELOG_ERROR("hoops", "the first level chunk has no circle; the dot orbits the screen's centre");
  }
}

void HoopsMain::setTrailRate(float rate) {
  if (trail) trail->setEmissionRate(rate);
}

float HoopsMain::getRotateSpeedPerSceondByCircle(Node* circle) const {
  // A null circle counts as untagged. A speed of 0 holds the dot still on the rim.
  switch (circle ? circle->getTag() : Node::kNoTag) {
    case 1:
      return 60;
    case 2:
      return 80;
    case 3:
      return 90;
    case 4:
      return 50;
    default:
      return 0;
  }
}

bool HoopsMain::isCircleCanGeton(Node* circle) const {
  return circle && circle->getChildByTag(kRingTag) != nullptr;
}

void HoopsMain::generateSpaceDotsBetweenHoops() {}

void HoopsMain::updateLevels(float dt) {
  // At most one chunk is added per call, so the four are spread over the call in initData and the
  // first three frames instead of being read at once.
  if (chunks.size() < kChunks && !chunkFiles.empty()) {
    const int index = QMHelper::randomIndex(static_cast<int>(chunkFiles.size()));
    Node* chunk = readChunk(chunkFiles[static_cast<size_t>(index)], this);
    if (chunks.empty()) {
      chunk->setPosition(0, 0);
    } else {
      Node* newest = chunks.back().get();
      chunk->setPosition(0, newest->getPositionY() + newest->getContentSize().height);
    }
    world->addChild(chunk);
    chunks.push_back(chunk);
  }
  for (const RefPtr<Node>& chunk : chunks) {
    for (Node* child : chunk->getChildren()) {
      // The rates for tag 1 and for child 5 of tag 4 equal the orbit speeds that
      // getRotateSpeedPerSceondByCircle returns for those tags, so a change to one belongs in
      // both.
      if (child->getTag() == 1) {
        spin(child, 60 * dt);
      } else if (child->getTag() == 4) {
        spin(child->getChildByTag(5), 50 * dt);
        spin(child->getChildByTag(55), 150 * dt);
      }
    }
  }
}

Vec2 HoopsMain::nearestRimPoint(const Vec2& p, const Vec2& centre, float r) {
  if (p.x == centre.x) {
    // The slope through a point straight above or below is infinite: take the pole.
    return Vec2(centre.x, p.y >= centre.y ? centre.y + r : centre.y - r);
  }
  const std::vector<Point> two = QMHelper::crossover_point(p, centre.x, centre.y, r);
  if (two.size() < 2) return two.empty() ? centre : two[0];
  // Of the two crossings the closer one wins. For p (3, 4), centre (0, 0) and r 10 they are (6, 8)
  // and (-6, -8), at distances 5 and 15, so (6, 8) is returned.
  return two[0].distance(p) > two[1].distance(p) ? two[1] : two[0];
}

void HoopsMain::putDotOnCircle(HDot* d, Node* circle) {
  if (!d || !circle) return;
  d->setIsRotating(true);
  d->setRoateCenter(circle->getPosition());
  // Without a ring the radius stays 100 and the orbit speed keeps its earlier value.
  float r = 100;
  if (Node* ring = circle->getChildByTag(kRingTag)) {
    r = ring->getContentSize().width / 2;
    d->setRoateAngleSpeed(getRotateSpeedPerSceondByCircle(circle));
  }
  d->setPosition(nearestRimPoint(d->getPosition(), circle->getPosition(), r));
  d->setRoateCircle(circle);
  d->setNonRotateSpeed(Vec2(0, 0));
  setTrailRate(0);
}

void HoopsMain::update(float dt) {
  const Vec2 c = VisibleArea::center();
  const float right = VisibleArea::rightX();

  updateLevels(dt);

  if (!dot->getNotEffectBySystemPositioning()) {
    if (!dot->getIsRotating()) {
      Vec2 v = dot->getNonRotateSpeed();
      // Speed changes before position. Flung straight up at 380 with a frame of 0.02 s, the dot
      // has 380 - 8 = 372 and rises 7.44.
      v.y += verticalAcceleration * dt;
      dot->setNonRotateSpeed(v);
      dot->setPosition(dot->getPosition() + v * dt);
    } else {
      setTrailRate(0);
      // Degrees become radians, and the minus sign makes the orbit clockwise. The offset from the
      // centre is rotated as it stands, so the radius comes from the dot's position and is not
      // stored anywhere.
      const double a = -(static_cast<double>(dot->getRoateAngleSpeed()) / 180.0) * M_PI * dt;
      const Vec2 o = dot->getRoateCenter();
      const double dx = static_cast<double>(dot->getPositionX()) - o.x;
      const double dy = static_cast<double>(dot->getPositionY()) - o.y;
      const double ca = std::cos(a), sa = std::sin(a);
      dot->setPosition(static_cast<float>(o.x + dx * ca - dy * sa),
                       static_cast<float>(o.y + dx * sa + dy * ca));
    }
    Node* circle = dot->getRoateCircle();
    // In orbit the camera follows the circle's centre, which keeps the view from swaying with the
    // dot; in flight roateCircle is null and it follows the dot itself.
    const Vec2 anchor = circle ? circle->getPosition() : dot->getPosition();
    const Vec2 a = world->convertToWorldSpace(anchor);
    const float y = world->getPositionY() + (c.y - a.y) * dt;
    // Only a lower world position is accepted, so the view climbs but never sinks. An anchor 100
    // above the centre with a frame of 0.02 s lowers the world by 2.
    if (y < world->getPositionY()) world->setPosition(0, y);
  }

  // Beyond a side margin the flight heads back in. Turned by sign, not negated, so a dot that
  // went more than a frame's way past a margin (a long frame) returns instead of flipping.
  const float x = dot->getPositionX();
  if (x < kMargin || x > right - kMargin) {
    const Vec2 v = dot->getNonRotateSpeed();
    const float vx = x < kMargin ? std::fabs(v.x) : -std::fabs(v.x);
    dot->setNonRotateSpeed(Vec2(vx, v.y));
  }

  // With the world at -300, a dot at 285 is at -15 on screen and the run ends. The flag is needed
  // because the dot stays below the limit during the delay.
  if (!gameOverStarted && world->convertToWorldSpace(dot->getPosition()).y < -10) {
    setTrailRate(0);
    gameOverStarted = true;
    dot->setNotEffectBySystemPositioning(true);
    world->runAction(
        Sequence::create({Delay::create(0.5f), Call::create([this] { showGameOver(); })}));
  }

  const Vec2 at = dot->getPosition();
  // Erasing moves the next item into slot i, so i advances only when nothing was eaten.
  for (size_t i = 0; i < edibles.size();) {
    // This copy of the reference keeps the node alive after it leaves both the list and its
    // parent.
    RefPtr<Node> food = edibles[i];
    if (food->getPosition().distance(at) >= 10) {
      ++i;
      continue;
    }
    edibles.erase(edibles.begin() + static_cast<long>(i));
    const Vec2 where = food->getPosition();
    food->removeFromParent();
    if (ParticleSystem* eat = ParticleSystem::create("eat_effect.plist")) {
      eat->setPosition(where);
      world->addChild(eat, 20);
      eat->runAction(Sequence::create({Delay::create(0.3f), RemoveSelf::create()}));
    }
    world->runAction(ShakeAction::create(0.15f, 10));
  }
}

bool HoopsMain::onTouchBegan(Touch*) {
  if (!dot->getIsRotating()) return false;
  dot->setIsRotating(false);
  // The fling follows the line from the orbit's centre through the dot. A dot straight above it
  // gives an angle of pi / 2 and a speed of (0, 380).
  const Vec2 d = dot->getPosition() - dot->getRoateCenter();
  const float a = std::atan2(d.y, d.x);
  ELOG("hoops", "roation is %f", a);
  dot->setNonRotateSpeed(Vec2(kFlingSpeed * std::cos(a), kFlingSpeed * std::sin(a)));
  setTrailRate(100);
  dot->setRoateCircle(nullptr);
  return false;
}

void HoopsMain::onTouchMoved(Touch*) {}
void HoopsMain::onTouchEnded(Touch*) {}

void HoopsMain::prepareGameOver() {
  endPanel.makeDimmer(Color3B(0, 0, 0), 150);
  Node* p = endPanel.makePanel();
  if (!p) return;
  p->setScale(VisibleArea::topY() / 568);
  auto* score = dynamic_cast<Label*>(p->getChildByTag(2));
  if (score) {
    score->setTextColor(Color4B(119, 0, 8, 255));
    score->setFont("ws.ttf", 50);
  } else {
    ELOG_ERROR("hoops", "result panel has no label 2");
  }
  auto* best = dynamic_cast<Label*>(p->getChildByTag(3));
  if (best) {
    best->setTextColor(Color4B(112, 112, 112, 255));
  } else {
    ELOG_ERROR("hoops", "result panel has no label 3");
  }
  endPanel.removeChild(4);
  panelScore = score;
  panelBest = best;
  for (Label* label : {score, best})
    if (label) label->reserveText(ResultPanel::kNumberRoom);
  endPanel.bindButtons(this);
}

void HoopsMain::showGameOver() {
  // A second call would attach the panel again; resultPanel is set only once a panel has been
  // attached.
  if (resultPanel) return;
  ResultPanel& panel = endPanel;
  panel.attachDimmer(100);
  Audio::instance().playEffect("fail.mp3");
  Node* p = panel.getPanel();
  if (!p) return;
  panel.attachPanel(101);
  resultPanel = p;

  Label* best = panelBest;
  ResultPanel::showNumber(panelScore, 0);
  panel.readBest(StoreKeys::kBest);
  panel.settleBest(StoreKeys::kBest, -1);
  // The run scores 0, so it never sets a new best: the badge the file shows would be wrong.
  if (Node* badge = p->getChildByTag(1189)) badge->setVisible(panel.isNewBest());
  panel.sendAdsNow();
  ResultPanel::showNumber(best, panel.getBest());
  panel.showButtonsInTurn();
}

void HoopsMain::replayButtonTapped(Ref*, ButtonEvent) {
  // A new scene starts from the initial values, so nothing here has to be reset.
  Stage::instance().replaceSceneFade(createScene(), 0.3f);
}

void HoopsMain::shareButtonTapped(Ref*, ButtonEvent) { GameShare::send(shareText()); }

void HoopsMain::rateButtonTapped(Ref*, ButtonEvent) { Bridge::instance().send(Messages::kPopRate); }

void HoopsMain::rankButtonTapped(Ref*, ButtonEvent) { Bridge::instance().send(Messages::kPopRank); }

std::string HoopsMain::shareTitle() { return GameShare::chinese() ? "坚持到底" : "Hold On"; }

std::string HoopsMain::storeLink() { return StoreIds::storeLink("hoops"); }

std::string HoopsMain::shareText() {
  return GameShare::scoreText("hoops", GameShare::kScoreFormat, 0, shareTitle(), storeLink());
}

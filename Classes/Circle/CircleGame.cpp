/*
 * Runs the game from a per-frame update: circles turn, the dot flies or rides, the camera follows,
 * then deaths, pickups and spent chunks are handled. The onCircle pointer kept in the dot is the
 * main switch: putDotOnCircle and the absorb path set it, shoot clears it, and update picks flight
 * or riding by it. Steps that end the run set deathMarked, which deathStep turns into dead. init
 * must build the field before onEnter seats the dot, and play begins when the first tap has
 * removed the title. Dot, chunks and effects share the coordinates of the world node.
 */
#include "Circle/CircleGame.h"

#include <algorithm>
#include <cmath>

#include "Circle/CircleKinds.h"
#include "Circle/GameCircle.h"
#include "Circle/GameDot.h"
#include "Shared/GameArt.h"
#include "Shared/MemberHandler.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/ShakeAction.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/stage/Stage.h"

using namespace engine;

constexpr GameArt art("circle");

namespace {

constexpr const char* kTag = "circle";
// White (255, 255, 255) fails on its green value, while (252, 0, 67) passes. Blue is not looked
// at.
bool isRed(const Color3B& c) { return c.r >= 250 && c.g <= 249; }

// The visible area in screen coordinates, the space absorbAllDots converts each pickup's position
// to before testing it.
Rect visibleRect() {
  Stage& stage = Stage::instance();
  const Vec2 o = stage.getVisibleOrigin();
  const Size s = stage.getVisibleSize();
  return Rect(o.x, o.y, s.width, s.height);
}

}  // namespace

// If the layer cannot be made, the caller still gets a scene, just an empty one.
Scene* CircleGame::createScene() {
  Scene* scene = Scene::createWithPhysics();
  if (CircleGame* layer = create()) scene->addChild(layer);
  return scene;
}

// The layer is handed over autoreleased, so the caller must add it to a parent or retain it to
// keep it. A failed init deletes it and gives null.
CircleGame* CircleGame::create() {
  auto* layer = new (std::nothrow) CircleGame();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

CircleGame* CircleGame::create(const std::string&) {
  auto* layer = new (std::nothrow) CircleGame();
  // The qualified call goes past the override, so dot, world and the labels stay null and the
  // field is not built.
  if (layer && layer->Layer::init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool CircleGame::init() {
  if (!Layer::init()) return false;
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound : {"dot_shot.mp3", "end.mp3", "hit.mp3", "hit_hoops.mp3"})
    Audio::instance().preloadEffect(sound);
  preloaded->addSceneFile(PauseMenu::kFile);
  ResultPanel::preload(preloaded.get(), "endNode.ccbi", {50, 30});
  for (const char* chunk : kChunkFiles) preloaded->addSceneFile(chunk);
  preloaded->addParticles("die_effect.plist");
  preloaded->addParticles("bestscore.plist");
  // The clock becomes a millisecond count cut to 32 bits: 5.25 seconds gives secs 5, usec 250000
  // and ms 5250. The unsigned arithmetic wraps instead of overflowing. The seed is set before
  // initData, whose update call picks the first chunk.
  const double now = Device::now();
  const double secs = std::floor(now);
  const int64_t usec = static_cast<int64_t>((now - secs) * 1e6);
  const int32_t ms = static_cast<int32_t>(
      static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(secs)) * 1000u +
                            static_cast<uint64_t>(usec / 1000)));
  srand48(ms);
  // Score threshold and speed bonus of each level step. The thresholds must rise, as
  // showScoreNearPos looks only at the entry at levelIndex: a score of 30 takes the first step
  // with bonus 0, a score of 50 the second with bonus 5.
  gameLevelInfos = {{30, 0},   {50, 5},   {100, 5},  {150, 10}, {200, 15},
                    {300, 15}, {400, 20}, {500, 25}, {600, 30}};
  initData();
  prepareGameOver();
  return true;
}

void CircleGame::initData() {
  // The circle loaders go into the shared library before the update call below reads the first
  // chunk.
  CircleKinds::registerLoaders(LoaderLibrary::shared());
  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);
  setSwallowTouches(false);
  scheduleUpdate();
  // With zero acceleration a shot keeps its speed and flies in a straight line.
  flightAcceleration = 0;

  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();

  backgroundLayer = ColorLayer::create(Color4B(20, 29, 54, 255));
  addChild(backgroundLayer, 1);
  world = Node::create();
  addChild(world, 2);
  dot = GameDot::create();
  world->addChild(dot, 50);
  // A provisional place until onEnter seats the dot. It lies inside update's limits, with x over
  // 10 and y above -10.
  dot->setPosition(90, 0);
  dot->setNonRotateSpeed(Vec2(0, 0));

  // Called by hand so the first chunk exists when onEnter looks for a circle. The HUD labels are
  // not made yet, which is why update checks them for null. playing still has its initial true, so
  // the inverse timer already takes this 0.1.
  update(0.1f);

  // Index 0 is the top pair, flipped to face down, and index 1 the bottom pair. With a height of
  // 40 and a top of 480 their centres lie at 460 and 20. They stay transparent until runWarning
  // flashes them.
  for (int i = 0; i < 2; ++i) {
    blueBars[i] = art.sprite("hoops_base_blue.png");
    redBars[i] = art.sprite("hoops_base_red.png");
    for (Sprite* bar : {blueBars[i], redBars[i]}) {
      const float h = bar->getContentSize().height;
      bar->setPosition(c.x, i == 0 ? top - h / 2 : h / 2);
      if (i == 0) bar->setScaleY(-1);
      bar->setOpacity(0);
    }
    addChild(blueBars[i], 51);
    addChild(redBars[i], 52);
  }

  // These three layers are children of backgroundLayer, which sits below world, so they change the
  // backdrop without covering circles or dot.
  inverseBackground = ColorLayer::create(Color4B(234, 228, 201, 255));
  inverseBackground->setVisible(false);
  backgroundLayer->addChild(inverseBackground, 0);
  warningLayer = ColorLayer::create(Color4B(23, 49, 61, 255));
  warningLayer->setVisible(false);
  backgroundLayer->addChild(warningLayer, 3);
  blueFlashLayer = ColorLayer::create(Color4B(11, 91, 131, 255));
  blueFlashLayer->setOpacity(1);
  backgroundLayer->addChild(blueFlashLayer, 0);

  buildHud();
  buildTitle();
  // From here update holds back the inverse timer and the trail until startPlaying sets this
  // again.
  playing = false;

  bottomBase = art.sprite("hoops_base_black.png");
  bottomBase->setPosition(c.x, bottomBase->getContentSize().height / 2);
  addChild(bottomBase, 5);
}

// Builds the HUD hidden; startPlaying fades it in.
void CircleGame::buildHud() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  const float right = VisibleArea::rightX();
  hud = Node::create();
  addChild(hud, 70);

  Sprite* base = art.sprite("hoops_score_base.png");
  base->setPosition(base->getContentSize().width / 2, top - base->getContentSize().height / 2);
  hud->addChild(base, 0);
  scoreIcon = art.sprite("hoops_score.png");
  scoreIcon->setPosition(40, top - 20);
  hud->addChild(scoreIcon, 1);
  scoreLabel = Label::create("0", "ws.ttf", 15);
  scoreLabel->setAnchor(Vec2(0, 0.5f));  // grows to the right of the icon
  scoreLabel->setPosition(54, top - 25);
  hud->addChild(scoreLabel, 1);

  auto handler = memberHandler(this, &CircleGame::pauseButtonTapped);
  pauseButton = Button::create("hoops_button_stop.png", "", "ws.ttf", 0);
  darkPauseButton = Button::create("hoops_button_stop_black.png", "", "ws.ttf", 0);
  // Both buttons share one place and one handler. The inverse phase swaps which of them is
  // visible, so pausing works the same in both looks.
  for (Button* b : {pauseButton, darkPauseButton}) {
    b->setPosition(right - 20, top - 20);
    b->addHandler(ButtonEvent::UpInside, handler);
    hud->addChild(b);
  }
  darkPauseButton->setVisible(false);

  Sprite* level = art.sprite("hoops_level.png");
  level->setPosition(c.x + 20, top - 20);
  hud->addChild(level);
  levelLabel = Label::create("LEVEL 01", "ws.ttf", 18);
  levelLabel->setPosition(level->getPosition());
  hud->addChild(levelLabel);
  hud->setVisible(false);
}

// Besides being the title screen, titleNode marks that the first tap is still to come:
// onTouchBegan starts the game only while it is set.
void CircleGame::buildTitle() {
  const Vec2 c = VisibleArea::center();
  titleNode = Node::create();
  titleNode->addChild(ColorLayer::create(Color4B(0, 0, 0, 200)), 0);
  Node* logo = art.sceneFile("h_logo.ccbi");
  logo->setPosition(c.x, c.y + 50);
  titleNode->addChild(logo, 1);
  Sprite* tap = art.sprite("hoops_taptoplay.png");
  tap->setPosition(c.x + 5, c.y - 50);
  titleNode->addChild(tap, 2);
  aboutButton = Button::create("hoops_button_about.png", "", "ws.ttf", 0);
  aboutButton->setZoomOnTouchDown(false);
  aboutButton->setPosition(c.x, 60);
  aboutButton->addHandler(ButtonEvent::UpInside,
                          memberHandler(this, &CircleGame::aboutButtonTapped));
  titleNode->addChild(aboutButton, 2);
  addChild(titleNode, 90);
}

// Seats the dot on the first child of the first chunk, which must be a circle. As playing is still
// false after initData, the circle does not begin to fade here; startPlaying sees to that.
void CircleGame::onEnter() {
  Layer::onEnter();
  GameCircle* first = nullptr;
  if (!chunks.empty() && chunks.front()->getChildrenCount() > 0)
    first = dynamic_cast<GameCircle*>(chunks.front()->getChildAt(0));
  if (first) {
    putDotOnCircle(dot, first);
  } else {
    ELOG_ERROR(kTag, "the first chunk does not start with a circle; the dot has nowhere to sit");
  }
  Audio::instance().playMusic("home_and_gameover.mp3", true);
}

Node* CircleGame::addChunk(const std::string& file) {
  // The first chunk starts at mid-screen and later ones 10 above the top of the last: a chunk at
  // 240 with height 500 puts the next at 750.
  const float y = chunks.empty()
                      ? VisibleArea::center().y
                      : chunks.back()->getPositionY() + chunks.back()->getContentSize().height + 10;
  Node* root = GameArt::tryScene(file);
  if (!root) {
    // A chunk that cannot be read leaves a screen of empty sky, so the game goes on.
    ELOG_ERROR(kTag, "chunk %s gave no tree; an empty chunk stands in", file.c_str());
    root = Node::create();
    root->setContentSize(Stage::instance().getVisibleSize());
  } else if (root->getContentSize().height <= 0) {
    ELOG_ERROR(kTag, "chunk %s has no height; it is given a screen's height", file.c_str());
    root->setContentSize(
        Size(root->getContentSize().width, Stage::instance().getVisibleSize().height));
  }
  world->addChild(root, 0);
  chunks.push_back(root);
  root->setPosition(0, y);

  // Every chunk's own circles, the older ones included, take their tagged speed again.
  for (Node* chunk : chunks) {
    std::vector<GameCircle*> circles;
    // A root that is itself a circle is taken alone. Otherwise its direct children are searched
    // and nothing deeper, unlike in allExistHoops.
    if (auto* self = dynamic_cast<GameCircle*>(chunk)) {
      circles.push_back(self);
    } else {
      for (Node* child : chunk->getChildren())
        if (auto* circle = dynamic_cast<GameCircle*>(child)) circles.push_back(circle);
    }
    for (GameCircle* circle : circles) {
      // The tag doubles as the speed, so a tag of 90 sets 90. Circles without a tag keep the speed
      // they have.
      if (circle->getTag() != kNoTag)
        circle->setRotatingSpeed(static_cast<float>(circle->getTag()));
      // A chunk that arrives during the inverse phase has to take on its look, since
      // letUsDoInverse has already run.
      if (inverseOn) circle->inverseCircle(true);
    }
  }
  return root;
}

const std::vector<GameCircle*>& CircleGame::allExistHoops() const {
  // The list is a shared member, so a loop over the result must not lead to another call of this
  // method, which would clear the list under it.
  std::vector<GameCircle*>& out = hoops;
  out.clear();
  for (Node* chunk : chunks) {
    for (Node* child : chunk->getChildren()) {
      if (auto* circle = dynamic_cast<GameCircle*>(child)) {
        out.push_back(circle);
        continue;
      }
      for (Node* inner : child->getChildren())
        if (auto* circle = dynamic_cast<GameCircle*>(inner)) out.push_back(circle);
    }
  }
  return out;
}

// Goes through screen coordinates, so nodes at different depths can be compared with the dot. The
// position of a node without a parent is taken as a screen position.
Vec2 CircleGame::toWorldNode(Node* node) const {
  Node* parent = node->getParent();
  const Vec2 w = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
  return world->convertToNodeSpace(w);
}

void CircleGame::update(float dt) {
  if (scoreLabel) scoreLabel->setString(formatString("%d", score));
  if (levelLabel) {
    // levelIndex counts from 0, so 0 shows as 01 and 9 as 10.
    std::string n = formatString("%d", levelIndex + 1);
    if (n.size() == 1) n = "0" + n;
    levelLabel->setString("LEVEL " + n);
  }
  // Adds at most one chunk per call, keeping a next one stacked above the current one.
  if (chunks.size() < 2) addChunk(kChunkFiles[QMHelper::randomIndex(kChunkCount)]);

  // Circles turn before the dot is placed, so rideStep uses this frame's angle and the dot does
  // not lag behind its circle.
  for (GameCircle* circle : allExistHoops()) circle->doRotate(dt, bonus);

  if (!dead) {
    if (!dot->getOnCircle()) {
      // While the flag is set, an action moves the dot and the flight step must not move it as
      // well.
      if (!dot->getIgnorePositioning()) flightStep(dt);
    } else {
      rideStep();
    }
  }
  cameraStep(dt);

  const float x = dot->getPositionX();
  // With a right edge of 320 the dot lives between 10 and 310; beyond that its sideways speed is
  // reversed and the run ends.
  if (x < 10 || x > VisibleArea::rightX() - 10) {
    Vec2 v = dot->getNonRotateSpeed();
    dot->setNonRotateSpeed(Vec2(-v.x, v.y));
    deathMarked = true;
  }
  if (!deathMarked && world->convertToWorldSpace(dot->getPosition()).y < -10) deathMarked = true;
  // deathMarked stays set, so the dead flag is what makes deathStep run once. Pickups come after
  // it, so the frame of death collects nothing.
  if (deathMarked && !dead) deathStep();
  if (!dead) pickupStep();

  for (size_t i = 0; i < chunks.size();) {
    Node* chunk = chunks[i];
    // A chunk goes once its full height is below the screen: with height 500 it stays at -490 and
    // is dropped at -510. The index stands still after an erase because the next chunk slides into
    // that slot.
    if (world->convertToWorldSpace(chunk->getPosition()).y < -chunk->getContentSize().height) {
      // Taken off the list first, as leaving its parent may free the node.
      chunks.erase(chunks.begin() + static_cast<long>(i));
      chunk->removeFromParent();
    } else {
      ++i;
    }
  }
  if (playing) inverseStep(dt);
  if (playing && !dot->getOnCircle() && !dead) trailStep(dt);
}

void CircleGame::flightStep(float dt) {
  Vec2 v = dot->getNonRotateSpeed();
  v.y += flightAcceleration * dt;
  dot->setNonRotateSpeed(v);
  const Vec2 next = dot->getPosition() + v * dt;
  dot->setPosition(next);
  // The probe looks one more step ahead of the new position. At 380 units a second and 60 frames
  // that is about 6.3 units, so contact is noticed a frame early.
  const Vec2 probe = world->convertToWorldSpace(next + v * dt);
  for (GameCircle* circle : allExistHoops()) {
    const int code = circle->checkCollisionType(probe);
    if (code == GameCircle::kNoContact) continue;
    if (code == GameCircle::kLand)
      putDotOnCircle(dot, circle);
    else if (code == GameCircle::kKill)
      deathMarked = true;
    else if (code == GameCircle::kAbsorb)
      absorbDotOnCircleAndShoot(dot, circle);
    // The first circle to report contact settles the frame, and the others are not asked.
    break;
  }
}

void CircleGame::rideStep() {
  GameCircle* circle = dot->getOnCircle();
  // fadeAwayLater ends by hiding the circle, so staying on it too long ends the run.
  if (!circle->isVisible()) deathMarked = true;
  if (dot->getIgnorePositioning()) return;
  // posOnCircle is kept in the circle's own coordinates, so converting it each frame carries the
  // dot round with the turn.
  dot->setPosition(world->convertToNodeSpace(circle->convertToWorldSpace(dot->getPosOnCircle())));
}

// Follows the ridden circle, or the dot in flight, and moves only when the target is above
// mid-screen. With the centre at 240, a target at 340 and dt 0.1, world drops by 15 and 15 goes to
// the scroll sum. A lower target gives a value above wy, so the view does not go back down.
void CircleGame::cameraStep(float dt) {
  GameCircle* circle = dot->getOnCircle();
  const Vec2 p = circle ? circle->getParent()->convertToWorldSpace(circle->getPosition())
                        : world->convertToWorldSpace(dot->getPosition());
  const double wy = world->getPositionY();
  const double target = wy + (static_cast<double>(VisibleArea::center().y) - p.y) * dt * 1.5;
  if (target < wy) {
    addScroll(static_cast<float>(wy - target));
    world->setPosition(0, static_cast<float>(target));
  }
}

void CircleGame::addScroll(float amount) {
  if (dead) return;  // the camera still follows the dead dot up
  scrollSum += amount;
  if (scrollSum >= 200) {
    // The excess is dropped: a sum of 205 also restarts at 0. These 2 points do not check the
    // level, which waits for the next call of showScoreNearPos.
    scrollSum = 0;
    score += 2;
  }
}

void CircleGame::deathStep() {
  dot->setVisible(false);
  if (ParticleSystem* burst = ParticleSystem::create("die_effect.plist")) {
    burst->setPosition(dot->getPosition());
    world->addChild(burst, 20);
  }
  Audio::instance().playEffect("end.mp3");
  dead = true;
  world->runAction(ShakeAction::create(0.25f, 10));
  // The half second leaves room for the burst and the 0.25 second shake before the panel appears.
  runAction(Sequence::create({Delay::create(0.5f), Call::create([this] { showGameOver(); })}));
}

void CircleGame::pickupStep() {
  const Vec2 at = dot->getPosition();
  for (size_t i = 0; i < chunks.size(); ++i) {
    // A copy, as the effects below may change the chunk; kept, so its storage stays.
    std::vector<Node*>& children = pickupScratch;
    children = chunks[i]->getChildren();
    for (Node* pickup : children) {
      if (pickup->getTag() != kPickupTag || !pickup->isVisible()) continue;
      if (toWorldNode(pickup).distance(at) >= 10) continue;
      // Hidden at once, so the visibility test above passes over it in later frames.
      pickup->setVisible(false);
      Audio::instance().playEffect("hit.mp3", false, 0.6f, 0, 0.5f);
      dot->playEatEffect();
      // A red pickup scores by itself; one of another colour sweeps up the pickups on screen.
      if (isRed(pickup->getColor()))
        showScoreNearPos(2, at);
      else
        absorbAllDots();
    }
  }
}

void CircleGame::inverseStep(float dt) {
  inverseTimer += dt;
  if (inverseTimer <= kInverseFirst) return;
  // Restarting below zero lengthens the later waits: the first phase comes after 35 seconds of
  // timer, the following ones 52.912 apart.
  inverseTimer = kInverseRestart;
  runWarning(false);
  world->runAction(Sequence::create(
      {Delay::create(kInverseLength), Call::create([this] { runWarning(true); })}));
}

// Flashes the bars and the warning layer, and makes the switch 0.3 seconds in, when that layer is
// opaque and hides the change of backdrop. Start and end have the same delay, so the phase lasts
// the 8 seconds between the two warnings.
void CircleGame::runWarning(bool restoring) {
  for (Sprite* bar : redBars)
    bar->runAction(Sequence::create({FadeIn::create(0.1f), FadeOut::create(0.2f)}));
  for (Sprite* bar : blueBars)
    bar->runAction(
        Sequence::create({FadeIn::create(0.2f), Delay::create(0.1f), FadeOut::create(0.2f)}));
  warningLayer->setOpacity(0);
  warningLayer->runAction(Sequence::create(
      {Show::create(), FadeIn::create(0.2f), Delay::create(0.1f),
       Call::create([this, restoring] { restoring ? letUsRestoreInverse() : letUsDoInverse(); }),
       FadeOut::create(0.5f), Hide::create()}));
}

void CircleGame::trailStep(float dt) {
  trailTimer += dt;
  // At 60 frames a second the timer passes 0.02 on every second frame, which limits how many
  // squares are made.
  if (trailTimer <= 0.02f) return;
  trailTimer = 0;
  Sprite* square = art.sprite("hoops_quare.png");
  square->setPosition(dot->getPosition());
  world->addChild(square, 48);
  square->runAction(Sequence::create(
      {Spawn::create({FadeOut::create(0.2f), ScaleTo::create(0.2f, 0)}), RemoveSelf::create()}));
}

bool CircleGame::onTouchBegan(Touch* touch) {
  (void)touch;
  if (!touchAccepted) return false;
  if (!playing) {
    if (dead || !titleNode) return false;
    const Vec2 c = VisibleArea::center();
    const float top = VisibleArea::topY();
    Sprite* guide = art.sprite("hoops_guide.png");
    guide->setPosition(c);
    guide->setOpacity(0);
    // Keeps the scale at 1 or more: a top of 480 gives 1, 360 gives about 1.33.
    guide->setScale(std::max(top / 480.0f, 480.0f / top));
    addChild(guide, 50);
    guide->runAction(
        Sequence::create({FadeIn::create(0.2f), Delay::create(1.0f), FadeOut::create(0.3f),
                          Call::create([this] { startPlaying(); })}));
    // Taps are refused until startPlaying runs, 1.5 seconds later, so the start cannot be set off
    // twice.
    touchAccepted = false;
    Node* title = titleNode;
    // The member is cleared before the fade, as RemoveSelf takes the node away at its end.
    titleNode = nullptr;
    title->setCascadeOpacity(true);
    title->runAction(Sequence::create({FadeOut::create(0.2f), RemoveSelf::create()}));
    Audio::instance().playMusic("bgm.mp3", true);
    return false;
  }
  // A tap while the dot is in the air does nothing.
  if (dot->getOnCircle()) shoot(true);
  return false;
}

// Fires the dot along the line from the circle's centre through the dot, or through the shooting
// sprite of a CircleType5. A real tap is refused on a CircleType5, which fires by itself through
// finishAbsorbAndShoot.
void CircleGame::shoot(bool realTap) {
  GameCircle* circle = dot->getOnCircle();
  if (!circle) return;
  auto* absorber = dynamic_cast<CircleType5*>(circle);
  if (realTap && absorber) return;
  dot->setScale(1.4f);
  dot->runAction(ScaleTo::create(0.3f, 1.0f));
  const Vec2 centre = toWorldNode(circle);
  Vec2 toward = dot->getPosition();
  if (absorber) {
    if (Sprite* shooter = absorber->findShootingSprite())
      toward = toWorldNode(shooter);
    else
      ELOG_ERROR(kTag, "CircleType5 has no shooting sprite (tag %d)", GameCircle::kShooterTag);
  }
  const Vec2 d = toward - centre;
  const float a = std::atan2(d.y, d.x);
  ELOG(kTag, "roation is %f", a);
  // The distance from the centre does not matter, only the angle: a dot straight above the centre
  // leaves with (0, 380).
  dot->setNonRotateSpeed(Vec2(std::cos(a) * kShotSpeed, std::sin(a) * kShotSpeed));
  // Remembered because the shot starts at this circle; putDotOnCircle and
  // absorbDotOnCircleAndShoot turn it down until another has been left.
  dot->setLastOnCircle(circle);
  circle->activateCircle(false);
  dot->setOnCircle(nullptr);
}

void CircleGame::startPlaying() {
  // The first circle was taken before play began, so its fade starts here.
  if (GameCircle* circle = dot->getOnCircle()) fadeAwayLater(circle);
  hud->setVisible(true);
  hud->setCascadeOpacity(true);
  hud->setOpacity(0);
  hud->runAction(FadeIn::create(0.3f));
  playing = true;
  touchAccepted = true;
}

// With fadeTime at 4.5 the circle is hidden 5 seconds after this call, and rideStep then marks the
// death of a dot still on it.
void CircleGame::fadeAwayLater(GameCircle* circle) {
  circle->runAction(
      Sequence::create({Delay::create(0.5f), FadeOut::create(fadeTime), Hide::create()}));
}

void CircleGame::putDotOnCircle(GameDot* d, GameCircle* circle) {
  if (!d || !circle || circle == d->getLastOnCircle()) return;
  const Vec2 c = toWorldNode(circle);
  const float r = circle->getRadius() * circle->getScale();
  const Vec2 at = d->getPosition();
  const std::vector<Point> pts = QMHelper::crossover_point(at, c.x, c.y, r);
  // Takes whichever of the first two returned points is nearer, so the dot settles on the side it
  // came from. The helper has to return at least two.
  const Vec2 point = pts[1].distance(at) < pts[0].distance(at) ? pts[1] : pts[0];
  d->setPosOnCircle(circle->convertToNodeSpace(world->convertToWorldSpace(point)));
  d->setPosition(point);
  d->setOnCircle(circle);
  circle->activateCircle(true);
  if (playing) fadeAwayLater(circle);
  // Clears the flight speed, so none of it is left while the dot rides.
  d->setNonRotateSpeed(Vec2(0, 0));
}

void CircleGame::absorbDotOnCircleAndShoot(GameDot* d, GameCircle* circle) {
  if (!d || !circle || circle == d->getLastOnCircle()) return;
  // Read before the fast spin overwrites it, and carried by the callback so finishAbsorbAndShoot
  // can put it back.
  const float speed = circle->getRotatingSpeed();
  circle->setRotatingSpeed(2999);
  // The two scalings cancel out, 0.8 times 1.25 being 1, so the circle ends at its starting size.
  circle->runAction(
      Sequence::create({EaseBackIn::create(ScaleBy::create(0.15f, 0.8f)), Delay::create(0.25f),
                        EaseBackOut::create(ScaleBy::create(0.3f, 1.25f))}));
  // Keeps rideStep from placing the dot while MoveTo draws it to the centre.
  d->setIgnorePositioning(true);
  d->setOnCircle(circle);
  circle->activateCircle(true);
  fadeAwayLater(circle);
  // The circle may be gone when the callback runs half a second later. The weak reference then
  // gives null and only the positioning flag is released.
  WeakRef<GameCircle> held(circle);
  d->runAction(Sequence::create({MoveTo::create(0.1f, toWorldNode(circle)), Delay::create(0.4f),
                                 Call::create([this, held, speed] {
                                   if (GameCircle* c = held.get())
                                     finishAbsorbAndShoot(c, speed);
                                   else
                                     dot->setIgnorePositioning(false);
                                 })}));
}

void CircleGame::finishAbsorbAndShoot(GameCircle* circle, float speed) {
  circle->setRotatingSpeed(speed);
  dot->setIgnorePositioning(false);
  // Passing false gets past the check that refuses taps on a CircleType5.
  shoot(false);
}

void CircleGame::showScoreNearPos(int points, const Vec2& p) {
  score += points;
  Label* label =
      Label::create(formatString("+%d", points), "ws.ttf", 15, Size::ZERO, TextHAlign::Center);
  // The text turns black in the inverse phase to stand out from the light background.
  label->setTextColor(inverseOn ? Color4B(0, 0, 0, 255) : Color4B(255, 255, 255, 255));
  label->setAnchor(Vec2(0, 0.5f));
  label->setPosition(p);
  label->setOpacity(0);
  world->addChild(label, 5);
  Node* halo = art.sceneFile("h_dot_halo.ccbi");
  halo->setPosition(p);
  halo->setScale(2);
  world->addChild(halo, 5);
  // The callback holds a reference, so the halo is still valid when it is removed, 0.6 seconds
  // later.
  RefPtr<Node> heldHalo(halo);
  label->runAction(Sequence::create(
      {Spawn::create({JumpBy::create(0.2f, Vec2(0, 0), 5, 1), FadeIn::create(0.1f)}),
       Delay::create(0.2f), FadeOut::create(0.2f),
       Call::create([heldHalo] { heldHalo.get()->removeFromParent(); }), RemoveSelf::create()}));

  const int n = static_cast<int>(gameLevelInfos.size());
  // At most one level is gained per call. A score of 30 at index 0 moves to index 1 and announces
  // LEVEL 2.
  if (levelIndex < n && score >= gameLevelInfos[levelIndex].threshold) {
    // During the inverse phase the slowed bonus holds; the new level's applies when it ends.
    if (inverseOn) {
      savedBonus = static_cast<int>(gameLevelInfos[levelIndex].bonus);
    } else {
      bonus = gameLevelInfos[levelIndex].bonus;
    }
    levelIndex += 1;
    showLevelUp(levelIndex + 1, VisibleArea::center());
  } else if (n > 0 && levelIndex >= n &&
             score >= gameLevelInfos[n - 1].threshold + (levelIndex - (n - 1)) * 100) {
    levelIndex += 1;
    const Vec2 at = levelLabel ? levelLabel->getPosition() + Vec2(30, 0) : VisibleArea::center();
    showLevelUp(levelIndex + 1, at);
  }
}

void CircleGame::showLevelUp(int level, const Vec2& at) {
  Label* label = Label::create(formatString("LEVEL %d", level), "ws.ttf", 25);
  label->setTextColor(Color4B(252, 0, 67, 255));
  label->setPosition(at);
  addChild(label, 99);
  label->runAction(
      Sequence::create({Delay::create(0.4f), FadeOut::create(0.3f), RemoveSelf::create()}));
}

void CircleGame::absorbAllDots() {
  blueFlashLayer->setOpacity(130);
  blueFlashLayer->runAction(FadeOut::create(0.2f));
  const Rect screen = visibleRect();
  int k = 0;
  for (Node* chunk : chunks) {
    for (Node* pickup : chunk->getChildren()) {
      if (pickup->getTag() != kPickupTag) continue;
      if (!screen.containsPoint(chunk->convertToWorldSpace(pickup->getPosition()))) continue;
      // The new tag keeps pickupStep and a later sweep from taking the same pickup again while it
      // waits its turn.
      pickup->setTag(kCollectedTag);
      // The pickups go one after another: the first has no delay, the fourth waits 0.09 seconds.
      // Points are added as each goes, so level checks happen one pickup at a time.
      pickup->runAction(
          Sequence::create({Delay::create(static_cast<float>(k) * 0.03f),
                            Call::create([this, pickup] { collectAbsorbedDot(pickup); })}));
      ++k;
    }
  }
}

void CircleGame::collectAbsorbedDot(Node* pickup) {
  pickup->setVisible(false);
  // The place is worked out now and not at the sweep, so the score shows where the pickup is at
  // this moment.
  showScoreNearPos(2, toWorldNode(pickup));
}

void CircleGame::letUsDoInverse() {
  // A second call would store the slowed bonus as the one to restore.
  if (inverseOn) return;
  savedBonus = static_cast<int>(bonus);
  // A bonus of 20 becomes -90. The floor of -100 takes effect when the saved bonus is below zero.
  bonus = static_cast<float>(std::max(savedBonus / 2.0 - 100.0, -100.0));
  pauseButton->setVisible(false);
  darkPauseButton->setVisible(true);
  inverseBackground->setVisible(true);
  inverseOn = true;
  for (GameCircle* circle : allExistHoops()) circle->inverseCircle(true);
  scoreIcon->setTexture("hoops_score_black.png");
  scoreLabel->setTextColor(Color4B(0, 0, 0, 255));
}

void CircleGame::letUsRestoreInverse() {
  // Without a phase running, savedBonus may be out of date and would overwrite the current bonus.
  if (!inverseOn) return;
  // This may be higher than at the start of the phase, as showScoreNearPos stores a new level's
  // bonus here meanwhile.
  bonus = static_cast<float>(savedBonus);
  pauseButton->setVisible(true);
  darkPauseButton->setVisible(false);
  inverseOn = false;
  inverseBackground->setVisible(false);
  for (GameCircle* circle : allExistHoops()) circle->inverseCircle(false);
  scoreIcon->setTexture("hoops_score.png");
  scoreLabel->setTextColor(Color4B(255, 255, 255, 255));
}

GameCircle* CircleGame::generateNewGameCircle() {
  GameCircle* circle = nullptr;
  switch (QMHelper::randomIndex(4)) {
    case 0:
      circle = CircleType1::create();
      break;
    case 1:
      circle = CircleType2::create();
      break;
    case 2:
      circle = CircleType3::create();
      break;
    default:
      circle = CircleType4::create();
      break;
  }
  // The factor 50 / 50 cancels out, so a random value of 0.25 gives a scale of 0.75.
  if (circle) circle->setScale(static_cast<float>(QMHelper::random01() * 50 / 50 + 0.5));
  return circle;
}

/*
 * Plays the Prism round: dots and bars fall on three lanes towards a line, and a held touch
 * spreads the player's dots to the outer lanes while letting go brings them back to the centre.
 * Once started, update runs each frame in a fixed order: the player's dots move, every enemy
 * reports into frameTally, and the tally is applied before effects, score, glows and fever. The
 * phase clock, advanced from the score step, changes speed and colours, and the speed also sets
 * how far apart the rows of the next wave lie.
 */
#include "Prism/PrismGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "Prism/PrismBeatWaves.h"
#include "Shared/GameArt.h"
#include "Shared/MemberHandler.h"
#include "Shared/QMHelper.h"
#include "Shared/ResultPanel.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/draw/NineSlice.h"
#include "engine/render/TextureCache.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/ScenePreload.h"

using namespace engine;

constexpr GameArt art("prism");

namespace {

// Lanes are told apart within this distance; the dots are settled within it too.
constexpr float kNear = 10;

struct BallRow {
  float below;
  std::string picture;  // made once: the ball is looked up every frame
  float width;
};
const BallRow kBalls[] = {
    {50, "is_ball_01_1.png", 50},
    {70, "is_ball_01_2.png", 70},
    {105, "is_ball_01_3.png", 100},
    {135, "is_ball_01_4.png", 135},
};
const BallRow kWidestBall = {0, "is_ball_01_5.png", 188};

uint8_t toOpacity(float v) {
  // Written this way round so that NaN gives 0 as well; casting a negative or too large float to
  // uint8_t is undefined.
  if (!(v > 0)) return 0;
  return static_cast<uint8_t>(std::min(v, 255.0f));
}

}  // namespace

Scene* PrismGame::createScene() {
  Scene* scene = Scene::create();
  if (PrismGame* layer = create()) scene->addChild(layer);
  return scene;
}

PrismGame* PrismGame::create() {
  PrismGame* layer = new (std::nothrow) PrismGame();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

PrismGame* PrismGame::create(const std::string& unused) {
  PrismGame* layer = new (std::nothrow) PrismGame();
  if (layer && layer->init(unused)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool PrismGame::init() {
  if (!Layer::init()) return false;
  // A bar cut at the line per lane at most in one frame, with room to spare.
  frameTally.newBars.reserve(8);
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound : {"eat_01.mp3", "eat_02.mp3", "gameover.mp3", "line.mp3"})
    Audio::instance().preloadEffect(sound);
  preloaded->addSceneFile(PauseMenu::kFile);
  preloaded->addParticles("fire.plist");
  QMHelper::getInstance();  // the shared texts are read now, not at the first tap
  preloaded->addParticles("dot_boom.plist");
  ResultPanel::preload(preloaded.get(), "endNode.ccbi", {30, 20});
  initData();
  prepareGameOver();
  return true;
}

// Leaves the layer bare: the nodes, the touch set-up and scheduleUpdate all come from initData, so
// such a layer neither steps nor takes touches.
bool PrismGame::init(const std::string&) { return Layer::init(); }

void PrismGame::initData() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  const float right = VisibleArea::rightX();

  const double now = Device::now();
  const long ms = static_cast<long>(std::floor(now)) * 1000 +
                  static_cast<long>((now - std::floor(now)) * 1e6) / 1000;
  srand(static_cast<unsigned>(ms));
  srand48(ms);

  Audio::instance().playEffect("line.mp3", false, 1, 0, 1);

  waves = PrismBeatWaves::all();
  waveIndex = 0;

  softMask = QMSoftMaskNode::create();
  if (softMask) {
    addChild(softMask, 1);
  } else {
    ELOG_ERROR("prism", "no soft mask; the progress picture is left out");
  }

  background = art.sprite("is_bg_colorbase.png");
  addChild(background, 1);
  background->setPosition(c.x, background->getContentSize().height / 2);
  background->setOpacity(0);

  setupInGameUIs();

  holdTimer = 0;
  progress = 0;
  glow0 = glow1 = glow2 = 0;

  // Kept spelling (docs/engine.md, "Names kept as they are spelt").
  leftFrame = art.sprite("is_frame_bule.png");
  const float frameW = leftFrame->getContentSize().width;
  addChild(leftFrame, 10);
  leftFrame->setPosition(frameW / 2, c.y);
  QMHelper::scaleToSize(leftFrame, Size(frameW, top));
  rightFrame = art.sprite("is_frame_bule.png");
  addChild(rightFrame, 10);
  rightFrame->setPosition(right - rightFrame->getContentSize().width / 2, c.y);
  QMHelper::scaleToSize(rightFrame, Size(rightFrame->getContentSize().width, top));
  rightFrame->setScaleX(-1);
  centreFrame = art.sprite("is_frame_red.png");
  addChild(centreFrame, 10);
  centreFrame->setPosition(c);
  QMHelper::scaleToSize(centreFrame, Size(centreFrame->getContentSize().width, top));
  leftFrame->setOpacity(0);
  rightFrame->setOpacity(0);
  centreFrame->setOpacity(0);

  tintLayer = ColorLayer::create(Color4B(255, 255, 255, 255));
  tintLayer->setColor(Color3B(29, 37, 50));
  addChild(tintLayer, 0);

  gameLayer = Node::create();
  addChild(gameLayer, 2);
  clipper = ClippingNode::create(Node::create());
  clipper->setInverted(true);
  gameLayer->addChild(clipper, 0);

  // With a right edge of 320 the lanes lie at 32, 160 and 288. Neighbours must stay more than 20
  // apart, as convertPosToLineIndex takes the first lane within 10.
  laneX0 = right * 0.1f;
  laneX1 = right * 0.5f;
  laneX2 = right * 0.9f;
  lineY = top * 0.3f;
  phase = 0;

  dotContainer = Node::create();
  dotContainer->setPosition(0, lineY);
  gameLayer->addChild(dotContainer, 3);
  yellowDot = PrismGameCharacterDot::create("yellow");
  leftDot = PrismGameCharacterDot::create("blue");
  rightDot = PrismGameCharacterDot::create("blue");
  for (PrismGameCharacterDot* dot : {yellowDot, leftDot, rightDot}) {
    dot->setPosition(laneX1, 0);
    dotContainer->addChild(dot, 3);
  }
  ballSprite = art.sprite("is_ball_01_1.png");
  dotContainer->addChild(ballSprite, 2);
  ballSprite->setPosition(laneX1, 0);

  touching = 0;
  // A dt of 0.3 gives the full step (0.3 * 20 is cut to 1), so the dots are in place and a ball
  // picture is chosen before the first frame.
  updateMainCharState(0.3f);

  setupBeforeGameUIs();

  inGameUI->setVisible(false);
  gameLayer->setVisible(false);

  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);
  scheduleUpdate();

  feverBackground = art.sprite("is_combo_bg.png");
  addChild(feverBackground, 8);
  feverBackground->setPosition(c);
  QMHelper::scaleToSize(feverBackground, VisibleArea::size());
  feverBackground->setOpacity(0);

  backgroundParticles = art.particles("bgpar.plist");
  addChild(backgroundParticles, 51);
  backgroundParticles->setPosition(c);

  progressFrame = QMSceneProgressNode::create();
  if (!progressFrame) progressFrame = QMSceneProgressNode::create("bare");
  gameLayer->addChild(progressFrame, 9);
  progressFrame->progressTo(0);
}

void PrismGame::setupInGameUIs() {
  const Vec2 c = VisibleArea::center();
  inGameUI = Node::create();
  addChild(inGameUI, 15);
  scoreLabel = Label::create("0", "ws.ttf", 40);
  if (!scoreLabel) {
    ELOG_ERROR("prism", "no font ws.ttf for the score");
    scoreLabel = Label::createWithSystemFont("0", 40);
  }
  inGameUI->addChild(scoreLabel);
  scoreLabel->setPosition(c.x, VisibleArea::topY() - 50);
}

void PrismGame::setupBeforeGameUIs() {
  const Vec2 c = VisibleArea::center();
  beforeGameUI = Node::create();
  addChild(beforeGameUI, 50);

  RefPtr<LoaderLibrary> library(LoaderLibrary::createDefault());
  logo = art.sceneFile("is_logo.ccbi", this, library.get());
  logo->setCascadeOpacity(true);
  beforeGameUI->addChild(logo);
  logo->setPosition(c);

  aboutButton = Button::create("hoops_button_about.png", "", "ws.ttf", 0);
  aboutButton->setCascadeOpacity(true);
  aboutButton->setZoomOnTouchDown(false);
  aboutButton->setPosition(c.x, 60);
  aboutButton->addHandler(ButtonEvent::UpInside,
                          memberHandler(this, &PrismGame::aboutButtonTapped));
  beforeGameUI->addChild(aboutButton, 2);
}

// The player's dots.

void PrismGame::updateMainCharState(float dt) {
  // The share of the remaining way covered this frame: a third at 1/60 s. The cap keeps a long
  // frame from overshooting.
  const float k = std::min(dt * 20, 1.0f);
  const Vec2 home = yellowDot->getPosition();
  if (touching == 0) {
    leftDot->setPosition(leftDot->getPosition().lerp(home, k));
    rightDot->setPosition(rightDot->getPosition().lerp(home, k));
    // The yellow dot comes back only within 10 of home; the side dots are then nearly gone, at
    // most 10 / 150 * 255 = 17.
    const float d = leftDot->getPosition().distance(home);
    if (d <= kNear) {
      yellowDot->setOpacity(255);
      const uint8_t o = toOpacity(d / 150 * 255);
      leftDot->setOpacity(o);
      rightDot->setOpacity(o);
    }
  } else {
    leftDot->setPosition(leftDot->getPosition().lerp(Vec2(laneX0, home.y), k));
    rightDot->setPosition(rightDot->getPosition().lerp(Vec2(laneX2, home.y), k));
    yellowDot->setOpacity(0);
    // The left dot speaks for both, since the two move alike on either side; 50 short of its lane
    // gives 0.75 * 255 = 191.
    const float dx = std::fabs(leftDot->getPositionX() - laneX0);
    const uint8_t o = toOpacity((1 - dx / 200) * 255);
    leftDot->setOpacity(o);
    rightDot->setOpacity(o);
  }

  const float gap = rightDot->getPositionX() - leftDot->getPositionX();
  const BallRow* row = &kWidestBall;
  // The first row whose bound exceeds the gap wins, so kBalls must stay in ascending order; a gap
  // of 135 or more takes the widest picture. A gap of 60 gives the 70 wide one, scaled to 60 / 70.
  for (const BallRow& r : kBalls) {
    if (gap < r.below) {
      row = &r;
      break;
    }
  }
  // The texture is swapped just when the row changes, and ballShown is left alone when loading
  // fails, so the next frame tries again.
  if (row != ballShown) {
    if (Texture* texture = TextureCache::instance().addImage(row->picture)) {
      ballSprite->setTexture(texture);
      const Size s = texture->getContentSize();
      ballSprite->setTextureRect(Rect(0, 0, s.width, s.height));
      ballShown = row;
    }
  }
  ballSprite->setScale(gap / row->width, 1);
}

// The side dots move symmetrically, so checking the left one is enough. While they are still on
// their way nothing counts as settled, and enemies at the line neither score nor end the run.
bool PrismGame::isMainCharInPos() const {
  if (touching == 0) return leftDot->getPosition().distance(yellowDot->getPosition()) <= kNear;
  if (touching == 1) return std::fabs(leftDot->getPositionX() - laneX0) <= kNear;
  return false;
}

// A position near no lane also gives 0. Wave enemies are placed with convertIndexToPosX, so their
// x matches a lane.
int PrismGame::convertPosToLineIndex(const Vec2& p) const {
  if (std::fabs(p.x - laneX0) < kNear) return 0;
  if (std::fabs(p.x - laneX1) < kNear) return 1;
  if (std::fabs(p.x - laneX2) < kNear) return 2;
  return 0;
}

float PrismGame::convertIndexToPosX(int lane) const {
  if (lane <= 0) return laneX0;
  if (lane == 1) return laneX1;
  return laneX2;
}

void PrismGame::showBoomEffect(const Vec2& p) {
  ParticleSystem* boom = art.particles("dot_boom.plist");
  boom->setStartColor(Color4F(27 / 255.0f, 158 / 255.0f, 227 / 255.0f, 1));
  boom->setEndColor(Color4F(27 / 255.0f, 158 / 255.0f, 227 / 255.0f, 0));
  gameLayer->addChild(boom, 0);
  boom->setPosition(p);
  boom->runAction(Sequence::create({Delay::create(0.8f), RemoveSelf::create()}));
}

void PrismGame::showEatEffect(int lane) {
  auto flash = [](Sprite* frame) {
    frame->setOpacity(255);
    frame->stopAllActions();
    frame->runAction(FadeOut::create(0.2f));
  };
  if (lane == 1) {
    flash(centreFrame);
  } else {
    flash(leftFrame);
    flash(rightFrame);
  }
}

// Waves.

void PrismGame::addEnemyByWave(const std::vector<float>& wave) {
  // Turns one wave's times into rows above the screen, alternating two patterns: a centre to eat
  // with mostly dangerous sides, then sides to eat or empty with a mostly dangerous centre. The
  // whole wave is placed at once and falls as a block.
  float base = VisibleArea::topY() + 50;
  if (!enemies.empty()) base = enemies.back()->getPositionY() + 50;
  int pattern = 0;
  float prev = 0;
  for (const float t : wave) {
    // Falling means a negative speed, so f is negative and base - t * f rises with t: at speed
    // -400 f is -280, and a beat at 2 s lies 560 above base.
    const float f = static_cast<float>(static_cast<double>(speed) * 0.7);
    const float span = std::fabs((t - prev) * f);
    float length = 0;
    // Rows more than 80 apart get a bar half the time. It takes 50 to 80 percent of the distance
    // less 10, so a span of 110 gives a length of 50 to 80 and the bar ends above the row before.
    if (span > 80 && QMHelper::random01() > 0.5) {
      length = static_cast<float>((span - 10.0) * (QMHelper::random01() * 0.3 + 0.5));
    }
    const int bar = length > 0 ? EnemyDot::kBar : EnemyDot::kEdible;
    int row[3];
    if (pattern == 0) {
      row[0] = QMHelper::random01() < 0.8 ? EnemyDot::kDanger : EnemyDot::kEdible;
      row[2] = QMHelper::random01() < 0.8 ? EnemyDot::kDanger : EnemyDot::kEdible;
      row[1] = bar;
    } else {
      // Each side is filled in two of three draws, independently, so both can stay empty; -1 marks
      // a lane left out.
      row[0] = QMHelper::random01() * 3 < 2 ? bar : -1;
      row[2] = QMHelper::random01() * 3 < 2 ? bar : -1;
      row[1] = QMHelper::random01() < 0.8 ? EnemyDot::kDanger : EnemyDot::kEdible;
    }
    for (int lane = 0; lane < 3; ++lane) {
      if (row[lane] < 0) continue;
      EnemyDot* dot = EnemyDot::createEnemy(row[lane], length);
      if (!dot) continue;
      clipper->addChild(dot);
      dot->setPosition(convertIndexToPosX(lane), base - t * f);
      enemies.emplace_back(dot);
    }
    pattern = pattern == 0 ? 1 : 0;
    prev = t;
  }
}

// Three draws in four give a ball, the fourth a strip 50 to 100 high. Neither is an EnemyDot, so
// enemyStep lets them fall and takes them out without any contact.
void PrismGame::randomAddEnemy() {
  // Indices from the shared helper: a float draw times n can reach n.
  const int k = QMHelper::randomIndex(4);
  const int lane = QMHelper::randomIndex(3);
  Vec2 at(convertIndexToPosX(lane), VisibleArea::topY() + 100);
  if (!enemies.empty()) at.y = enemies.back()->getPositionY() + 50;
  Node* node = nullptr;
  if (k < 3) {
    node = art.sprite(lane == 1 ? "is_small_red_ball.png" : "is_small_bule_ball.png");
    gameLayer->addChild(node);
  } else {
    const float h = QMHelper::random(0, 1) * 50 + 50;
    at.y += h;
    ColorLayer* strip = ColorLayer::create(Color4B(255, 255, 255, 255), 10, h);
    strip->setIgnoreAnchorForPosition(false);
    strip->setAnchor(Vec2(0.5f, 1));
    clipper->addChild(strip);
    node = strip;
  }
  node->setPosition(at);
  enemies.emplace_back(node);
}

// The play step.

void PrismGame::update(float dt) {
  if (gameOver || !started) return;

  updateMainCharState(dt);
  // A new wave comes only when the last enemy is gone. waveIndex runs on and the remainder picks
  // the table, so with seven tables index 7 is the first again.
  if (enemies.empty() && !waves.empty()) {
    addEnemyByWave(waves[static_cast<size_t>(waveIndex) % waves.size()]);
    ++waveIndex;
  }

  FrameTally& tally = frameTally;
  tally.settled = isMainCharInPos();
  tally.count = 0;
  tally.eat = tally.over = false;
  tally.newBars.clear();
  tally.removals.clear();
  // Cleared before the pass, because holdStep switches the line on again for each dot that holds a
  // bar this frame.
  lineEffectsOff();
  // The pass must not change enemies, or its iterators would break; enemyStep collects new bars
  // and removals in the tally, and outcomeStep applies them.
  for (const RefPtr<Node>& node : enemies) enemyStep(node.get(), dt, tally);
  outcomeStep(tally);
  // Has to come before glowStep: it looks for a glow of exactly 255, which the fade lowers in the
  // same frame.
  updateDotEffect();
  scoreStep(tally.count, dt);
  glowStep(dt);
  // Last, so that a fever begun in scoreStep already turns the red dots in this frame.
  if (fever) feverStep();
}

void PrismGame::enemyStep(Node* n, float dt, FrameTally& tally) {
  n->setPositionY(n->getPositionY() + speed * dt);
  auto* e = dynamic_cast<EnemyDot*>(n);
  if (!e) {
    // Not a falling dot of a wave: it only falls and goes below the bottom edge.
    if (n->getPositionY() < -n->getContentSize().height / 2) tally.removals.push_back(n);
    return;
  }
  const float y = e->getPositionY();
  const int lane = convertPosToLineIndex(e->getPosition());
  // Spread dots cover lanes 0 and 2, gathered dots lane 1. A piece on a lane that is not covered
  // falls past without effect, danger dots included.
  const bool active = tally.settled &&
                      (((lane == 0 || lane == 2) && touching == 1) || (lane == 1 && touching == 0));

  if (e->getType() == EnemyDot::kBar) holdStep(e, lane, active, dt, tally);

  if (e->getType() == EnemyDot::kDanger && e->getMyBody()) {
    e->getMyBody()->setRotation(e->getMyBody()->getRotation() + 5);
  }

  // The contact zone reaches just under 10 to either side of the line. The branches below exclude
  // each other, so an enemy enters removals at most once.
  const bool nearLine = std::fabs(y - lineY) < kNear;
  if (y < -e->getContentSize().height / 2) {
    tally.removals.push_back(e);
  } else if (tally.settled && nearLine && touching == 0 && lane == 1) {
    tally.count += 1;
    tally.removals.push_back(e);
    glow0 = 255;
    if (e->getType() == EnemyDot::kEdible) {
      showBoomEffect(e->getPosition());
      tally.eat = true;
    }
  } else if (tally.settled && nearLine && touching == 1 && lane != 1) {
    tally.count += 1;
    tally.removals.push_back(e);
    showEatEffect(convertPosToLineIndex(e->getPosition()));
    if (lane == 0) glow1 = 255;
    if (lane == 2) glow2 = 255;
    if (e->getType() == EnemyDot::kEdible) {
      showBoomEffect(e->getPosition());
      tally.eat = true;
    }
  }

  if (nearLine && active && e->getType() == EnemyDot::kDanger) tally.over = true;
}

void PrismGame::holdStep(EnemyDot* e, int lane, bool active, float dt, FrameTally& tally) {
  const float y = e->getPositionY();
  auto* body = dynamic_cast<NineSlice*>(e->getMyBody());
  float h = e->getMHeight();
  if (lineY > y - h && y > lineY && active) {
    // The bar shrinks to the line; what hangs below it goes on as a bar of its own.
    const float b = body ? body->getPreferredSize().height : h;
    // The cut applies when a bar is taken up part way. With the line at 200, a bar at 260 and 150
    // long ends at 110: the rest is 180 - 110 = 70, so a 70 long bar starts at 180 and the held
    // one shrinks to 60. The 20 keeps the two apart, and rests of 19 or less are dropped.
    if (b == h && y - b < lineY) {
      const float rest = (lineY - 20) - (y - b);
      if (rest > 19) {
        if (EnemyDot* piece = EnemyDot::createEnemy(EnemyDot::kBar, rest)) {
          clipper->addChild(piece);
          piece->setPosition(convertIndexToPosX(lane), lineY - 20);
          tally.newBars.emplace_back(piece);
        }
      }
    }
    // Height and body are kept equal, because the cut above compares them; the height stops at 40
    // as the upper end nears the line.
    h = std::max(std::fabs(y - lineY), 40.0f);
    e->setMHeight(h);
    if (body) body->setPreferredSize(Size(body->getPreferredSize().width, h));
  }
  if (y - e->getMHeight() < lineY + 10 && y > lineY && active) {
    PrismGameCharacterDot* holder = nullptr;
    if (lane == 1 && touching == 0) {
      glow0 = 255;
      holder = yellowDot;
    } else if (lane == 0 && touching == 1) {
      glow1 = 255;
      holder = leftDot;
    } else if (lane == 2 && touching == 1) {
      glow2 = 255;
      holder = rightDot;
    }
    if (holder) holder->setLineRate(400);
    // holdTimer is shared by all bars, so two side bars held together fill it twice as fast. It
    // starts again from 0 after each point: at 0.03 s a frame one bar scores on the fourth frame.
    holdTimer += dt;
    if (holdTimer > 0.1f) {
      holdTimer = 0;
      tally.count += 1;
    }
    // Once per bar; a piece cut off above is a new dot with a flag of its own.
    if (!e->getHasShownDotBoom()) {
      e->setHasShownDotBoom(true);
      showBoomEffect(Vec2(e->getPositionX(), y - e->getMHeight()));
    }
  }
}

void PrismGame::outcomeStep(FrameTally& tally) {
  if (tally.eat) {
    Audio::instance().playEffect(eatCount % 2 == 0 ? "eat_01.mp3" : "eat_02.mp3");
    ++eatCount;
  }

  if (tally.over && !gameOver) {
    gameOver = true;
    Audio::instance().playEffect("gameover.mp3");
    startGameOver();
  }

  for (RefPtr<Node>& bar : tally.newBars) enemies.push_back(std::move(bar));
  for (Node* gone : tally.removals) {
    // erase drops the list's reference, so keep holds the node until it has left its parent.
    RefPtr<Node> keep(gone);
    enemies.erase(std::remove_if(enemies.begin(), enemies.end(),
                                 [gone](const RefPtr<Node>& n) { return n.get() == gone; }),
                  enemies.end());
    gone->removeFromParent();
  }
}

void PrismGame::scoreStep(int count, float dt) {
  recordClock += dt;
  progress += count;
  score += count;
  // During fever the progress is held at its maximum and turnBlue is not called again; blueOver
  // sets it back to 0.
  if (progress >= progressMax) {
    if (!fever) turnBlue();
    progress = progressMax;
  }

  updateMusicState();

  if (count > 0) {
    const float p = static_cast<float>(static_cast<double>(progress) / progressMax);
    progressFrame->progressTo(p);
    if (softMask && softMask->getBrush()) softMask->getBrush()->setScale(p);
  }

  scoreLabel->setString(formatString("%d", score));
}

void PrismGame::glowStep(float dt) {
  // The cast cuts the fraction off, so at 1/60 s a glow of 255 goes to 250, and 12 such frames
  // bring it under 200, where updateDotEffect ends the effect.
  auto fade = [dt](int glow) { return std::max(static_cast<int>(glow - dt * 255), 0); };
  glow0 = fade(glow0);
  glow1 = fade(glow1);
  glow2 = fade(glow2);
  leftFrame->setOpacity(static_cast<uint8_t>(glow1));
  rightFrame->setOpacity(static_cast<uint8_t>(glow2));
  centreFrame->setOpacity(static_cast<uint8_t>(glow0));
}

void PrismGame::feverStep() {
  // In fever the red dots on screen turn edible.
  const float limit = 2 * VisibleArea::topY();
  for (const RefPtr<Node>& node : enemies) {
    auto* e = dynamic_cast<EnemyDot*>(node.get());
    if (e && e->getType() == EnemyDot::kDanger && e->getColor().r > 230 &&
        e->getPositionY() < limit) {
      e->setType(EnemyDot::kEdible);
      e->setColor(Color3B(21, 133, 156));
    }
  }
}

void PrismGame::lineEffectsOff() {
  yellowDot->setLineRate(0);
  leftDot->setLineRate(0);
  rightDot->setLineRate(0);
}

// Phases and fever.

void PrismGame::updateMusicState() {
  const double now = QMHelper::currentTime();
  const double d = now - lastTime;
  // Stored before the test below, so a stall is left out once and the next frame measures from
  // here.
  lastTime = now;
  // A stall, or a clock that wrapped or was set back, is not play time.
  if (d > 0.6 || d < 0) return;
  phaseSeconds += d;
  phaseClock = static_cast<float>(phaseSeconds);
  // At most one phase step a frame, and in order: 0, 1, 2, then 0 again. Testing phase as well
  // keeps each change from firing twice.
  if (phaseClock >= PrismBeatWaves::hellAt() && phase == 0) {
    phase = 1;
    toHell();
  } else if (phaseClock >= PrismBeatWaves::heavenAt() && phase == 1) {
    phase = 2;
    toHeaven();
  } else if (phaseClock >= PrismBeatWaves::cycle() && phase == 2) {
    phase = 0;
    // The music loops at the cycle: what the clock counted past it is already the next loop's,
    // so the phases stay on the music's beats loop after loop.
    phaseSeconds = std::max(0.0, phaseSeconds - PrismBeatWaves::cycle());
    phaseClock = static_cast<float>(phaseSeconds);
    toNormal();
  }
}

// Rows are spaced by the speed when their wave is made, so after a change those well above the
// screen are taken out; the next wave, made once the rest has gone, uses the new speed.
void PrismGame::enterPhase(float phaseSpeed, const Color3B& tint, const Color3B& mask) {
  speed = phaseSpeed;
  tintLayer->stopAllActions();
  tintLayer->runAction(TintTo::create(0.4f, tint.r, tint.g, tint.b));
  if (softMask && softMask->getForeground()) softMask->getForeground()->setColor(mask);
  cleanUpperEnemies();
}

void PrismGame::toNormal() {
  enterPhase(kNormalSpeed, Color3B(38, 24, 49), Color3B(157, 203, 211));
}

void PrismGame::toHell() { enterPhase(kHellSpeed, Color3B(82, 16, 16), Color3B(231, 152, 157)); }

void PrismGame::toHeaven() {
  enterPhase(kHeavenSpeed, Color3B(229, 217, 174), Color3B(232, 225, 217));
}

void PrismGame::cleanUpperEnemies() {
  const float limit = VisibleArea::topY() * 1.2f;
  auto above = [limit](const RefPtr<Node>& node) {
    auto* e = dynamic_cast<EnemyDot*>(node.get());
    const float h = e ? e->getMHeight() : 0;
    // The lower end decides: with a top edge of 600 the limit is 720, so a 200 long bar at 900
    // stays. The predicate detaches the node while the list still holds its reference.
    if (node->getPositionY() - h <= limit) return false;
    node->removeFromParent();
    return true;
  };
  enemies.erase(std::remove_if(enemies.begin(), enemies.end(), above), enemies.end());
}

void PrismGame::turnBlue() {
  fever = true;
  feverBackground->runAction(FadeIn::create(0.4f));
  gameLayer->runAction(
      Sequence::create({Delay::create(3.0f), Call::create([this] { blueOver(); })}));
}

void PrismGame::blueOver() {
  fever = false;
  progress = 0;
  feverBackground->runAction(FadeOut::create(0.4f));
}

void PrismGame::changeBottomColor() {
  // The tint calls this method again when it is done, so this test is what ends the chain.
  if (gameOver) return;
  // Drawn one after the other: red, green, blue.
  const int r = static_cast<int>(QMHelper::random(100, 255));
  const int g = static_cast<int>(QMHelper::random(100, 255));
  const int b = static_cast<int>(QMHelper::random(100, 255));
  background->runAction(
      Sequence::create({TintTo::create(3.0f, static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                       static_cast<uint8_t>(b)),
                        Call::create([this] { changeBottomColor(); })}));
}

void PrismGame::updateDotEffect() {
  bool line = false;
  const std::pair<int, PrismGameCharacterDot*> dots[] = {
      {glow0, yellowDot}, {glow1, leftDot}, {glow2, rightDot}};
  for (const auto& [glow, dot] : dots) {
    // 255 means hit or held in this very frame. From 200 to 254 nothing changes, so a short break
    // in contact does not end the effect.
    if (glow == 255) {
      dot->startEffect();
      line = true;
    } else if (glow < 200) {
      dot->endEffect();
    }
  }
  if (gameOver) line = false;
  if (line) {
    // The sound starts once per stretch of contact; a frame with no dot at 255, or the end of the
    // run, stops it and lets it start again.
    if (!lineSoundOn) {
      lineSoundOn = true;
      lineSoundId = Audio::instance().playEffect("line.mp3", false, 1, 0, 1);
    }
  } else {
    lineSoundOn = false;
    Audio::instance().stopEffect(lineSoundId);
  }
}

// Touches.

bool PrismGame::onTouchBegan(Touch*) {
  if (gameOver) return false;
  if (started) {
    touching = 1;
    if (recordArmed) {
      recording = true;
      recordArmed = false;
      records.clear();
    }
    if (recording) records.push_back(RecordInfo{recordClock});
    return true;
  }
  // The touch that starts the run leaves touching at 0, so the dots stay together. While the guide
  // is up further touches do nothing, as its action starts the game itself.
  if (QMHelper::getInstance()->getHasShownTut() && !guideLayer) {
    letsStartGame();
  } else if (!guideLayer) {
    showGuide();
  }
  return true;
}

void PrismGame::onTouchMoved(Touch*) {}

void PrismGame::onTouchEnded(Touch*) {
  touching = 0;
  if (recording) records.push_back(RecordInfo{recordClock});
}

void PrismGame::showGuide() {
  const Vec2 c = VisibleArea::center();
  QMHelper::getInstance()->setHasShownTut(true);
  guideLayer = ColorLayer::create(Color4B(0, 0, 0, 255));
  guideLayer->setOpacity(150);
  addChild(guideLayer, 50);
  Sprite* guide = art.sprite("is_guide.png");
  guide->setPosition(c);
  addChild(guide, 51);
  logo->runAction(FadeOut::create(0.3f));
  aboutButton->setEnabled(false);
  aboutButton->runAction(FadeOut::create(0.3f));
  guideLayer->runAction(Sequence::create({Delay::create(2.5f), FadeOut::create(0.4f)}));
  // The picture is gone after 2.0 + 0.4 = 2.4 s and play starts then, while the shade needs until
  // 2.9 s to clear.
  guide->runAction(Sequence::create(
      {Delay::create(2.0f), FadeOut::create(0.4f), Call::create([this] { letsStartGame(); })}));
}

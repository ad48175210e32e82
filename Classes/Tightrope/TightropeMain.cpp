/*
 * Runs a scrolling-path game whose collision test reads drawn pixels instead of comparing shapes.
 * Each update tops up and scrolls the path pieces, tests the two points beside the dot against
 * rows kept from the frame drawn last, then asks for the rows the next step will read. A touch on
 * the pad moves the dot and starts the run. Too many off-path steps in a row set gameOver, which
 * stops the score while the path scrolls on. The score grows on a separate timer, so it counts
 * time survived and not distance.
 */
#include "Tightrope/TightropeMain.h"

#include <cmath>
#include <new>

#include "Shared/GameArt.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/StoreKeys.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Menu.h"
#include "engine/render/Renderer.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

constexpr const char* kTag = "tightrope";
constexpr GameArt art(kTag);

// Takes the position as the middle of the picture, so half the height above it is the top edge,
// where the path begins.
float padTop(Sprite* pad) { return pad->getPositionY() + pad->getContentSize().height / 2; }

}  // namespace

// The layer goes to autorelease only once init has succeeded; one that fails is deleted here and
// the caller gets null.
TightropeMain* TightropeMain::create() {
  TightropeMain* layer = new (std::nothrow) TightropeMain();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

Scene* TightropeMain::createScene() {
  Scene* scene = Scene::create();
  if (TightropeMain* layer = create()) scene->addChild(layer);
  return scene;
}

// The bridge handler set in init captures this, so it has to go before the layer does, or a later
// reply would call into freed memory.
TightropeMain::~TightropeMain() {
  Bridge::instance().removeGroup(ReplyGroups::kTightropeMainGroup);
}

bool TightropeMain::init() {
  if (!Layer::init()) return false;
  const Size vs = Stage::instance().getVisibleSize();

  speed = 300;
  offPathFrames = 0;
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Named once here, so a new piece of path costs no string.
  pathNames.clear();
  // The bound is inclusive because picture 0 comes on top of the 23 random ones. That makes 24
  // names, each at the index equal to its picture number, which updatePathsContainer relies on.
  for (int n = 0; n <= kPathPictures; ++n) {
    pathNames.push_back(formatString("other/path%d.png", n));
    preloaded->addPicture(pathNames.back());
  }
  // Room for the pieces of a long run.
  segmentNumbers.reserve(1024);
  setTouchMode(TouchMode::OneByOne);
  setTouchEnabled(true);

  touchPad = art.sprite("other/TouchPad.png");
  // The pad's lower edge ends up 100 points above the bottom. With a picture 200 high its middle
  // is at 200, its top at 300 and the dot, placed next, at 500.
  touchPad->setPosition(vs.width / 2, touchPad->getContentSize().height / 2 + 100);
  addChild(touchPad, 5);

  dot = art.sprite("other/player_green_dot.png");
  dot->setPosition(vs.width / 2, padTop(touchPad) + 200);
  addChild(dot, 5);

  // The white backdrop is part of the rules: offPath takes near-white pixels as missing path, so
  // with a darker one leaving the path would go unnoticed.
  addChild(ColorLayer::create(Color4B(255, 255, 255, 255)), -1);

  ColorLayer* bar = ColorLayer::create(Color4B(0, 0, 0, 150), vs.width, 100);
  bar->setPosition(0, vs.height - 100);
  addChild(bar, 5);

  scoreLabel = Label::createWithSystemFont("0", 30);
  bar->addChild(scoreLabel, 6);
  scoreLabel->setTextColor(Color4B(255, 255, 255, 200));
  scoreLabel->setPosition(vs.width / 2, 50);
  scoreLabel->setFontSize(60);

  scheduleUpdate();
  schedule(
      "updateLabel", [this](float dt) { updateLabel(dt); }, 0.1f);

  // At order 4 the band hides path pieces (order 1) sliding down behind the pad, yet stays under
  // the pad and the dot (order 5). It ends at 280, below the dot, which stands at 300 plus the
  // pad's height, so it does not colour the probed rows.
  ColorLayer* band = ColorLayer::create(Color4B(0, 0, 0, 255), vs.width, 280);
  band->setPosition(0, 0);
  addChild(band, 4);

  bestLabel = Label::createWithSystemFont(
      formatString("BEST:%d", Settings::instance().getInt(StoreKeys::kTightropeBest, 0)), 30);
  bar->addChild(bestLabel, 6);
  bestLabel->setTextColor(Color4B(255, 255, 255, 200));
  bestLabel->setPosition(vs.width / 2, 50 - 40);

  testButton =
      MenuItemImage::create("Icon-40.png", "Icon-40.png", [this](Ref* s) { testButtonTapped(s); });
  // An item without a picture still takes the button's place, because the menu and
  // callBackFromNativeResponse use testButton without checking it.
  if (!testButton) {
    ELOG_ERROR(kTag, "missing picture Icon-40.png");
    testButton = new MenuItemImage();
    testButton->autorelease();
    testButton->setCallback([this](Ref* s) { testButtonTapped(s); });
  }
  Menu* menu = Menu::create({testButton});
  menu->setPosition(vs.width / 2, vs.height / 2);
  testButton->setPosition(50, 50);
  addChild(menu, 99);

  Bridge::instance().addHandler(
      Replies::kCallBackFromNative, ReplyGroups::kTightropeMainGroup, this,
      [this](Node* sender, const ValueMap* data) { callBackFromNativeResponse(sender, data); });
  return true;
}

// Adds at most one random piece per call. The first call lays picture 0 and one more, and if none
// has dropped out by then, the fourth call brings the stack to five.
void TightropeMain::updatePathsContainer() {
  const float midX = Stage::instance().getVisibleSize().width / 2;
  if (!pathsMade) {
    pathsMade = true;
    paths.clear();
    Sprite* first = art.sprite(pathNames[0]);
    first->setPosition(midX, padTop(touchPad) + first->getContentSize().height / 2);
    addChild(first, 1);
    paths.push_back(first);
    segmentNumbers.push_back(0);
  }
  if (paths.size() < kMaxSegments) {
    // An index, not a float product: a draw that rounds up to 1 would ask for a 24th picture.
    const int n = QMHelper::randomIndex(kPathPictures) + 1;
    Sprite* next = art.sprite(pathNames[static_cast<size_t>(n)]);
    // Edges meet without a gap: if the last piece is 200 high at y 500 and the new one 300 high,
    // it goes to 500 + 100 + 150 = 750. Positions come from the last piece as it stands now, so
    // scrolling needs no separate offset.
    const float y = paths.empty()
                        ? padTop(touchPad) + next->getContentSize().height / 2
                        : paths.back()->getPositionY() + paths.back()->getContentSize().height / 2 +
                              next->getContentSize().height / 2;
    next->setPosition(midX, y);
    addChild(next, 1);
    paths.push_back(next);
    segmentNumbers.push_back(n);
  }
  for (auto it = paths.begin(); it != paths.end();) {
    Sprite* s = it->get();
    // A piece goes once its top edge is below the screen: 200 high at y -101, its top is at -1.
    // Erasing yields the next iterator, so only the other branch advances.
    if (s->getPositionY() + s->getBoundingBox().size.height / 2 < 0) {
      s->removeFromParent();
      it = paths.erase(it);
    } else {
      ++it;
    }
  }
}

// One point outside the dot's edge, so the probe does not read the dot's own colour, and cut to
// whole points. A dot 40 wide at (320, 500) gives (299, 500).
Vec2 TightropeMain::leftProbe(const Vec2& at, float w) {
  return Vec2(static_cast<float>(static_cast<int>(at.x - w / 2 - 1)),
              static_cast<float>(static_cast<int>(at.y)));
}

// Mirrors leftProbe but looks 5 points higher, which is why update asks for two rows. The same dot
// gives (341, 505).
Vec2 TightropeMain::rightProbe(const Vec2& at, float w) {
  return Vec2(static_cast<float>(static_cast<int>(at.x + w / 2 + 1)),
              static_cast<float>(static_cast<int>(at.y + 5)));
}

// The comparison is strict and needs all three channels: (200, 255, 255) is still path, and so is
// a bright yellow such as (255, 255, 0). Alpha plays no part.
bool TightropeMain::offPath(const Color4B& p) {
  return p.r > kWhiteAbove && p.g > kWhiteAbove && p.b > kWhiteAbove;
}

bool TightropeMain::framePixelOf(const Vec2& at, int& px, int& py) {
  Renderer* renderer = Renderer::instance();
  if (!renderer) {
    // Warned once only, since update comes here several times in each step.
    if (!warnedNoRenderer) ELOG_WARN(kTag, "no renderer: the path probes read nothing");
    warnedNoRenderer = true;
    return false;
  }
  // Layer points to frame pixels: the frame may hold more pixels than the visible points.
  const Size vs = Stage::instance().getVisibleSize();
  const int w = renderer->getFramePixelsWide(), h = renderer->getFramePixelsHigh();
  if (w <= 0 || h <= 0 || vs.width <= 0 || vs.height <= 0) return false;
  // Rounds down, not toward zero: in a frame at half scale a point at -1 maps to -0.5, which must
  // become pixel -1, outside the frame, and not pixel 0 inside it.
  px = static_cast<int>(std::floor(at.x * w / vs.width));
  py = static_cast<int>(std::floor(at.y * h / vs.height));
  return true;
}

// What cannot be read counts as on the path, so a missing renderer or a row not yet kept does not
// end a run.
bool TightropeMain::probe(const Vec2& at) {
  int px = 0, py = 0;
  if (!framePixelOf(at, px, py)) return false;
  const Renderer* renderer = Renderer::instance();
  // Nothing of the path lies past the frame's edges.
  if (px < 0 || py < 0 || px >= renderer->getFramePixelsWide() ||
      py >= renderer->getFramePixelsHigh())
    return true;
  // The frame drawn last, as it was before it was shown; none yet (the scene's first step):
  // nothing is off.
  Color4B pixel;
  return framePixels.pixel(px, py, pixel) && offPath(pixel);
}

void TightropeMain::update(float dt) {
  updatePathsContainer();
  if (started)
    for (const RefPtr<Sprite>& s : paths) s->setPositionY(s->getPositionY() - speed * dt);

  const float w = dot->getBoundingBox().size.width;
  const Vec2 leftAt = leftProbe(dot->getPosition(), w), rightAt = rightProbe(dot->getPosition(), w);
  const bool left = probe(leftAt);
  const bool right = probe(rightAt);
  // The rows under the probes are read as this frame ends, for the next step. The dot only
  // moves sideways, so they are the rows the next step looks at wherever the dot goes.
  int lx = 0, ly = 0, rx = 0, ry = 0;
  if (framePixelOf(leftAt, lx, ly) && framePixelOf(rightAt, rx, ry))
    framePixels.watchRows({ly, ry});
  if (left || right) {
    ++offPathFrames;
    // Five steps in a row pass; the sixth ends the run. One step with both probes on the path sets
    // the count back to 0.
    if (offPathFrames > kForgivenFrames) {
      dot->setColor(Color3B(255, 0, 0));
      // Update goes on after the end, so this guard has the best score compared and stored once
      // per run.
      if (!gameOver) {
        Settings& settings = Settings::instance();
        if (score > settings.getInt(StoreKeys::kTightropeBest, 0)) {
          settings.setInt(StoreKeys::kTightropeBest, score);
          settings.flush();
        }
        gameOver = true;
      }
      // Returns before the white tint below, which would otherwise undo the red. If the dot comes
      // back onto the path it turns white again, even after the run has ended.
      return;
    }
  } else {
    offPathFrames = 0;
  }
  dot->setColor(Color3B(255, 255, 255));
}

// Ten ticks a second make a run of 3 seconds worth about 30 points.
void TightropeMain::updateLabel(float) {
  if (!gameOver && started) ++score;
  scoreLabel->setString(formatString("%d", score));
}

// A touch off the pad is refused and does not start the run. On the pad the dot takes the finger's
// x at once but keeps its height, which the watched rows depend on.
bool TightropeMain::onTouchBegan(Touch* touch) {
  const Vec2 p = convertToNodeSpace(touch->getLocation());
  if (!touchPad->getBoundingBox().containsPoint(p)) return false;
  dot->setPosition(p.x, dot->getPositionY());
  started = true;
  return true;
}

// A finger that slides off the pad leaves the dot where it last was; the position is not clamped
// to the pad's edge.
void TightropeMain::onTouchMoved(Touch* touch) {
  const Vec2 p = convertToNodeSpace(touch->getLocation());
  if (touchPad->getBoundingBox().containsPoint(p)) dot->setPosition(p.x, dot->getPositionY());
}

void TightropeMain::testButtonTapped(Ref*) {
  ELOG(kTag, "hey");
  Bridge::instance().send(Messages::kPopWindow);
}

// The target builds on the current scale, so replies add up: from 1 to 1.4, then to 1.96.
void TightropeMain::callBackFromNativeResponse(Node*, const ValueMap*) {
  testButton->runAction(ScaleTo::create(0.4f, testButton->getScale() * 1.4f));
}

void TightropeMain::menuCloseCallback(Ref*) {
  ELOG(kTag, "quit");
  Stage::instance().stopLoop();
}

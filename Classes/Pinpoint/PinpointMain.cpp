#include "Pinpoint/PinpointMain.h"

#include <algorithm>
#include <new>

#include "Shared/GameArt.h"
#include "Shared/QMHelper.h"
#include "Shared/VisibleArea.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/BlockPool.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/scenefile/AnimationManager.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneDocument.h"
#include "engine/scenefile/ScenePreload.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"

using namespace engine;

namespace {

constexpr GameArt art("pinpoint");
const Color3B kBlue(0, 157, 230);
const Color3B kRed(230, 0, 18);
const Color3B kSpeedUpYellow(255, 223, 4);

struct Piece {
  const char* file;
  float length;
};

// Each length is the piece's height plus a common margin of 80.
const Piece kPieces[] = {
    {"pinpt_mode_01.ccbi", 280}, {"pinpt_mode_02.ccbi", 180}, {"pinpt_mode_03_rotate.ccbi", 430},
    {"pinpt_mode_04.ccbi", 680}, {"pinpt_mode_05.ccbi", 380}, {"pinpt_mode_06.ccbi", 560},
    {"pinpt_mode_07.ccbi", 380}, {"pinpt_mode_08.ccbi", 330}, {"pinpt_mode_09.ccbi", 580},
    {"pinpt_mode_10.ccbi", 380}, {"pinpt_mode_11.ccbi", 380}, {"pinpt_mode_12.ccbi", 280},
    {"pinpt_mode_13.ccbi", 330}, {"pinpt_mode_14.ccbi", 280}, {"pinpt_mode_15.ccbi", 180},
    {"pinpt_mode_16.ccbi", 350}, {"pinpt_mode_17.ccbi", 280}, {"pinpt_mode_18.ccbi", 380},
    {"pinpt_mode_19.ccbi", 430}, {"pinpt_mode_20.ccbi", 330}, {"pinpt_mode_21.ccbi", 280},
    {"pinpt_mode_23.ccbi", 380}, {"pinpt_mode_24.ccbi", 580}, {"pinpt_mode_25.ccbi", 480},
    {"pinpt_mode_26.ccbi", 330}, {"pinpt_mode_27.ccbi", 330}, {"pinpt_mode_28.ccbi", 330},
};
// Names longer than a short string holds, made once rather than at every event. (The dot's
// picture keeps its spelling: docs/engine.md, "Names kept as they are spelt".)
const std::string kFlyer = "pinpt_bule_dot.png";
const std::string kComboGlow = "pinpt_combo_bg.png";

// What comes onto the layer besides its own nodes and the pieces: the guide, two skill glows (one
// fading as the next comes), the bomb, the pause menu's background and menu, the end panel and
// its burst.
constexpr size_t kOverlays = 8;

// The most one piece's tree holds: nodes, nodes with children, children of one node.
struct PieceShape {
  size_t nodes = 0, lists = 0, most = 0;
};

void measure(const NodeDesc& d, PieceShape& shape) {
  ++shape.nodes;
  if (!d.children.empty()) ++shape.lists;
  shape.most = std::max(shape.most, d.children.size());
  for (const auto& child : d.children) measure(*child, shape);
}

// The largest of every piece's, read from their files.
PieceShape largestPiece() {
  PieceShape largest;
  for (const Piece& p : kPieces) {
    std::string error;
    const std::shared_ptr<const SceneDocument> doc = SceneReader::parseFile(p.file, error);
    if (!doc || !doc->root) continue;  // the preload logged it
    PieceShape one;
    measure(*doc->root, one);
    largest.nodes = std::max(largest.nodes, one.nodes);
    largest.lists = std::max(largest.lists, one.lists);
    largest.most = std::max(largest.most, one.most);
  }
  return largest;
}

bool chineseDevice() { return Device::language().compare(0, 2, "zh") == 0; }

}  // namespace

Scene* PinpointMain::createScene() {
  Scene* scene = Scene::create();
  if (PinpointMain* layer = create()) scene->addChild(layer);
  return scene;
}

PinpointMain* PinpointMain::create() {
  PinpointMain* layer = new (std::nothrow) PinpointMain();
  if (layer && layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

std::map<int, std::string> PinpointMain::messageScriptFor(int b, bool chinese) {
  auto pick = [chinese](const char* en, const char* cn) { return std::string(chinese ? cn : en); };
  std::map<int, std::string> s;
  switch (b) {
    case 5:
      s[1] = pick("Hey!", "嘿！");
      s[13] = pick("How far can you make it?", "你觉得你能走多远？");
      s[50] = pick("It is just the begining", "这才刚刚开始！");
      s[70] = pick("GREAT!", "非常棒！");
      s[100] = pick("Don't rush", "小心");
      s[120] = pick("Keep Calm....", "冷静");
      s[140] = pick("You did a great job", "别挂掉噢");
      s[160] = pick("Just hold on.", "来点绿色");
      s[180] = pick("I love Green Dots", "来笑一个");
      break;
    case 6:
      s[6] = pick("Good luck.", "祝你好运");
      break;
    case 7:
      s[1] = pick("I'll count how far we get", "得算算我们走了多远");
      for (int i = 1; i <= 8; ++i) s[1 + 2 * i] = formatString("%d..", i);
      s[19] = pick("Oh.I'm done doing this.", "好吧，不数了");
      s[21] = pick("You are on your own now.", "你自己数吧");
      break;
    case 8:
      s[2] = pick("Will speed up soon.", "快加速了哦");
      s[10] = "You rock!";
      s[15] = pick("To the moon!", "且行且珍惜");
      s[55] = "To the moon!";
      s[85] = "To the moon!";
      break;
    case 9:
      s[10] = pick("Great", "非常好");
      s[15] = pick("You rock!", "且行且珍惜");
      s[35] = "Very good!";
      s[55] = "To the moon!";
      s[85] = "Wondeful!";
      break;
    default:
      break;
  }
  return s;
}

float PinpointMain::textPieceFontSize(const std::string& text) {
  return text.size() <= 10 ? 50 : 30;
}

bool PinpointMain::init() {
  if (!Layer::init()) return false;
  // All blue tints every node of the pieces on screen at once: their actions' memory is made
  // now, for up to ten full pieces.
  BlockPool::reserve({sizeof(TintTo)}, kMostTinted);
  // The pieces' pictures too: a run meets its busiest pieces late.
  BlockPool::reserve({sizeof(Sprite)}, kMostPieceSprites);
  goneSegments.reserve(kMaxSegments);
  setTouchMode(TouchMode::OneByOne);
  setSwallowTouches(true);
  setTouchEnabled(true);

  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();

  const std::map<int, std::string> script =
      messageScriptFor(QMHelper::randomIndex(kMessageScripts), chineseDevice());
  // What the scene may open in play is loaded now, before its first frame.
  preloaded = ScenePreload::create();
  // Its sounds decoded now: a first play in the middle of the game would decode then.
  for (const char* sound : {"hit_blue_01.mp3", "hit_blue_02.mp3", "hit_green.mp3", "hit_red.mp3"})
    Audio::instance().preloadEffect(sound);
  // The end panel, the segments, the message pieces and the labels that pop beside the dot.
  preloaded->addSceneFile(QMHelper::convertToLocalFile("endNode.ccbi"));
  for (const Piece& p : kPieces) preloaded->addSceneFile(p.file);
  preloaded->addSceneFile(QMHelper::convertToLocalFile("pinpt_word_guide.ccbi"));
  preloaded->addParticles("p_bomb.plist");
  preloaded->addParticles("bestscore.plist");
  preloaded->addPicture("pinpt_combo_bg.png");
  // Every script's messages, not only the one picked: a replay picks again, and its build
  // then finds their glyphs made.
  for (int b = 0; b < kMessageScripts; ++b)
    for (const auto& message : messageScriptFor(b, chineseDevice()))
      preloaded->addText(chineseDevice() ? "yh.ttf" : "codefontbold.ttf",
                         textPieceFontSize(message.second), message.second);
  setMessageScript(script);  // its pieces with their glyphs on the page
  preloaded->addText("codefont.ttf", 20);
  preloaded->addText("codefont.ttf", 30, "SPEED UP");
  // The pop-ups' labels, as many as are seen at once in a busy run, made with glyphs already on
  // their page.
  popLabels.reserve(kPopScores + kPopSpeedUps + 4);
  for (size_t i = 0; i < kPopScores; ++i) makePopLabel("0", 20);
  for (size_t i = 0; i < kPopSpeedUps; ++i) makePopLabel("SPEED UP", 30);
  speedUpScores = {10, 50, 100, 200, 300, 500};
  for (const Piece& p : kPieces) {
    segmentFiles.push_back(p.file);
    segmentLengths.push_back(p.length);
  }

  Sprite* bg = art.sprite("pinpt_bg.png");
  bg->setPosition(c);
  bg->setScale(1.3f);
  addChild(bg, 0);

  tapToStart = art.sprite(QMHelper::convertToLocalFile("pinpt_taptostart.png"));
  tapToStart->setPosition(c.x, 100);
  addChild(tapToStart, 6);

  logo = art.sprite("pinpt_logo.png");
  logo->setPosition(c.x, c.y - 20);
  addChild(logo, 6);

  dotNode = Node::create();
  Sprite* dot = art.sprite("pinpt_yellow_dot.png");
  dot->setScale(0.5f);
  dotNode->addChild(dot, 5, 9);
  addChild(dotNode, 20);
  dotNode->setPosition(logo->getPositionX() + 14, logo->getPositionY());

  Sprite* tail = art.sprite("pinpt_yellow_dot_tail.png");
  tail->setAnchor(Vec2(0.5f, 1));
  tail->setPosition(0, 0);
  tail->setVisible(false);
  dotNode->addChild(tail, 0, 5);

  Node* halo = art.sceneFile("pinpt_yellow_dot_halo.ccbi", this, LoaderLibrary::createDefault());
  halo->setVisible(false);
  dotNode->addChild(halo, 2, 7);
  // Its timeline runs at every blue hit: made now, the first hit takes no memory.
  if (AnimationManager* anim = GameArt::animation(halo)) anim->prepareTimeline("halo");

  particles = ParticleSystem::create("ab_par.plist");
  if (particles) {
    particles->setPosition(0, 0);
    dotNode->addChild(particles, 2);
  } else {
    ELOG_ERROR("pinpoint", "missing particles ab_par.plist");
  }

  Sprite* icon = art.sprite("pinpt_score.png");
  icon->setPosition(c.x, top - 30);
  addChild(icon, 40, kHudTag);

  scoreLabel = Label::create("0000", "codefontbold.ttf", 40);
  scoreLabel->setPosition(c.x, icon->getPositionY() - 35);
  scoreLabel->setOpacity(0);
  addChild(scoreLabel, 40, kHudTag);

  // Positioned by their lower-left corners; each scales from its outer end.
  comboBarLeft = ColorLayer::create(Color4B(kBlue.r, kBlue.g, kBlue.b, 255), 111, 4);
  comboBarLeft->setIgnoreAnchorForPosition(false);
  comboBarLeft->setAnchor(Vec2(0, 0.5f));
  comboBarLeft->setPosition(10, top - 38 + 2);
  comboBarLeft->setScale(0, 1);
  addChild(comboBarLeft, 40, kHudTag);
  comboBarRight = ColorLayer::create(Color4B(kBlue.r, kBlue.g, kBlue.b, 255), 114, 4);
  comboBarRight->setIgnoreAnchorForPosition(false);
  comboBarRight->setAnchor(Vec2(1, 0.5f));
  comboBarRight->setPosition(197 + 114, top - 38 + 2);
  comboBarRight->setScale(0, 1);
  addChild(comboBarRight, 40, kHudTag);

  setupPauseButton();
  scheduleUpdate();
  prepareGameOverLayer();
  reserveForPieces();
  return true;
}

void PinpointMain::reserveForPieces() {
  // At most kMaxSegments pieces are out at once: room for as many of the largest, so that no
  // piece made, entered or eaten in play finds the kept storage short.
  const PieceShape piece = largestPiece();
  segments.reserve(kMaxSegments);
  Node::keepChildLists(kMaxSegments * piece.lists, piece.most);
  Node::reserveWalks(piece.nodes);
  reserveChildren(getChildrenCount() + kMaxSegments + kOverlays);
  // A dot eaten flies to the player's dot: every dot of the pieces out may fly at once, beside
  // the pop-ups.
  dotNode->reserveChildren(dotNode->getChildrenCount() + popLabels.size() +
                           kMaxSegments * piece.nodes);
}

void PinpointMain::menuCloseCallback(Ref*) { Stage::instance().stopLoop(); }

void PinpointMain::update(float dt) {
  if (Node* tail = dotNode->getChildByTag(5)) {
    const float angle = tail->getRotation();
    tail->setRotation(angle - angle * dt * 5);
  }
  updateGamePlay(dt);
}

bool PinpointMain::onTouchBegan(Touch*) {
  if (paused) return false;
  if (!started) {
    speed = -250;
    started = true;
    if (Node* tail = dotNode->getChildByTag(5)) {
      tail->setVisible(true);
      tail->setOpacity(0);
      tail->runAction(FadeIn::create(0.2f));
    }
    tapToStart->runAction(Sequence::create({FadeOut::create(0.2f), RemoveSelf::create()}));
    logo->runAction(Sequence::create({FadeOut::create(0.2f), RemoveSelf::create()}));
    tapToStart = nullptr;
    logo = nullptr;
    if (pauseButton) pauseButton->runAction(FadeIn::create(0.2f));
    scoreLabel->runAction(FadeIn::create(0.2f));
    if (particles) particles->setEmissionRate((combo + 1) / kComboFull * 100);
    guide = art.sceneFile(QMHelper::convertToLocalFile("pinpt_word_guide.ccbi"), this,
                          LoaderLibrary::createDefault());
    guide->setPosition(VisibleArea::center());
    addChild(guide, 9);
  }
  return controllable && !gameOver && dotNode->getNumberOfRunningActions() == 0;
}

void PinpointMain::onTouchMoved(Touch* touch) {
  if (gameOver) return;
  const float d = (touch->getLocation() - touch->getPreviousLocation()).x * 1.2f;
  const float x =
      std::min(std::max(dotNode->getPositionX() + d, 12.0f), VisibleArea::rightX() - 12);
  dotNode->setPositionX(x);
  if (Node* tail = dotNode->getChildByTag(5)) tail->setRotation(tail->getRotation() + d / 3);
}

void PinpointMain::onTouchEnded(Touch*) {}

Node* PinpointMain::holderOf(Node* piece) {
  return piece->getChildrenCount() == 1 ? piece->getChildAt(0) : piece;
}

Label* PinpointMain::makeTextPiece(const std::string& text) {
  const std::string font = chineseDevice() ? "yh.ttf" : "codefontbold.ttf";
  Label* label = Label::create(text, font, textPieceFontSize(text), Size::ZERO, TextHAlign::Left,
                               TextVAlign::Top);
  label->setMaxLineWidth(static_cast<float>(static_cast<int>(VisibleArea::rightX() - 50)));
  label->setOpacity(150);
  label->setTag(kTextTag);
  return label;
}

void PinpointMain::setMessageScript(const std::map<int, std::string>& script) {
  messageScript = script;
  // The script's pieces made now, so that a text coming in play makes nothing.
  messageLabels.clear();
  for (const auto& [number, text] : messageScript) messageLabels[number] = makeTextPiece(text);
}

void PinpointMain::makeSegment() {
  const Vec2 c = VisibleArea::center();
  const float top = VisibleArea::topY();
  auto text = messageScript.find(spawned);
  Node* piece = nullptr;
  RefPtr<Label> textPiece;  // held until it is on the layer
  float length = 300;
  if (text == messageScript.end()) {
    const size_t index =
        static_cast<size_t>(QMHelper::randomIndex(static_cast<int>(segmentFiles.size())));
    if (!segmentLoaders) segmentLoaders = LoaderLibrary::createDefault();
    piece = art.sceneFile(segmentFiles[index], this, segmentLoaders.get());
    length = segmentLengths[index];
  } else {
    // Made with the script; used once.
    auto made = messageLabels.find(spawned);
    if (made != messageLabels.end()) {
      textPiece = std::move(made->second);
      messageLabels.erase(made);
    } else {
      textPiece = makeTextPiece(text->second);
    }
    piece = textPiece.get();
  }
  addChild(piece, 1);
  if (segments.empty()) {
    piece->setPosition(c.x, top + 800);
  } else {
    Node* newest = segments.back().get();
    const double y =
        static_cast<double>(newest->getPositionY()) + lastLength / 2.0 + length / 2.0 - 2.0;
    piece->setPosition(newest->getPositionX(), static_cast<float>(y));
  }
  lastLength = length;
  segments.push_back(piece);
  if (allBlue && piece->getTag() != kTextTag)
    QMHelper::tintAllChildWithTagToColor(piece, -1, 0.1f, kBlue);
  ++spawned;
}

void PinpointMain::updateGamePlay(float dt) {
  if (segments.size() < kMaxSegments && !segmentFiles.empty()) makeSegment();

  std::vector<Node*>& gone = goneSegments;
  gone.clear();
  for (const RefPtr<Node>& piece : segments) {
    if (piece->getPositionY() < -300) {
      gone.push_back(piece.get());
    } else if (started) {
      piece->setPositionY(piece->getPositionY() + speed * dt);
    }
  }

  // Contact: the first piece holding a live dot under the player's; within it, the last such
  // dot in child order. Eaten dots are skipped, so a hidden one never shadows a live one.
  Node* found = nullptr;
  const Vec2 at = dotNode->getPosition();
  for (const RefPtr<Node>& piece : segments) {
    if (found) break;
    if (piece->getTag() == kTextTag) continue;
    if (std::find(gone.begin(), gone.end(), piece.get()) != gone.end()) continue;
    Node* holder = holderOf(piece.get());
    for (Node* dot : holder->getChildren()) {
      if (dot->getTag() == kEatenTag) continue;
      if (holder->convertToWorldSpace(dot->getPosition()).distance(at) < hitRadius) found = dot;
    }
  }
  if (found && !gameOver) resolveContact(found);

  for (Node* piece : gone) {
    piece->removeFromParent();
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [piece](const RefPtr<Node>& p) { return p.get() == piece; }),
                   segments.end());
  }
}

void PinpointMain::scaleComboBars(float sx, float duration) {
  for (ColorLayer* bar : {comboBarLeft, comboBarRight})
    bar->runAction(ScaleTo::create(duration, sx, 1));
}

void PinpointMain::resolveContact(Node* found) {
  const Vec2 at = dotNode->getPosition();
  bool blueChild = false;
  for (Node* child : found->getChildren())
    if (child->getColor().r < 10) blueChild = true;

  if (found->getTag() == kGreenTag) {
    Audio::instance().playEffect("hit_green.mp3");
    std::vector<Node*> swept;
    for (const RefPtr<Node>& piece : segments) {
      if (piece->getTag() == kTextTag) continue;
      Node* holder = holderOf(piece.get());
      for (Node* dot : holder->getChildren()) {
        if (dot->getTag() == kEatenTag) continue;
        if (holder->convertToWorldSpace(dot->getPosition()).distance(at) < 400)
          swept.push_back(dot);
      }
    }
    for (Node* dot : swept) eatDot(dot);
    showScoreNearDot(static_cast<int>(swept.size()));
    if (!allBlue) {
      combo = std::min(combo + static_cast<float>(swept.size()), kComboFull);
      scaleComboBars(combo / kComboFull, 0.1f);
    }
  } else if (found->getTag() == kBlueTag || allBlue || blueChild) {
    Audio::instance().playEffect(blueHits % 2 == 0 ? "hit_blue_01.mp3" : "hit_blue_02.mp3");
    ++blueHits;
    eatDot(found);
    showScoreNearDot(1);
    if (Node* halo = dotNode->getChildByTag(7)) {
      halo->setVisible(true);
      if (auto* anim = dynamic_cast<AnimationManager*>(halo->getUserObject()))
        anim->runTimeline("halo");
    }
    if (!allBlue) {
      combo += 1;
      if (combo / kComboFull >= 1) {
        combo = 0;
        if (particles) particles->setEmissionRate(100);
        startSkillAllBlueWithDuration(kSkillSeconds);
        scaleComboBars(1, 0.1f);
      } else {
        if (particles) particles->setEmissionRate((combo + 1) / kComboFull * 100);
        comboBarLeft->stopAllActions();
        comboBarRight->stopAllActions();
        scaleComboBars(combo / kComboFull, 0.1f);
      }
    }
  } else {
    die();
  }
}

void PinpointMain::die() {
  speed = 0;
  gameOver = true;
  controllable = false;
  Audio::instance().playEffect("hit_red.mp3");
  runAction(
      Sequence::create({Delay::create(1.0f), Call::create([this] { showGameOverLayer(0); })}));
  if (ParticleSystem* bomb = ParticleSystem::create("p_bomb.plist")) {
    bomb->setPosition(dotNode->getPosition());
    addChild(bomb, 13);
  }
  int i = 1;
  for (const RefPtr<Node>& piece : segments) {
    QMHelper::stopAllChildActions(piece.get());
    QMHelper::fadeOutAllChild(piece.get(), 0.2f, static_cast<float>(i) * 0.07f);
    ++i;
  }
  dotNode->runAction(Sequence::create({ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.1f, 0)}));
  for (Node* child : getChildren())
    if (child->getTag() == kHudTag) child->runAction(MoveBy::create(0.2f, Vec2(0, 200)));
}

void PinpointMain::eatDot(Node* dot) {
  Node* parent = dot->getParent();
  const Vec2 w = parent ? parent->convertToWorldSpace(dot->getPosition()) : dot->getPosition();
  dot->stopAllActions();
  dot->setTag(kEatenTag);
  dot->setVisible(false);
  Sprite* flyer = art.sprite(kFlyer);
  flyer->setPosition(dotNode->convertToNodeSpace(w));
  dotNode->addChild(flyer);
  // Timed by the dot's place in its own piece against the player's place on the layer.
  float t = dot->getPosition().distance(dotNode->getPosition()) / 1600;
  if (t < 0.1f) t = 0.1f;
  flyer->runAction(Sequence::create(
      {Spawn::create({EaseOut::create(MoveTo::create(t, Vec2(0, 0)), 0.9f), FadeOut::create(t)}),
       RemoveSelf::create()}));
}

Label* PinpointMain::makePopLabel(const std::string& text, float size) {
  Label* label = Label::create(text, "codefont.ttf", size);
  label->setAnchor(Vec2(0, 0.5f));
  label->setHorizontalAlignment(TextHAlign::Left);
  popLabels.emplace_back(label);
  return label;
}

void PinpointMain::popLabel(const std::string& text, float size, const Color3B& color,
                            const Vec2& at, float wait) {
  Label* label = nullptr;
  for (const RefPtr<Label>& kept : popLabels)
    if (!kept->getParent() && kept->getFontSize() == size) {
      label = kept.get();
      label->setString(text);
      break;
    }
  if (!label) label = makePopLabel(text, size);
  label->setColor(color);
  label->setPosition(at);
  label->setOpacity(0);
  dotNode->addChild(label, 50);
  label->runAction(Sequence::create(
      {Spawn::create({JumpBy::create(0.2f, Vec2(0, 0), 5, 1), FadeIn::create(0.1f)}),
       Delay::create(wait), FadeOut::create(0.2f), RemoveSelf::create()}));
}

void PinpointMain::showScoreNearDot(int points) {
  popLabel(formatString("%d", points), 20, Color3B(255, 255, 255), Vec2(20, 0), 0.2f);
  score += points;
  scoreLabel->setString(formatString("%04d", score));
  if (nextSpeedUp < static_cast<int>(speedUpScores.size()) &&
      speedUpScores[static_cast<size_t>(nextSpeedUp)] <= score) {
    ++nextSpeedUp;
    showSpeedPlusNearDot(50);
  }
}

void PinpointMain::showSpeedPlusNearDot(int amount) {
  speed -= static_cast<float>(amount);
  popLabel("SPEED UP", 30, kSpeedUpYellow, Vec2(20, -15), 2.0f);
}

void PinpointMain::startSkillAllBlueWithDuration(float seconds) {
  savedSpeed = speed;
  speed = 2 * speed;
  Sprite* glow = art.sprite(kComboGlow);
  QMHelper::scaleToSize(glow, Size(VisibleArea::rightX(), VisibleArea::topY()));
  glow->setPosition(VisibleArea::center());
  glow->setOpacity(0);
  addChild(glow, 41, kComboBgTag);
  glow->runAction(FadeIn::create(0.2f));
  allBlue = true;
  if (Node* dot = dotNode->getChildByTag(9))
    dot->runAction(EaseBackOut::create(ScaleTo::create(0.2f, 1.0f)));
  if (Node* tail = dotNode->getChildByTag(5))
    tail->runAction(EaseBackOut::create(ScaleTo::create(0.2f, 2.0f)));
  hitRadius = 50;
  makeAllBlue();
  scaleComboBars(0, seconds);
  runAction(Sequence::create(
      {Delay::create(seconds), Call::create([this] { stopSkillAllBlueWithDuration(0); })}));
}

void PinpointMain::stopSkillAllBlueWithDuration(float) {
  if (Node* glow = getChildByTag(kComboBgTag)) {
    glow->setTag(0);
    glow->runAction(Sequence::create({FadeOut::create(0.2f), RemoveSelf::create()}));
  }
  // A dead run stays dead: the track must not move on behind the end panel.
  if (gameOver) return;
  speed = savedSpeed;
  hitRadius = 25;
  if (Node* dot = dotNode->getChildByTag(9))
    dot->runAction(EaseBackOut::create(ScaleTo::create(0.2f, 0.5f)));
  if (Node* tail = dotNode->getChildByTag(5))
    tail->runAction(EaseBackOut::create(ScaleTo::create(0.2f, 1.0f)));
  allBlue = false;
  restoreColor();
}

void PinpointMain::makeAllBlue() {
  for (const RefPtr<Node>& piece : segments)
    if (piece->getTag() != kTextTag)
      QMHelper::tintAllChildWithTagToColor(piece.get(), -1, 0.1f, kBlue);
}

void PinpointMain::restoreColor() {
  const float top = VisibleArea::topY();
  for (const RefPtr<Node>& piece : segments) {
    if (piece->getTag() == kTextTag) continue;
    Node* holder = holderOf(piece.get());
    // Measured on screen, so that a holder inside its piece counts where the piece is.
    const float y = holder->getParent()->convertToWorldSpace(holder->getPosition()).y;
    if (y < top + 200) {
      QMHelper::markAllChildToTag(holder, kBlueTag);
    } else {
      QMHelper::tintAllChildWithTagToColor(holder, -1, 0.2f, kRed);
    }
  }
}

void PinpointMain::restoreCollisionDistance(float) {}

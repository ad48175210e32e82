#pragma once
// A thin frame along the edges of the visible area that fills with progress 0..1: the top and
// bottom edges grow from their middles to the corners (0..0.5), then the side edges grow from
// the corners towards the middle of each side (0.5..1).
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class ColorLayer;
class Touch;
}  // namespace engine

class QMSceneProgressNode : public engine::Node {
 public:
  // The frame with its eight bars. Autoreleased, or null.
  static QMSceneProgressNode* create();
  // A bare node (node init only, no bars): progressTo does nothing on it.
  static QMSceneProgressNode* create(const std::string& name);
  bool init() override;
  bool init(const std::string& name);
  void initData();

  // Horizontal bars at scale (min(2p, 1), 1), vertical ones at (1, max(2(p - 0.5), 0)).
  void progressTo(float p);

  virtual bool onTouchBegan(engine::Touch* touch) {
    (void)touch;
    return false;
  }
  virtual void onTouchMoved(engine::Touch* touch) { (void)touch; }
  virtual void onTouchEnded(engine::Touch* touch) { (void)touch; }
  void update(float dt) override { (void)dt; }

  engine::ColorLayer* getTopLeftBar() const { return topLeftBar; }
  engine::ColorLayer* getTopRightBar() const { return topRightBar; }
  engine::ColorLayer* getLeftTopBar() const { return leftTopBar; }
  engine::ColorLayer* getRightTopBar() const { return rightTopBar; }
  engine::ColorLayer* getLeftBottomBar() const { return leftBottomBar; }
  engine::ColorLayer* getRightBottomBar() const { return rightBottomBar; }
  engine::ColorLayer* getBottomLeftBar() const { return bottomLeftBar; }
  engine::ColorLayer* getBottomRightBar() const { return bottomRightBar; }

 protected:
  // Children of the node.
  engine::ColorLayer* topLeftBar = nullptr;
  engine::ColorLayer* topRightBar = nullptr;
  engine::ColorLayer* leftTopBar = nullptr;
  engine::ColorLayer* rightTopBar = nullptr;
  engine::ColorLayer* leftBottomBar = nullptr;
  engine::ColorLayer* rightBottomBar = nullptr;
  engine::ColorLayer* bottomLeftBar = nullptr;
  engine::ColorLayer* bottomRightBar = nullptr;
};

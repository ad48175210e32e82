#pragma once
// A full-screen canvas in which a faint tinted logo shows only where a brush sprite has drawn.
// Each time the node is drawn it clears its canvas, draws the brush (which writes its own
// colour and alpha) and then the logo (multiplied by the alpha already there). The caller grows
// the brush's scale to reveal the logo from the centre outwards.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class RenderTexture;
class Sprite;
class Touch;
}  // namespace engine

class QMSoftMaskNode : public engine::Node {
 public:
  // Autoreleased, or null (a missing picture or no renderer).
  static QMSoftMaskNode* create();
  // A bare node (node init only: no brush, logo or canvas).
  static QMSoftMaskNode* create(const std::string& name);
  bool init() override;
  bool init(const std::string& name);
  bool initData();
  ~QMSoftMaskNode() override;

  virtual engine::Sprite* getBrush() const;
  virtual void setBrush(engine::Sprite* s);
  virtual engine::Sprite* getForeground() const;
  virtual void setForeground(engine::Sprite* s);
  virtual engine::RenderTexture* getLayer() const { return layer; }
  virtual void setLayer(engine::RenderTexture* l) { layer = l; }
  virtual bool onTouchBegan(engine::Touch* touch) {
    (void)touch;
    return false;
  }
  virtual void onTouchMoved(engine::Touch* touch) { (void)touch; }
  virtual void onTouchEnded(engine::Touch* touch) { (void)touch; }

  // Redraws the canvas (brush, then logo) now.
  void redraw();
  void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld,
             bool parentDirty) override;

 protected:
  engine::RefPtr<engine::Sprite> brush;       // held, not a child
  engine::RefPtr<engine::Sprite> foreground;  // held, not a child
  engine::RenderTexture* layer = nullptr;     // the only child
};

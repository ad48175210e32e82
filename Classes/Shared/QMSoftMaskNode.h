#pragma once
// A full-screen canvas in which a faint tinted logo shows only where a brush sprite has drawn.
// The canvas is cleared, the brush drawn (writing its own colour and alpha) and then the logo
// (multiplied by the alpha already there). The caller grows the brush's scale to reveal the
// logo from the centre outwards.
//
// The canvas is redrawn only when what it would show changes: the brush's or the logo's quad
// (transform, size, texture rectangle, flip, colour, opacity), texture, program, blend or
// visibility, or after a GL context loss (the canvas comes back empty). Otherwise the last
// canvas is shown as it is. A canvas the brush has not drawn on (the logo only multiplies the
// alpha already there) stays out of the frame.
//
// Only the live part of the canvas is drawn, into it and into the frame: the brush's bounds
// (with the logo's too, when its blend does not multiply by the canvas's alpha), rounded out to
// whole pixels. Outside it the canvas is transparent and would change no pixel. A brush that
// writes its own colour over an upright rectangle holding everything drawn before (it grows
// about its place) needs no clearing first: outside that rectangle all stays transparent.
//
// The canvas is brought up to date in the node's per-frame update, which runs after the updates
// registered before the node entered (the scene's own, which grows the brush): the frame is then
// drawn into one framebuffer from start to end, with no switch to the canvas in its middle. What
// changes later in the frame is still drawn into the canvas when the node is visited.
//
// The canvas holds its pixels only while the node is on the stage: leaving, it hands them to
// the next scene's canvas, which enters in the same frame, and is drawn again if it comes back.
//
// The first time the node enters the stage (with its scene, whose first frame may load), it
// draws into its canvas once with the brush at a sliver of its size, clears that part again and
// shows the canvas under an empty scissor, so that the driver prepares those draws then rather
// than at the first point of play. The canvas is left transparent, as new.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/GlResource.h"
#include "engine/scene/Node.h"

namespace engine {
class RenderTexture;
class Sprite;
class Touch;
}  // namespace engine

class QMSoftMaskNode : public engine::Node, public engine::GlResource {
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
  // Redraws the canvas if what it shows has changed since it was last drawn; true if it did.
  bool redrawIfChanged();
  // Whether the canvas as last drawn is wholly transparent (then it is not drawn into the frame).
  bool isCanvasEmpty() const { return canvasEmpty; }
  // How many times the canvas has been drawn since the node was made.
  uint64_t getRedrawCount() const { return redraws; }
  // Forgets the drawn canvas: the next visit redraws it.
  void invalidate() {
    drawnKey.clear();
    canvasKnown = false;
  }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void glLost() override { invalidate(); }
  void glRestore() override { invalidate(); }
  void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld,
             bool parentDirty) override;

 protected:
  engine::RefPtr<engine::Sprite> brush;       // held, not a child
  engine::RefPtr<engine::Sprite> foreground;  // held, not a child
  engine::RenderTexture* layer = nullptr;     // the only child

 protected:
  QMSoftMaskNode();

 private:
  void drawCanvas();
  // Draws into the canvas the way play will, leaving it as it was.
  void prepareCanvas();
  // What the canvas would show now, as bytes, into out; false (never matching) when it cannot
  // be known.
  bool currentKey(std::vector<uint8_t>& out) const;
  // Canvas points where the brush and the logo can leave anything; empty when nowhere.
  engine::Rect liveRect() const;
  // Whether the brush writes its own colour and alpha over every canvas point of an upright
  // rectangle (cover), and the logo then leaves transparent what the brush left so.
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  bool brushOverwrites(Box& cover) const;
  static bool contains(const Box& outer, const Box& inner);
  // The canvas's sprite shows only this part of it.
  void showPart(const engine::Rect& part);
  std::vector<uint8_t> key, drawnKey;  // kept, so that comparing costs no heap
  bool keyValid = false;
  engine::Rect drawnLive;    // what may hold anything since the last redraw
  bool canvasKnown = false;  // false: the whole canvas may hold anything (new, or a new context)
  // When heldKnown, the canvas is transparent outside held (the brush's last rectangle).
  bool heldKnown = false;
  Box held;
  uint64_t redraws = 0;
  bool canvasEmpty = false;
  bool prepared = false;
};

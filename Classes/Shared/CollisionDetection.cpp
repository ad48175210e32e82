/*
 * Answers whether two sprites touch, first by their bounding boxes and then, on request, by
 * drawing both into a render texture and looking for a pixel that holds both colours. The shared
 * instance belongs to the runtime and owns the shader program, which ensureProgram builds on
 * demand and dropProgram releases when GL ends. A test borrows the sprites' program and blending
 * and puts them back straight after each draw.
 */
#include "Shared/CollisionDetection.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/draw/RenderTexture.h"
#include "engine/draw/Sprite.h"
#include "engine/runtime/Runtime.h"

namespace {
const char* const kTag = "CollisionDetection";
const uint32_t kGlOne = 1;
const uint32_t kGlSrcAlpha = 0x0302;
}  // namespace

CollisionDetection* CollisionDetection::GetInstance() {
  // A part of the runtime; its program is GL's, dropped when the GL surface goes.
  engine::Runtime& runtime = engine::Runtime::get();
  CollisionDetection* instance = runtime.findPart<CollisionDetection>();
  if (!instance) {
    instance = &runtime.part<CollisionDetection>([] { return new CollisionDetection(); },
                                                 [](CollisionDetection* c) { delete c; });
    // Registered only when the instance is created, so repeated calls do not pile up callbacks.
    // The instance itself outlives the GL surface; just its program goes.
    runtime.onGlEnd([instance] { instance->dropProgram(); });
  }
  instance->ensureProgram();
  return instance;
}

void CollisionDetection::dropProgram() {
  program.reset();
  redLocation = blueLocation = -1;
}

CollisionDetection::CollisionDetection() : buffer(40000) {}

bool CollisionDetection::ensureProgram() {
  if (program) return true;
  engine::Program* p =
      engine::Program::createWithFiles("SolidVertexShader.vsh", "SolidColorShader.fsh");
  if (!p) {
    // A failed build is tried again at the next call, but the warning is logged once, since
    // collision tests may run often.
    static bool logged = false;
    if (!logged) {
      ELOG_WARN(kTag,
                "the solid-colour program (SolidVertexShader.vsh, SolidColorShader.fsh) "
                "could not be built");
      logged = true;
    }
    return false;
  }
  program = p;
  redLocation = p->uniformLocation("u_color_red");
  blueLocation = p->uniformLocation("u_color_blue");
  return true;
}

bool CollisionDetection::areTheSpritesColliding(engine::Sprite* a, engine::Sprite* b,
                                                bool pixelPerfect, engine::RenderTexture* rt) {
  if (!a || !b) return false;
  engine::Rect A = a->getBoundingBox();
  engine::Rect B = b->getBoundingBox();
  if (!A.intersectsRect(B)) return false;
  if (!pixelPerfect) return true;
  if (!rt || !ensureProgram()) {
    ELOG_WARN(kTag, "no render texture or program: answering by the boxes");
    return true;
  }

  // The overlap of the two boxes.
  float x, w, y, h;
  // With A on 0..50 and B on 30..80, x is 30 and w is 20. The rectangle may reach beyond the true
  // overlap, as in y when A is 0..100 and B is 20..60, giving 0..60; the extra pixels cannot hold
  // both colours, so the answer is the same.
  if (A.getMaxX() > B.getMinX()) {
    x = B.getMinX();
    w = A.getMaxX() - B.getMinX();
  } else {
    x = A.getMinX();
    w = B.getMaxX() - A.getMinX();
  }
  if (B.getMaxY() < A.getMaxY()) {
    y = A.getMinY();
    h = B.getMaxY() - A.getMinY();
  } else {
    y = B.getMinY();
    h = A.getMaxY() - B.getMinY();
  }
  // In the canvas' pixels, clamped to the canvas.
  float scale =
      rt->getContentSize().width > 0 ? rt->getPixelsWide() / rt->getContentSize().width : 1.0f;
  // Both edges are scaled and truncated before the size is taken: at scale 2, an overlap from 30.4
  // to 50.4 becomes pixels 60 to 100, 40 wide.
  double x0 = std::max(0.0, std::trunc(static_cast<double>(x) * scale));
  double y0 = std::max(0.0, std::trunc(static_cast<double>(y) * scale));
  double x1 = std::min<double>(rt->getPixelsWide(), std::trunc(static_cast<double>(x + w) * scale));
  double y1 = std::min<double>(rt->getPixelsHigh(), std::trunc(static_cast<double>(y + h) * scale));
  // An overlap outside the canvas, or one that truncates to no pixels, counts as no collision.
  if (x1 <= x0 || y1 <= y0) return false;
  int px = static_cast<int>(x0), py = static_cast<int>(y0);
  int pw = static_cast<int>(x1 - x0), ph = static_cast<int>(y1 - y0);

  // Holding references keeps the sprites' own programs alive while the solid one takes their
  // place.
  engine::RefPtr<engine::Program> ownA(a->getProgram()), ownB(b->getProgram());
  engine::BlendFunc blendA = a->getBlendFunc(), blendB = b->getBlendFunc();

  a->setProgram(program.get());
  b->setProgram(program.get());
  rt->beginWithClear(engine::Color4F(0, 0, 0, 0));

  program->setUniform("u_color_red", 255.0f);
  program->setUniform("u_color_blue", 0.0f);
  // Additive blending keeps the red already drawn when the blue sprite lands on it; replacing it
  // would erase the evidence of an overlap.
  a->setBlendFunc({kGlSrcAlpha, kGlOne});
  rt->drawNode(a);
  a->setProgram(ownA.get());
  a->setBlendFunc(blendA);

  program->setUniform("u_color_red", 0.0f);
  program->setUniform("u_color_blue", 255.0f);
  b->setBlendFunc({kGlSrcAlpha, kGlOne});
  rt->drawNode(b);
  b->setProgram(ownB.get());
  b->setBlendFunc(blendB);

  // The read-back area takes the rectangle's size, whatever it is.
  buffer = rt->readPixels(px, py, pw, ph);
  rt->end();
  // Four bytes per pixel; the minimum keeps the loop inside the buffer if fewer bytes came back
  // than asked for.
  size_t n = std::min(static_cast<size_t>(pw) * static_cast<size_t>(ph), buffer.size() / 4);
  for (size_t i = 0; i < n; ++i) {
    // Byte 0 is red and byte 2 is blue, so one pixel with both non-zero settles it.
    if (buffer[4 * i] != 0 && buffer[4 * i + 2] != 0) return true;
  }
  return false;
}

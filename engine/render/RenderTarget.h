#pragma once
// A framebuffer with a colour texture and a stencil buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/GlResource.h"
#include "engine/render/Texture.h"

namespace engine {

// After a GL context loss the framebuffer is made again around its (restored) texture, which
// starts transparent: what was drawn into it before the loss is gone until drawn again.
class RenderTarget : public Ref, public GlResource {
 public:
  // w x h pixels; contentScale pixels per point. Null (logged) when the framebuffer fails.
  // A target of that size let go (letGo) and not yet freed is taken instead, its texture's
  // pixels and filtering as they were left: clear it before use, as a new one's are undefined.
  static RenderTarget* create(int w, int h, float contentScale = 1.0f);
  // Keeps t for a create of its size until the autorelease pool next drains; freed then if no
  // one took it and its holders have let go of it too. What it holds is no longer theirs.
  static void letGo(RenderTarget* t);
  // Targets let go and not yet taken or freed.
  static size_t getSpareCount();
  ~RenderTarget() override;
  uint32_t getFramebuffer() const { return fbo; }
  Texture* getTexture() const { return texture.get(); }
  int getPixelsWide() const { return w; }
  int getPixelsHigh() const { return h; }

  void glLost() override { fbo = stencil = 0; }
  void glRestore() override;

 private:
  RenderTarget() : GlResource(Order::Target) {}
  // Makes the framebuffer and stencil for the texture; the GL status.
  uint32_t build();
  static RenderTarget* takeSpare(int w, int h, float contentScale);
  uint32_t fbo = 0, stencil = 0;
  int w = 0, h = 0;
  float scale = 1.0f;
  RefPtr<Texture> texture;
};

}  // namespace engine

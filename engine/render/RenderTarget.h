#pragma once
// A framebuffer with a colour texture and a stencil buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderTarget : public Ref {
 public:
  // w x h pixels; contentScale pixels per point. Null (logged) when the framebuffer fails.
  static RenderTarget* create(int w, int h, float contentScale = 1.0f);
  ~RenderTarget() override;
  uint32_t getFramebuffer() const { return fbo; }
  Texture* getTexture() const { return texture.get(); }
  int getPixelsWide() const { return w; }
  int getPixelsHigh() const { return h; }

 private:
  RenderTarget() = default;
  uint32_t fbo = 0, stencil = 0;
  int w = 0, h = 0;
  RefPtr<Texture> texture;
};

}  // namespace engine

#include "engine/render/Texture.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

Texture* Texture::createWithData(const void* pixels, int w, int h, Format format,
                                 float contentScale, bool premultiplied) {
  if (w <= 0 || h <= 0 || contentScale <= 0) {
    ELOG_ERROR("render", "texture of bad size %dx%d (scale %g)", w, h, contentScale);
    return nullptr;
  }
  std::vector<uint8_t> pm;
  if (format == Format::RGBA8 && pixels && !premultiplied) {
    const uint8_t* src = static_cast<const uint8_t*>(pixels);
    pm.assign(src, src + (size_t)w * h * 4);
    for (size_t i = 0; i < pm.size(); i += 4) {
      unsigned a = pm[i + 3];
      for (int k = 0; k < 3; ++k) pm[i + k] = (uint8_t)((pm[i + k] * a + 127) / 255);
    }
    pixels = pm.data();
  }
  auto* t = new Texture();
  t->pixelsWide = w;
  t->pixelsHigh = h;
  t->format = format;
  t->contentScale = contentScale;
  glGenTextures(1, &t->name);
  glBindTexture(GL_TEXTURE_2D, t->name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum f = format == Format::A8 ? GL_ALPHA : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, f, w, h, 0, f, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t->autorelease();
  return t;
}

Texture* Texture::createEmpty(int w, int h, float contentScale) {
  return createWithData(nullptr, w, h, Format::RGBA8, contentScale, true);
}

Texture::~Texture() {
  if (name) glDeleteTextures(1, &name);
}

void Texture::updateRegion(int x, int y, int w, int h, const void* pixels) {
  if (Renderer* r = Renderer::instance()) r->flush();
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum f = format == Format::A8 ? GL_ALPHA : GL_RGBA;
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, f, GL_UNSIGNED_BYTE, pixels);
}

void Texture::setAntiAlias(bool on) {
  if (Renderer* r = Renderer::instance()) r->flush();
  glBindTexture(GL_TEXTURE_2D, name);
  GLint f = on ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

void Texture::setRepeat(bool on) {
  if (Renderer* r = Renderer::instance()) r->flush();
  glBindTexture(GL_TEXTURE_2D, name);
  GLint m = on ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m);
}

}  // namespace engine

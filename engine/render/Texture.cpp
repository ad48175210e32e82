/*
 * Makes GL textures, places pictures on sheets, and brings pixels back after a context loss. A
 * texture of its own gets its GL name and storage in allocate; a picture on a sheet has no name
 * and holds a reference to its sheet and a mapping into the sheet's coordinates. Pixel updates
 * first send out the draws still waiting on the old pixels, then pass through write, which also
 * keeps the spare copy in step. glLost has to run before glRestore, because allocate makes a new
 * name only when the old one is zero.
 */
#include "engine/render/Texture.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
size_t bytesPerPixel(Texture::Format f) { return f == Texture::Format::A8 ? 1 : 4; }

std::function<void(Texture&)>& pendingHandler() {
  // Never destroyed, as the program table: set and cleared by the runtime.
  static auto* fn = new std::function<void(Texture&)>();
  return *fn;
}

void premultiply(const void* pixels, size_t bytes, std::vector<uint8_t>& out) {
  const uint8_t* src = static_cast<const uint8_t*>(pixels);
  out.assign(src, src + bytes);
  for (size_t i = 0; i < out.size(); i += 4) {
    unsigned a = out[i + 3];
    // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) / 255 =
    // 100. Alpha 255 leaves a colour unchanged and alpha 0 makes it 0.
    for (int k = 0; k < 3; ++k) out[i + k] = (uint8_t)((out[i + k] * a + 127) / 255);
  }
}
}  // namespace

Texture* Texture::createWithData(const void* pixels, int w, int h, Format format,
                                 float contentScale, Alpha alpha, Restore restore) {
  if (w <= 0 || h <= 0 || contentScale <= 0) {
    ELOG_ERROR("render", "texture of bad size %dx%d (scale %g)", w, h, contentScale);
    return nullptr;
  }
  size_t bytes = (size_t)w * h * bytesPerPixel(format);
  std::vector<uint8_t> pm;
  if (format == Format::RGBA8 && pixels && alpha == Alpha::Straight) {
    premultiply(pixels, bytes, pm);
    pixels = pm.data();
  }
  auto* t = new Texture();
  t->pixelsWide = w;
  t->pixelsHigh = h;
  t->format = format;
  t->contentScale = contentScale;
  t->allocate(pixels);
  // pixels may point into pm by now, so the copy takes over that buffer instead of duplicating it;
  // an empty pm means the caller's pixels were used as they came.
  if (pixels && restore == Restore::FromCopy) {
    if (pm.empty()) {
      const uint8_t* src = static_cast<const uint8_t*>(pixels);
      t->kept.assign(src, src + bytes);
    } else {
      t->kept.swap(pm);
    }
  }
  t->autorelease();
  return t;
}

// The sheet may not itself be a picture on a sheet: getName, write and getWhiteTexel look just one
// level up.
Texture* Texture::createOnSheet(Texture* s, int x, int y, int w, int h) {
  // Compared in a wide type: x + w may pass what an int holds.
  if (!s || s->sheet || w <= 0 || h <= 0 || x < 0 || y < 0 || int64_t(x) + w > s->pixelsWide ||
      int64_t(y) + h > s->pixelsHigh) {
    ELOG_ERROR("render", "picture %dx%d at %d,%d does not lie on sheet %s", w, h, x, y,
               s ? s->key.c_str() : "(none)");
    return nullptr;
  }
  auto* t = new Texture();
  t->sheet = s;
  t->pixelsWide = w;
  t->pixelsHigh = h;
  t->format = s->format;
  t->contentScale = s->contentScale;
  t->sheetX = x;
  t->sheetY = y;
  float W = (float)s->pixelsWide, H = (float)s->pixelsHigh;
  // On a 100x200 sheet, a 20x50 picture at 10,30 gets u0 = 0.1, du = 0.2, v0 = 1 - 80/200 = 0.6
  // and dv = 0.25, so its top edge is at v = 0.85.
  t->u0 = x / W;
  t->du = w / W;
  // Rows are stored bottom-up: the picture's bottom is further down the sheet.
  t->v0 = 1 - (y + h) / H;
  t->dv = h / H;
  t->autorelease();
  return t;
}

Texture* Texture::createOnSheet(Texture* s, int x, int y, int w, int h, int left, int top,
                                int fullW, int fullH) {
  if (left < 0 || top < 0 || int64_t(left) + w > fullW || int64_t(top) + h > fullH) {
    ELOG_ERROR("render", "picture part %dx%d at %d,%d does not lie in its %dx%d", w, h, left, top,
               fullW, fullH);
    return nullptr;
  }
  Texture* t = createOnSheet(s, x, y, w, h);
  // A part that fills its whole picture stays a plain one, with trimW at 0, which is how getTrim
  // tells the two apart.
  if (!t || (left == 0 && top == 0 && w == fullW && h == fullH)) return t;
  t->pixelsWide = fullW;
  t->pixelsHigh = fullH;
  // This is where the whole picture's corner would be, and it may be negative: a part at x = 5
  // with left = 8 gives -3, so picture column 8 still lands on sheet column 5.
  t->sheetX = x - left;
  t->sheetY = y - top;
  t->trimLeft = left;
  t->trimTop = top;
  t->trimW = w;
  t->trimH = h;
  // The coordinates span the whole picture, as if it lay on the sheet around its part.
  const float W = (float)s->pixelsWide, H = (float)s->pixelsHigh;
  t->u0 = (float)(x - left) / W;
  t->du = fullW / W;
  t->v0 = 1 - (float)(y - top + fullH) / H;
  t->dv = fullH / H;
  return t;
}

bool Texture::getWhiteTexel(float& u, float& v) const {
  const Texture* t = sheet ? sheet.get() : this;
  if (!t->hasWhite) return false;
  u = t->whiteU;
  v = t->whiteV;
  return true;
}

void Texture::setWhiteTexel(int x, int y) {
  // A sheet without a white texel passes -1 and stays without one.
  if (x < 0 || y < 0 || x >= pixelsWide || y >= pixelsHigh) return;
  hasWhite = true;
  whiteU = (float)x / pixelsWide;
  whiteV = 1 - (float)y / pixelsHigh;
}

Texture* Texture::createEmpty(int w, int h, float contentScale) {
  return createWithData(nullptr, w, h, Format::RGBA8, contentScale, Alpha::Premultiplied);
}

namespace {
size_t held = 0;  // GL names made and not yet deleted or lost
}  // namespace

size_t Texture::namesHeld() { return held; }

Texture::~Texture() {
  if (name) {
    glDeleteTextures(1, &name);
    --held;
  }
}

// The name died with its context, so it is forgotten and not deleted: in a new context the same
// number may belong to another texture.
void Texture::glLost() {
  if (name) --held;
  name = 0;
}

void Texture::allocate(const void* pixels) {
  if (!name) {
    glGenTextures(1, &name);
    if (name) ++held;
  }
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are tightly packed. Under GL's default alignment of 4, an A8 row 5 pixels wide would be
  // read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum f = format == Format::A8 ? GL_ALPHA : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, f, pixelsWide, pixelsHigh, 0, f, GL_UNSIGNED_BYTE, pixels);
  applyParameters();
  if (pixels)
    if (Renderer* r = Renderer::instance())
      r->noteUpload((size_t)pixelsWide * pixelsHigh * bytesPerPixel(format), key, pixelsWide,
                    pixelsHigh);
}

// Acts on the texture bound at the moment, so callers bind first. The minifying filter has to be
// set because GL's default one expects mipmaps, which are not made here.
void Texture::applyParameters() {
  GLint filter = antiAlias ? GL_LINEAR : GL_NEAREST;
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Texture::updateRegion(int x, int y, int w, int h, const void* pixels) {
  if (Renderer* r = Renderer::instance()) {
    // Pending draws from this texture go out with its old pixels; the others may still batch.
    r->flushIfDrawing(getName());
    r->noteUpload((size_t)w * h * bytesPerPixel(format), key, w, h);
  }
  write(x, y, w, h, pixels);
}

void Texture::updateRows(int y, int rows, const void* pixels) {
  if (Renderer* r = Renderer::instance()) r->flushIfDrawing(getName());
  write(0, y, pixelsWide, rows, pixels);
}

void Texture::write(int x, int y, int w, int h, const void* pixels) {
  int gx = x, gy = y;
  if (sheet) {
    // In sheet pixels; y counts bottom-up here.
    gx += sheetX;
    // On a sheet 200 high, a picture 50 high at sheetY 30 has its bottom row at 200 - 30 - 50 =
    // 120.
    gy += sheet->pixelsHigh - sheetY - pixelsHigh;
  }
  glBindTexture(GL_TEXTURE_2D, getName());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLenum f = format == Format::A8 ? GL_ALPHA : GL_RGBA;
  glTexSubImage2D(GL_TEXTURE_2D, 0, gx, gy, w, h, f, GL_UNSIGNED_BYTE, pixels);
  // The copy has exactly the texture's size, so a rectangle reaching outside would write past it;
  // such a rectangle is left out of the copy.
  if (!kept.empty() && pixels && x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= pixelsWide &&
      y + h <= pixelsHigh) {
    size_t bpp = bytesPerPixel(format), row = (size_t)w * bpp;
    const uint8_t* src = static_cast<const uint8_t*>(pixels);
    for (int r = 0; r < h; ++r)
      std::memcpy(&kept[((size_t)(y + r) * pixelsWide + x) * bpp], src + r * row, row);
  }
}

void Texture::upload(const void* pixels, Alpha alpha) {
  std::vector<uint8_t> pm;
  if (format == Format::RGBA8 && pixels && alpha == Alpha::Straight) {
    premultiply(pixels, (size_t)pixelsWide * pixelsHigh * 4, pm);
    pixels = pm.data();
  }
  updateRegion(0, 0, pixelsWide, pixelsHigh, pixels);
}

bool Texture::resize(int w, int h, const void* pixels) {
  // A kept copy would still have the old size, and glRestore would hand it to GL under the new
  // one.
  if (sheet || !kept.empty() || w <= 0 || h <= 0) {
    ELOG_ERROR("render", "%s cannot take the size %dx%d", key.c_str(), w, h);
    return false;
  }
  // Pending draws from this texture go out with its old pixels and coordinates.
  if (Renderer* r = Renderer::instance()) r->flushIfDrawing(getName());
  pixelsWide = w;
  pixelsHigh = h;
  allocate(pixels);
  return true;
}

void Texture::setPendingHandler(std::function<void(Texture&)> fn) {
  pendingHandler() = std::move(fn);
}

void Texture::settle() const {
  auto* self = const_cast<Texture*>(this);
  // Cleared before the handler runs: a handler that uploads comes back through getName and would
  // otherwise settle again without end.
  self->pending = false;
  if (pendingHandler()) pendingHandler()(*self);
}

void Texture::setRestorer(std::function<void(Texture&)> fn) {
  restorer = std::move(fn);
  std::vector<uint8_t>().swap(kept);
}

void Texture::glRestore() {
  // A picture on a sheet draws from the sheet, which restores itself.
  if (sheet) return;
  // Name and storage come first, because a restorer that uploads writes into storage that must
  // already exist.
  allocate(kept.empty() ? nullptr : kept.data());
  if (restorer) restorer(*this);
}

void Texture::setAntiAlias(bool on) {
  // Filtering belongs to the GL texture, not to a single draw, so quads already batched have to go
  // out under the old setting. Binding by name below, not by getName, avoids waiting for pixels
  // still being decoded.
  if (Renderer* r = Renderer::instance()) r->flush();
  Texture* owner = sheet ? sheet.get() : this;
  owner->antiAlias = on;
  glBindTexture(GL_TEXTURE_2D, owner->name);
  owner->applyParameters();
}

void Texture::setRepeat(bool on) {
  // Wrapping acts on the whole GL texture, so coordinates past the picture's edge would show its
  // neighbours on the sheet.
  if (sheet) {
    ELOG_WARN("render", "%s lies on a sheet and cannot repeat; publish it alone", key.c_str());
    return;
  }
  if (Renderer* r = Renderer::instance()) r->flush();
  repeat = on;
  glBindTexture(GL_TEXTURE_2D, name);
  applyParameters();
}

}  // namespace engine

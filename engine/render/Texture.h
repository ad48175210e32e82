#pragma once
// A GL texture. Pixels are RGBA8 with premultiplied alpha (or A8 for glyph atlases).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/GlResource.h"

namespace engine {

// After a GL context loss a texture makes itself again: through its restorer when it has one
// (the texture cache reloads the file), else from a copy of its pixels kept since creation
// (updated by updateRegion); an empty texture comes back empty.
class Texture : public Ref, public GlResource {
 public:
  enum class Format { RGBA8, A8 };

  // Uploads w x h pixels (rows bottom-up as GL expects, or top-down when flipped is set:
  // images decode top-down). RGBA data is premultiplied here unless premultiplied is set.
  // contentScale is pixels per point. Autoreleased; null (logged) when the size is bad.
  static Texture* createWithData(const void* pixels, int w, int h, Format format = Format::RGBA8,
                                 float contentScale = 1.0f, bool premultiplied = false);
  // An empty texture (render targets).
  static Texture* createEmpty(int w, int h, float contentScale = 1.0f);
  ~Texture() override;

  // Replaces a rectangle of pixels (same format, rows bottom-up in texture space).
  void updateRegion(int x, int y, int w, int h, const void* pixels);

  uint32_t getName() const { return name; }
  int getPixelsWide() const { return pixelsWide; }
  int getPixelsHigh() const { return pixelsHigh; }
  Format getFormat() const { return format; }
  float getContentScale() const { return contentScale; }
  // Size in points: pixels divided by the content scale.
  Size getContentSize() const { return {pixelsWide / contentScale, pixelsHigh / contentScale}; }
  bool hasPremultipliedAlpha() const { return premultiplied; }
  // Linear (default) or nearest filtering.
  void setAntiAlias(bool on);
  void setRepeat(bool on);
  // Replaces every pixel (w x h, as createWithData takes them).
  void upload(const void* pixels, bool premultiplied = false);
  // Rebuilds the pixels after a context loss, on the new (empty) texture; the kept copy goes.
  void setRestorer(std::function<void(Texture&)> fn);

  void glLost() override { name = 0; }
  void glRestore() override;

  // The file or key it was loaded from, for logs.
  const std::string& getKey() const { return key; }
  void setKey(const std::string& k) { key = k; }

 private:
  Texture() : GlResource(Order::Texture) {}
  void allocate(const void* pixels);
  void applyParameters();
  uint32_t name = 0;
  int pixelsWide = 0, pixelsHigh = 0;
  Format format = Format::RGBA8;
  float contentScale = 1.0f;
  bool premultiplied = true;
  bool antiAlias = true, repeat = false;
  std::vector<uint8_t> kept;
  std::function<void(Texture&)> restorer;
  std::string key;
};

}  // namespace engine

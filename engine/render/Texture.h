#pragma once
// A GL texture. Pixels are RGBA8 with premultiplied alpha (or A8 for glyph atlases).
#include <cstdint>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture : public Ref {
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
  // The file or key it was loaded from, for logs.
  const std::string& getKey() const { return key; }
  void setKey(const std::string& k) { key = k; }

 private:
  Texture() = default;
  uint32_t name = 0;
  int pixelsWide = 0, pixelsHigh = 0;
  Format format = Format::RGBA8;
  float contentScale = 1.0f;
  bool premultiplied = true;
  std::string key;
};

}  // namespace engine

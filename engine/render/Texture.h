#pragma once
// A GL texture. Pixels are RGBA8 with premultiplied alpha (or A8 for glyph atlases).
//
// A texture may also be a picture on a sheet: it draws from its sheet's GL texture, and its
// size is the picture's own. Code that draws maps the picture's texture coordinates (0..1, v
// from the bottom) onto the sheet with mapU and mapV.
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
  // The alpha of RGBA pixels handed in: straight ones are premultiplied on the way in.
  enum class Alpha { Straight, Premultiplied };
  // How a texture comes back after a context loss: from a copy of its pixels it keeps, or
  // through the restorer its maker sets (setRestorer), with no copy kept.
  enum class Restore { FromCopy, ByRestorer };

  // Uploads w x h pixels (rows bottom-up as GL expects). contentScale is pixels per point.
  // Autoreleased; null (logged) when the size is bad.
  static Texture* createWithData(const void* pixels, int w, int h, Format format = Format::RGBA8,
                                 float contentScale = 1.0f, Alpha alpha = Alpha::Straight,
                                 Restore restore = Restore::FromCopy);
  // An empty texture (render targets).
  static Texture* createEmpty(int w, int h, float contentScale = 1.0f);
  // The w x h pixels of sheet at x, y (from its top left). Autoreleased; holds the sheet.
  static Texture* createOnSheet(Texture* sheet, int x, int y, int w, int h);
  // A trimmed picture: only its w x h part at left, top (from the picture's top left) lies on
  // the sheet at x, y; the picture is fullW x fullH, clear around that part. Sprites draw just
  // the part; other users sample the whole picture and would read the sheet around it.
  static Texture* createOnSheet(Texture* sheet, int x, int y, int w, int h, int left, int top,
                                int fullW, int fullH);
  ~Texture() override;

  // Replaces a rectangle of pixels (same format, rows bottom-up in texture space).
  void updateRegion(int x, int y, int w, int h, const void* pixels);
  // Replaces whole rows y .. y + rows - 1 (bottom-up) of a texture filled band by band as its
  // pixels decode. Not counted as an upload: the filler notes one when the last band is in.
  void updateRows(int y, int rows, const void* pixels);

  // The GL texture drawn from (the sheet's for a picture on a sheet). A texture whose pixels are
  // still being decoded gets them first.
  uint32_t getName() const {
    const Texture* owner = sheet ? sheet.get() : this;
    if (owner->pending) owner->settle();
    return owner->name;
  }
  // Pixels on their way (the texture cache decodes them on another thread): the first use of
  // the GL texture waits for them through the handler, which clears the mark.
  void setPending(bool on) { pending = on; }
  bool isPending() const { return pending; }
  static void setPendingHandler(std::function<void(Texture&)> fn);
  int getPixelsWide() const { return pixelsWide; }
  int getPixelsHigh() const { return pixelsHigh; }
  Format getFormat() const { return format; }
  float getContentScale() const { return contentScale; }
  // The sheet this picture lies on; null for a texture of its own.
  Texture* getSheet() const { return sheet.get(); }
  // The picture's pixel rectangle on its sheet, from the sheet's top left.
  int getSheetX() const { return sheetX; }
  int getSheetY() const { return sheetY; }
  // For a trimmed picture, the part that holds pixels, in pixels from its top left; false for
  // every other texture (all of it holds pixels).
  bool getTrim(int& left, int& top, int& w, int& h) const {
    left = trimLeft, top = trimTop, w = trimW, h = trimH;
    return trimW > 0;
  }
  // A texture coordinate of the picture (0..1) as one of the GL texture drawn from.
  float mapU(float u) const { return u0 + u * du; }
  float mapV(float v) const { return v0 + v * dv; }
  // A texture coordinate of the GL texture that reads opaque white, for drawing solid colours
  // in the same batch (sheets have one; pictures on them share it). False when there is none.
  bool getWhiteTexel(float& u, float& v) const;
  // x, y in pixels from the top left.
  void setWhiteTexel(int x, int y);
  // Size in points: pixels divided by the content scale.
  Size getContentSize() const { return {pixelsWide / contentScale, pixelsHigh / contentScale}; }
  bool hasPremultipliedAlpha() const { return premultiplied; }
  // Linear (default) or nearest filtering; on a sheet, for the whole sheet.
  void setAntiAlias(bool on);
  bool isAntiAlias() const { return sheet ? sheet->antiAlias : antiAlias; }
  // Not for a picture on a sheet (logged): such pictures are published alone.
  void setRepeat(bool on);
  // Replaces every pixel (w x h, as createWithData takes them).
  void upload(const void* pixels, Alpha alpha = Alpha::Straight);
  // Gives the texture a new size and all its pixels (premultiplied, as createWithData takes
  // them), under the same GL name. Not for a picture on a sheet, nor a texture that keeps a
  // copy (logged).
  bool resize(int w, int h, const void* pixels);
  // Rebuilds the pixels after a context loss, on the new (empty) texture; the kept copy goes.
  void setRestorer(std::function<void(Texture&)> fn);
  // Whether it keeps a copy of its pixels for a context loss (Restore::FromCopy).
  bool keepsCopy() const { return !kept.empty(); }

  void glLost() override;
  void glRestore() override;

  // The GL textures held by textures now (a picture on a sheet holds none of its own). GL
  // thread only.
  static size_t namesHeld();

  // The file or key it was loaded from, for logs.
  const std::string& getKey() const { return key; }
  void setKey(const std::string& k) { key = k; }

 private:
  Texture() : GlResource(Order::Texture) {}
  void allocate(const void* pixels);
  void applyParameters();
  void write(int x, int y, int w, int h, const void* pixels);
  void settle() const;
  bool pending = false;
  uint32_t name = 0;
  int pixelsWide = 0, pixelsHigh = 0;
  Format format = Format::RGBA8;
  float contentScale = 1.0f;
  bool premultiplied = true;
  bool antiAlias = true, repeat = false;
  std::vector<uint8_t> kept;
  std::function<void(Texture&)> restorer;
  std::string key;
  RefPtr<Texture> sheet;
  int sheetX = 0, sheetY = 0;
  int trimLeft = 0, trimTop = 0, trimW = 0, trimH = 0;
  float u0 = 0, du = 1, v0 = 0, dv = 1;
  bool hasWhite = false;
  float whiteU = 0, whiteV = 0;
};

}  // namespace engine

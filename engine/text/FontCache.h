#pragma once
// FreeType, font files by name, the fallback font and the atlases labels share.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/base/Ref.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontFile.h"

typedef struct FT_LibraryRec_* FT_Library;

namespace engine {

class FontCache {
 public:
  static FontCache& instance();
  ~FontCache();
  FT_Library library();

  // A file name through the file search (an absolute name is taken as it is); "" when it is
  // not found.
  std::string resolve(const std::string& name) const;
  // The font's file, mapped once; null (and logged) when the file is missing or empty.
  std::shared_ptr<const FontFile> fontFile(const std::string& name);

  // The atlas for a font at a pixel size and outline width; null when the font cannot be used.
  // A new atlas has the digits rasterized at once: scores change in play.
  FontAtlas* atlas(const std::string& fontName, int pixelSize, int outlinePx);
  // Puts up every atlas page that has glyphs not uploaded yet, one upload a page; nothing
  // without a renderer. The texture cache runs it when a scene is asked to run. Returns how
  // many pages went up.
  int uploadPending();
  // How many glyph bitmaps the atlases have made so far, those of released atlases included: a
  // frame that leaves it unchanged rasterized nothing.
  size_t getGlyphsMade() const { return pages->getPlacedCount(); }

  // The font used when a name is empty, and for system-font labels: "DejaVuSans.ttf" of the
  // assets unless set. Fonts come only through the file search (the asset source, or a path a
  // caller names): no font folder of the machine is looked at.
  const std::string& systemFont();
  void setSystemFont(const std::string& name) {
    systemName = name;
    systemChosen = !name.empty();
  }
  // The font that supplies glyphs the chosen font lacks (CJK): "yh.ttf" of the
  // assets unless set; "" when the assets have none.
  const std::string& fallbackFont();
  void setFallbackFont(const std::string& name);
  // Whether the fallback font's file has been opened: only once some label needed it.
  bool isFallbackOpen() const;

  // Drops the atlases (and their glyph pages) that no label holds, and the font files no atlas
  // left uses; a font that failed stays remembered. Returns how many atlases went.
  int releaseUnused();
  // Drops every atlas and cached file (tests, and after the search paths change).
  void clear();

 private:
  friend class Runtime;
  FontCache();
  FT_Library lib = nullptr;
  std::map<std::string, std::shared_ptr<const FontFile>> files;
  // Every atlas's glyphs, on pages shared across fonts, sizes and outlines (before the atlases:
  // they release their glyphs as they go).
  std::shared_ptr<GlyphPages> pages = std::make_shared<GlyphPages>();
  std::map<std::tuple<std::string, int, int>, RefPtr<FontAtlas>, std::less<>> atlases;
  std::string systemName, fallbackName;
  bool fallbackLooked = false, fallbackChosen = false, systemChosen = false;
};

}  // namespace engine

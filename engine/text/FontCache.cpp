#include "engine/text/FontCache.h"

#include <ft2build.h>

#include "engine/base/Service.h"
#include FT_FREETYPE_H

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
const char* const kTag = "text";

bool onDisk(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool plainFileExists(const std::string& path) {
  // Through the file sources, so fonts inside a mounted archive count.
  return !path.empty() && FileSystem::instance().isFile(path);
}

// Rasterized in every new atlas.
const char32_t* const kDigits = U"0123456789";

// Published with the assets: a phone has no font folders of ours, so none is looked at. "yh.ttf"
// is the published CJK font, shared by the fallback and the games that name it.
const char* const kSystemFont = "DejaVuSans.ttf";
const char* const kFallbackFont = "yh.ttf";
}  // namespace

FontCache& FontCache::instance() { return Service<FontCache>::get("FontCache"); }

FontCache::FontCache() = default;

int FontCache::uploadPending() {
  if (!Renderer::instance()) return 0;
  return pages->uploadPending();
}

FontCache::~FontCache() {
  atlases.clear();
  if (lib) FT_Done_FreeType(lib);
}

FT_Library FontCache::library() {
  if (!lib && FT_Init_FreeType(&lib) != 0) {
    ELOG_ERROR(kTag, "FreeType failed to start");
    lib = nullptr;
  }
  return lib;
}

std::string FontCache::resolve(const std::string& name) const {
  if (name.empty()) return "";
  // Only through the file search: a name is never tried against the working folder.
  std::string full = FileSystem::instance().fullPathFor(name);
  return !full.empty() && plainFileExists(full) ? full : "";
}

std::shared_ptr<const FontFile> FontCache::fontFile(const std::string& name) {
  std::string path = resolve(name);
  if (path.empty()) {
    ELOG_ERROR(kTag, "font file not found: %s", name.c_str());
    return nullptr;
  }
  auto it = files.find(path);
  if (it != files.end()) return it->second;
  std::shared_ptr<const FontFile> file;
  if (!onDisk(path)) {
    // Inside an archive: no file to map, so its bytes are read once and kept.
    std::string bytes;
    if (FileSystem::instance().readFile(path, bytes) && !bytes.empty())
      file = FontFile::fromBytes(std::move(bytes), path);
    else
      ELOG_ERROR(kTag, "font file unreadable or empty: %s", path.c_str());
  }
  if (!file && onDisk(path)) file = FontFile::open(path);
  if (file) files[path] = file;
  return file;
}

bool FontCache::isFallbackOpen() const {
  if (fallbackName.empty()) return false;
  const std::string path = resolve(fallbackName);
  return !path.empty() && files.count(path) > 0;
}

FontAtlas* FontCache::atlas(const std::string& fontName, int pixelSize, int outlinePx) {
  if (pixelSize <= 0) return nullptr;
  const std::string& name = fontName.empty() ? systemFont() : fontName;
  // Found without copying the name: a long one would cost a string every label change.
  auto it = atlases.find(std::forward_as_tuple(name, pixelSize, outlinePx));
  if (it != atlases.end()) return it->second.get();
  const auto key = std::make_tuple(name, pixelSize, outlinePx);
  RefPtr<FontAtlas> made;
  if (library()) {
    auto file = fontFile(name);
    if (file) {
      // The fallback is opened by the atlas, the first time a glyph is missing.
      FontAtlas::FallbackSource fallback = [this, own = file->path()] {
        const std::string& fbName = fallbackFont();
        if (fbName.empty() || resolve(fbName) == own) return std::shared_ptr<const FontFile>();
        return fontFile(fbName);
      };
      made = makeRef<FontAtlas>(file, name, std::move(fallback), pixelSize, outlinePx, pages);
      if (!made->isValid())
        made = nullptr;
      else
        made->warm(kDigits);
    }
  }
  // A failure is remembered too, so a missing font logs once, not every frame.
  atlases[key] = made;
  return made.get();
}

const std::string& FontCache::systemFont() {
  // Resolved when an atlas is made, so a font missing from the assets is logged by name there.
  if (systemName.empty()) systemName = kSystemFont;
  return systemName;
}

const std::string& FontCache::fallbackFont() {
  if (!fallbackLooked) {
    fallbackLooked = true;
    if (!resolve(kFallbackFont).empty())
      fallbackName = kFallbackFont;
    else
      ELOG_WARN(kTag,
                "no CJK fallback font (%s is not among the assets); missing glyphs draw as boxes",
                kFallbackFont);
  }
  return fallbackName;
}

void FontCache::setFallbackFont(const std::string& name) {
  fallbackName = name;
  fallbackLooked = true;
  fallbackChosen = true;
  atlases.clear();
}

int FontCache::releaseUnused() {
  int released = 0;
  for (auto it = atlases.begin(); it != atlases.end();) {
    if (it->second && it->second->getReferenceCount() == 1) {
      it = atlases.erase(it);
      ++released;
    } else {
      ++it;
    }
  }
  for (auto it = files.begin(); it != files.end();) {
    if (it->second.use_count() == 1)
      it = files.erase(it);
    else
      ++it;
  }
  return released;
}

void FontCache::clear() {
  atlases.clear();
  files.clear();
  if (!fallbackChosen) {
    fallbackLooked = false;
    fallbackName.clear();
  }
  if (!systemChosen) systemName.clear();
}

}  // namespace engine

/*
 * Turns image names into shared textures, from a sheet where the folder's index places the picture
 * on one, and from the picture's own file otherwise. addImage answers from the names it knows,
 * then tries the sheet, then a PNG decoded on another thread, and last a decode on the spot.
 * Sheets have a map of their own, keyed by path, and each picture on one holds a reference to it,
 * so reference counts decide what can go. On a scene change preloadSheets comes first and pins the
 * new sheets; releaseUnused follows once the old scene is gone and drops the earlier pins.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Stage.h"

namespace engine {

namespace {
// Reads and decodes a file for a new GL context; false (logged) when it cannot.
bool reloadPixels(const std::string& path, const std::string& alt, Texture& tex, PixelBuffer& px) {
  std::string data;
  // alt is tried when path cannot be read, not when its data fails to decode. The texture's size
  // goes along because the upload that follows takes pixels for the whole texture.
  if ((Image::readFile(path, data) || (!alt.empty() && Image::readFile(alt, data))) &&
      px.decode(data, tex.getPixelsWide(), tex.getPixelsHigh()))
    return true;
  ELOG_ERROR("render", "%s could not be reloaded for the new GL context%s%s", path.c_str(),
             px.error.empty() ? "" : ": ", px.error.c_str());
  return false;
}
}  // namespace

TextureCache& TextureCache::instance() { return Service<TextureCache>::get("TextureCache"); }

// The Stage's scene hooks and the textures' pending handler are the runtime's to connect.
TextureCache::TextureCache() = default;

// The failure callbacks handed to decoding capture this cache, so the work is cancelled before the
// members go.
TextureCache::~TextureCache() { decoding.cancel(); }

int TextureCache::settlePending(const std::function<bool()>& idle) {
  return decoding.settleAll(idle);
}

size_t TextureCache::getPendingCount() const { return decoding.pendingCount(); }

size_t TextureCache::takeDecodedPeak() { return decoding.takePeakWaiting(); }

Texture* TextureCache::decode(const std::string& path, const std::string& name,
                              Texture::Alpha alpha) {
  std::string bytes;
  if (!Image::readFile(path, bytes)) {
    ELOG_ERROR("render", "image not found: %s", name.c_str());
    return nullptr;
  }
  PixelBuffer px;
  if (!px.decode(bytes)) {
    ELOG_ERROR("render", "cannot decode image %s: %s", name.c_str(), px.error.c_str());
    return nullptr;
  }
  bytes = std::string();
  // Premultiplied in its own buffer and passed on as such, which saves createWithData a second
  // buffer. No copy is kept, so the caller has to set a restorer; addImage does.
  if (alpha == Texture::Alpha::Straight) px.premultiply();
  return Texture::createWithData(px.data, px.w, px.h, Texture::Format::RGBA8, contentScale,
                                 Texture::Alpha::Premultiplied, Texture::Restore::ByRestorer);
}

const SheetIndex& TextureCache::indexFor(const std::string& folder) {
  auto it = indexes.find(folder);
  if (it != indexes.end()) return it->second;
  // The entry is made before the file is looked for, so a folder without an index is remembered as
  // an empty one and not searched again until removeAll. Folder names end in '/', since the file
  // name is simply appended.
  SheetIndex& index = indexes[folder];
  if (folder.empty()) return index;
  std::string path = folder + SheetIndex::kFileName;
  if (!FileSystem::instance().exists(path)) return index;
  index = SheetIndex::parse(FileSystem::instance().readText(path), path);
  return index;
}

Texture* TextureCache::loadSheet(const std::string& folder, const SheetInfo& info) {
  std::string path = folder + info.file;
  if (!sheets.count(path)) loadSheets({{folder, info}});
  // Looked up again because loading may have failed. A failure is not remembered, so the next
  // request for the sheet tries once more.
  auto it = sheets.find(path);
  return it == sheets.end() ? nullptr : it->second.get();
}

int TextureCache::loadSheets(const std::vector<SheetRef>& wanted) {
  int made = 0;
  for (const SheetRef& s : wanted) {
    const std::string path = s.folder + s.info.file;
    if (sheets.count(path)) continue;
    std::string bytes;
    if (!Image::readFile(path, bytes)) {
      ELOG_ERROR("render", "image not found: %s", path.c_str());
      continue;
    }
    int w = 0, h = 0;
    // The size is needed before the pixels are decoded, so that the texture can exist and pictures
    // can be placed on it meanwhile.
    if (!Image::pngSize(bytes, w, h)) {
      ELOG_ERROR("render", "cannot decode sheet %s: not a PNG", path.c_str());
      continue;
    }
    // The parser checked each placement against the size in the index; on a sheet of another size
    // those rectangles and texture coordinates would be wrong.
    if (w != s.info.w || h != s.info.h) {
      ELOG_ERROR("render", "sheet %s is %dx%d, its index says %dx%d", path.c_str(), w, h, s.info.w,
                 s.info.h);
      continue;
    }
    // The sheet now, its pixels from another thread.
    Texture* t =
        Texture::createWithData(nullptr, w, h, Texture::Format::RGBA8, contentScale,
                                Texture::Alpha::Premultiplied, Texture::Restore::ByRestorer);
    if (!t) continue;
    t->setKey(path);
    t->setWhiteTexel(s.info.whiteX, s.info.whiteY);
    // A new GL context reads the sheet again (it is stored premultiplied).
    t->setRestorer([path](Texture& tex) {
      PixelBuffer again;
      if (reloadPixels(path, "", tex, again)) tex.upload(again.data, Texture::Alpha::Premultiplied);
    });
    sheets[path] = t;
    t->setPending(true);
    // A sheet whose data turns out damaged is made again from its pictures' own files.
    std::string folder = s.folder;
    // Copies, as the callback may run after the caller's list of sheets is gone.
    SheetInfo info = s.info;
    decoding.add(t, path, std::move(bytes), Texture::Alpha::Premultiplied, decodeBudget,
                 [this, folder, info](Texture& sheet, const std::string& why) {
                   int from = fillFromPictures(sheet, folder, info);
                   ELOG_ERROR("render",
                              "cannot decode sheet %s%s%s; %d of its pictures drawn from their own "
                              "files",
                              (folder + info.file).c_str(), why.empty() ? "" : ": ", why.c_str(),
                              from);
                   // The restorer set earlier would read the same damaged file after a context
                   // loss, so the pictures' own files take its place.
                   sheet.setRestorer(
                       [this, folder, info](Texture& tex) { fillFromPictures(tex, folder, info); });
                 });
    ++made;
  }
  return made;
}

int TextureCache::fillFromPictures(Texture& sheet, const std::string& folder,
                                   const SheetInfo& info) {
  const int W = sheet.getPixelsWide(), H = sheet.getPixelsHigh();
  // Rows count bottom-up in GL: a rectangle from the top left lands at H - y - h.
  PixelBuffer clear;
  // The whole sheet is written before anything else; done later, this upload would wipe out the
  // white block and the pictures.
  if (clear.allocate((size_t)W * H * 4)) sheet.upload(clear.data, Texture::Alpha::Premultiplied);
  clear.drop();
  if (info.whiteX >= 0 && info.whiteY >= 0) {
    // The solid colours sample around the white texel.
    int x0 = std::max(0, info.whiteX - 2), y0 = std::max(0, info.whiteY - 2);
    // Two texels to each side of the corner that setWhiteTexel records: whiteX = 10 covers columns
    // 8 to 11, and whiteX = 0 just 0 and 1.
    int x1 = std::min(W, info.whiteX + 2), y1 = std::min(H, info.whiteY + 2);
    // The index limits the white texel by kMaxSide, not by this sheet's size, so the block can be
    // empty: with W = 100 and whiteX = 150, x0 is 148 and x1 is 100.
    if (x1 > x0 && y1 > y0) {
      std::vector<uint8_t> white((size_t)(x1 - x0) * (y1 - y0) * 4, 255);
      sheet.updateRegion(x0, H - y1, x1 - x0, y1 - y0, white.data());
    }
  }
  const SheetIndex& index = indexFor(folder);
  int drawn = 0;
  for (const auto& [name, at] : index.pictures) {
    if (index.sheets[at.sheet].file != info.file) continue;
    std::string bytes;
    PixelBuffer px;
    // A picture that cannot be read or decoded is skipped and not counted, and the others still
    // get drawn.
    if (!Image::readFile(folder + name, bytes) || !px.decode(bytes, at.fullW, at.fullH)) continue;
    px.premultiply();
    if (at.trimmed()) {
      // Only its part lies on the sheet: those rows, bottom-up as the file's are now.
      const size_t row = (size_t)at.w * 4, full = (size_t)at.fullW * 4;
      // Packs the part to the front of the same buffer. For a 4x3 part at left 2, top 1 of a 10x8
      // picture, the first row comes from row 8 - 1 - 3 = 4, byte 4 * 40 + 8 = 168, and goes to
      // byte 0; the next moves from 208 to 16. Rows must go in rising order, so that none is
      // overwritten before it is read, and memmove allows source and target to overlap.
      for (int j = 0; j < at.h; ++j)
        std::memmove(px.data + j * row,
                     px.data + (size_t)(at.fullH - at.top - at.h + j) * full + (size_t)at.left * 4,
                     row);
    }
    sheet.updateRegion(at.x, H - at.y - at.h, at.w, at.h, px.data);
    ++drawn;
  }
  return drawn;
}

Texture* TextureCache::addImage(const std::string& file) {
  auto it = textures.find(file);
  // addTexture fills the same map, so a texture registered under this name wins over a file.
  if (it != textures.end()) return it->second.get();
  std::string path = FileSystem::instance().fullPathFor(file);
  if (path.empty()) {
    ELOG_ERROR("render", "image not found: %s", file.c_str());
    return nullptr;
  }
  Texture* t = nullptr;
  // A name found in a folder with sheets may be a picture on one of them.
  if (file[0] != '/' && path.size() > file.size() &&
      path.compare(path.size() - file.size(), file.size(), file) == 0) {
    // For "ui/a.png" found at "/data/hd/ui/a.png" the folder is "/data/hd/", and its index is
    // asked for "ui/a.png".
    std::string folder = path.substr(0, path.size() - file.size());
    const SheetIndex& index = indexFor(folder);
    auto p = index.pictures.find(file);
    if (p != index.pictures.end()) {
      const Placement& at = p->second;
      const SheetInfo& info = index.sheets[at.sheet];
      // The first picture of a scene's sheet brings all of them, decoded side by side.
      if (Renderer::instance() && !isSheetLoaded(folder + info.file)) {
        std::vector<SheetRef> all = sceneSheets();
        // A sheet that is not among the scene's is left to loadSheet below, which loads it alone.
        for (const SheetRef& s : all)
          if (s.folder == folder && s.info.file == info.file) {
            loadSheets(all);
            break;
          }
      }
      // If the sheet cannot be had, t stays null and the picture's own file is tried next.
      if (Texture* sheet = loadSheet(folder, info))
        t = Texture::createOnSheet(sheet, at.x, at.y, at.w, at.h, at.left, at.top, at.fullW,
                                   at.fullH);
    }
  }
  if (!t && Renderer::instance()) {
    // A PNG of its own: the texture now, its pixels from another thread.
    std::string bytes;
    int w = 0, h = 0;
    if (Image::readFile(path, bytes) && Image::pngSize(bytes, w, h)) {
      t = Texture::createWithData(nullptr, w, h, Texture::Format::RGBA8, contentScale,
                                  Texture::Alpha::Premultiplied, Texture::Restore::ByRestorer);
      if (t) {
        t->setPending(true);
        // A single image is stored with straight alpha, unlike a sheet, so the decoder is told to
        // expect that.
        decoding.add(t, file, std::move(bytes), Texture::Alpha::Straight, decodeBudget);
      }
    }
  }
  // Reached without a renderer, or when the file is not a PNG whose size can be read.
  if (!t) t = decode(path, file, Texture::Alpha::Straight);
  if (!t) return nullptr;
  t->setKey(file);
  textures[file] = t;
  // A picture on a sheet is restored with its sheet.
  if (t->getSheet()) return t;
  // A new GL context reloads the file rather than keeping a second copy of every image.
  t->setRestorer([file, from = path](Texture& tex) {
    // The path found at load time is tried first, then the name as it was asked for.
    PixelBuffer again;
    if (!reloadPixels(from, file, tex, again)) return;
    again.premultiply();
    tex.upload(again.data, Texture::Alpha::Premultiplied);
  });
  return t;
}

// With root "/r/", search path "img/" and resolution "hd" this gives "/r/img/hd/", then "/r/img/".
// Missing slashes are added to resolution names, not to search paths.
std::vector<std::string> TextureCache::searchFolders() const {
  FileSystem& files = FileSystem::instance();
  std::vector<std::string> out;
  std::string root = files.getRootDir();
  for (const std::string& sp : files.getSearchPaths()) {
    std::string dir = !sp.empty() && sp[0] == '/' ? sp : root + sp;
    for (const std::string& res : files.getResolutionOrder()) {
      std::string r = res;
      if (!r.empty() && r.back() != '/') r += '/';
      out.push_back(dir + r);
    }
    out.push_back(dir);
  }
  return out;
}

std::vector<TextureCache::SheetRef> TextureCache::sceneSheets() {
  std::vector<SheetRef> out;
  bool first = true;
  for (const std::string& folder : searchFolders()) {
    const SheetIndex& index = indexFor(folder);
    // A folder without sheets does not use up first: the first folder that has some gives all of
    // them, and later ones give just those marked common.
    if (index.sheets.empty()) continue;
    for (const SheetInfo& s : index.sheets)
      if (first || s.common) out.push_back({folder, s});
    first = false;
  }
  return out;
}

int TextureCache::preloadSheets() {
  // Without GL there is nothing to upload to.
  if (!Renderer::instance()) return 0;
  std::vector<SheetRef> wanted = sceneSheets();
  int loaded = loadSheets(wanted);
  // Gathers sheets that were loaded before as well as new ones, while the returned count covers
  // the new ones. Those that failed to load are missing from the map and are passed over.
  std::vector<RefPtr<Texture>> now;
  for (const SheetRef& s : wanted) {
    auto it = sheets.find(s.folder + s.info.file);
    if (it != sheets.end()) now.push_back(it->second);
  }
  // The running scene keeps its sheets until the new one has replaced it.
  pinnedBefore.insert(pinnedBefore.end(), pinned.begin(), pinned.end());
  // The old pins were appended, not swapped in, so two preloads without a release in between keep
  // the sheets of both earlier sets.
  pinned = std::move(now);
  for (const auto& step : preloadSteps) step();
  return loaded;
}

int TextureCache::releaseUnused() {
  // These pins go first, or their sheets would still count as used below.
  pinnedBefore.clear();
  int released = 0;
  for (auto it = textures.begin(); it != textures.end();) {
    // A count of 1 means the cache holds the last reference. Registered textures stay even then,
    // since there may be no file to load them from again.
    if (it->second->getReferenceCount() == 1 && !registered.count(it->first)) {
      it = textures.erase(it);
      ++released;
    } else {
      ++it;
    }
  }
  // Sheets come after pictures: erasing a picture drops its hold on the sheet, which can then go
  // in the same pass. Sheets in pinned have a second reference and stay.
  for (auto it = sheets.begin(); it != sheets.end();) {
    if (it->second->getReferenceCount() == 1) {
      it = sheets.erase(it);
      ++released;
    } else {
      ++it;
    }
  }
  return released;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
  if (!texture) return;
  texture->setKey(key);
  textures[key] = texture;
  registered.insert(key);
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures.find(key);
  return it == textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
  for (auto it = textures.begin(); it != textures.end(); ++it) {
    if (it->second.get() == texture) {
      // Done before the erase below, which destroys the key that it->first refers to. The search
      // stops at the first match, so a texture stored under two keys keeps the other.
      registered.erase(it->first);
      textures.erase(it);
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  textures.erase(key);
  registered.erase(key);
}

void TextureCache::removeAll() {
  // Decoding stops before the maps let go of the textures it was filling. Clearing the indexes as
  // well means that sheets.atlas files are read afresh on the next request.
  decoding.cancel();
  textures.clear();
  registered.clear();
  pinned.clear();
  pinnedBefore.clear();
  sheets.clear();
  indexes.clear();
}

}  // namespace engine

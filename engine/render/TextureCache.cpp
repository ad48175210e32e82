#include "engine/render/TextureCache.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Stage.h"

namespace engine {

namespace {
const char* const kIndexName = "sheets.atlas";

// Decoded rows are top-down; texture v runs bottom-up, so rows are swapped in place.
void flipInPlace(std::vector<uint8_t>& rgba, int w, int h) {
  size_t row = (size_t)w * 4;
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                     rgba.begin() + (h - 1 - y) * row);
}

void premultiplyInPlace(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    unsigned a = rgba[i + 3];
    if (a == 255) continue;
    for (int k = 0; k < 3; ++k) rgba[i + k] = (uint8_t)((rgba[i + k] * a + 127) / 255);
  }
}
}  // namespace

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

TextureCache::TextureCache() {
  Stage::instance().setSceneHooks([this] { preloadSheets(); }, [this] { releaseUnused(); });
}

Texture* TextureCache::decode(const std::string& path, const std::string& name,
                              bool premultiplied) {
  std::string bytes;
  if (!Image::readFile(path, bytes)) {
    ELOG_ERROR("render", "image not found: %s", name.c_str());
    return nullptr;
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!Image::decode(bytes, name, rgba, w, h)) return nullptr;
  bytes.clear();
  bytes.shrink_to_fit();
  flipInPlace(rgba, w, h);
  if (!premultiplied) premultiplyInPlace(rgba);
  return Texture::createWithData(rgba.data(), w, h, Texture::Format::RGBA8, contentScale, true,
                                 false);
}

const TextureCache::Index& TextureCache::indexFor(const std::string& folder) {
  auto it = indexes.find(folder);
  if (it != indexes.end()) return it->second;
  Index& index = indexes[folder];
  if (folder.empty()) return index;
  std::string path = folder + kIndexName;
  if (!FileSystem::instance().exists(path)) return index;
  std::istringstream in(FileSystem::instance().readText(path));
  std::string line;
  int n = 0;
  std::map<std::string, size_t> sheetByFile;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
    bool ok = false;
    if (cells[0] == "sheet" && cells.size() == 8) {
      SheetInfo s{cells[1], cells[3] == "1", std::atoi(cells[4].c_str()),
                  std::atoi(cells[5].c_str()), std::atoi(cells[6].c_str()),
                  std::atoi(cells[7].c_str())};
      ok = s.w > 0 && s.h > 0;
      if (ok) {
        sheetByFile[s.file] = index.sheets.size();
        index.sheets.push_back(s);
      }
    } else if (cells[0] == "picture" && cells.size() == 7) {
      auto sheet = sheetByFile.find(cells[2]);
      Placement p;
      p.x = std::atoi(cells[3].c_str());
      p.y = std::atoi(cells[4].c_str());
      p.w = std::atoi(cells[5].c_str());
      p.h = std::atoi(cells[6].c_str());
      ok = sheet != sheetByFile.end() && p.w > 0 && p.h > 0;
      if (ok) {
        p.sheet = sheet->second;
        index.pictures[cells[1]] = p;
      }
    } else if (cells[0] == "alone" && cells.size() == 2) {
      ok = true;
    }
    if (!ok) ELOG_WARN("render", "%s:%d: bad line ignored", path.c_str(), n);
  }
  return index;
}

Texture* TextureCache::loadSheet(const std::string& folder, const SheetInfo& info) {
  std::string path = folder + info.file;
  auto it = sheets.find(path);
  if (it != sheets.end()) return it->second.get();
  Texture* t = decode(path, path, true);
  if (!t) return nullptr;
  if (t->getPixelsWide() != info.w || t->getPixelsHigh() != info.h) {
    ELOG_ERROR("render", "sheet %s is %dx%d, its index says %dx%d", path.c_str(),
               t->getPixelsWide(), t->getPixelsHigh(), info.w, info.h);
    return nullptr;
  }
  t->setKey(path);
  t->setWhiteTexel(info.whiteX, info.whiteY);
  // A new GL context reads the sheet again (it is stored premultiplied).
  t->setRestorer([path](Texture& tex) {
    std::string data;
    std::vector<uint8_t> px;
    int pw = 0, ph = 0;
    if (Image::readFile(path, data) && Image::decode(data, path, px, pw, ph) &&
        pw == tex.getPixelsWide() && ph == tex.getPixelsHigh())
      tex.upload(Image::flipRows(px, pw, ph).data(), true);
    else
      ELOG_ERROR("render", "sheet %s could not be reloaded for the new GL context", path.c_str());
  });
  sheets[path] = t;
  return t;
}

Texture* TextureCache::addImage(const std::string& file) {
  auto it = textures.find(file);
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
    std::string folder = path.substr(0, path.size() - file.size());
    const Index& index = indexFor(folder);
    auto p = index.pictures.find(file);
    if (p != index.pictures.end()) {
      const Placement& at = p->second;
      if (Texture* sheet = loadSheet(folder, index.sheets[at.sheet]))
        t = Texture::createOnSheet(sheet, at.x, at.y, at.w, at.h);
    }
  }
  if (!t) t = decode(path, file, false);
  if (!t) return nullptr;
  t->setKey(file);
  textures[file] = t;
  // A picture on a sheet is restored with its sheet.
  if (t->getSheet()) return t;
  // A new GL context reloads the file rather than keeping a second copy of every image.
  t->setRestorer([file, from = path](Texture& tex) {
    std::string data;
    std::vector<uint8_t> px;
    int pw = 0, ph = 0;
    if ((Image::readFile(from, data) || Image::readFile(file, data)) &&
        Image::decode(data, file, px, pw, ph) && pw == tex.getPixelsWide() &&
        ph == tex.getPixelsHigh())
      tex.upload(Image::flipRows(px, pw, ph).data());
    else
      ELOG_ERROR("render", "image %s could not be reloaded for the new GL context", file.c_str());
  });
  return t;
}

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

int TextureCache::preloadSheets() {
  // Without GL there is nothing to upload to.
  if (!Renderer::instance()) return 0;
  std::vector<RefPtr<Texture>> now;
  int loaded = 0;
  bool first = true;
  for (const std::string& folder : searchFolders()) {
    const Index& index = indexFor(folder);
    if (index.sheets.empty()) continue;
    for (const SheetInfo& s : index.sheets) {
      if (!first && !s.common) continue;
      bool had = isSheetLoaded(folder + s.file);
      if (Texture* t = loadSheet(folder, s)) {
        now.push_back(t);
        if (!had) ++loaded;
      }
    }
    first = false;
  }
  // The running scene keeps its sheets until the new one has replaced it.
  pinnedBefore.insert(pinnedBefore.end(), pinned.begin(), pinned.end());
  pinned = std::move(now);
  for (const auto& step : preloadSteps) step();
  return loaded;
}

int TextureCache::releaseUnused() {
  pinnedBefore.clear();
  int released = 0;
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second->getReferenceCount() == 1 && !registered.count(it->first)) {
      it = textures.erase(it);
      ++released;
    } else {
      ++it;
    }
  }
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
  textures.clear();
  registered.clear();
  pinned.clear();
  pinnedBefore.clear();
  sheets.clear();
  indexes.clear();
}

}  // namespace engine

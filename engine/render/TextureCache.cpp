#include "engine/render/TextureCache.h"

#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Stage.h"

namespace engine {

namespace {
const char* const kIndexName = "sheets.atlas";

constexpr unsigned kMaxDecoders = 4;

void premultiplyInPlace(uint8_t* rgba, size_t bytes) {
  for (size_t i = 0; i + 3 < bytes; i += 4) {
    unsigned a = rgba[i + 3];
    if (a == 255) continue;
    for (int k = 0; k < 3; ++k) rgba[i + k] = (uint8_t)((rgba[i + k] * a + 127) / 255);
  }
}

// Decoded pixels in pages of their own: they go back to the system when dropped, whichever
// thread decoded them, rather than staying in that thread's malloc arena.
struct Pixels {
  uint8_t* data = nullptr;
  size_t size = 0;
  int w = 0, h = 0;
  std::string error;

  Pixels() = default;
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  Pixels(Pixels&& o) noexcept
      : data(o.data), size(o.size), w(o.w), h(o.h), error(std::move(o.error)) {
    o.data = nullptr;
    o.size = 0;
  }
  ~Pixels() { drop(); }
  // Large buffers are aligned for huge pages, which take far fewer faults to fill.
  uint8_t* allocate(size_t n) {
    drop();
    const size_t huge = 2u << 20;
    const bool big = n >= huge;
    const size_t span = big ? n + huge : n;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    uint8_t* at = static_cast<uint8_t*>(p);
    if (big) {
      uint8_t* aligned = (uint8_t*)(((uintptr_t)at + huge - 1) & ~(uintptr_t)(huge - 1));
      if (aligned > at) munmap(at, aligned - at);
      uint8_t* end = aligned + n;
      uint8_t* spanEnd = at + span;
      if (spanEnd > end) munmap(end, spanEnd - end);
      at = aligned;
#ifdef MADV_HUGEPAGE
      madvise(at, n, MADV_HUGEPAGE);
#endif
    }
    data = at;
    size = n;
    return data;
  }
  void drop() {
    if (data) munmap(data, size);
    data = nullptr;
    size = 0;
  }
  // Rows bottom-up, as GL takes them. With wantW/wantH set, another size is refused.
  bool decode(const std::string& bytes, int wantW = 0, int wantH = 0) {
    auto alloc = [&](int pw, int ph) -> uint8_t* {
      if (wantW > 0 && (pw != wantW || ph != wantH)) {
        error = "it is " + std::to_string(pw) + "x" + std::to_string(ph) + ", its index says " +
                std::to_string(wantW) + "x" + std::to_string(wantH);
        return nullptr;
      }
      return allocate((size_t)pw * ph * 4);
    };
    std::string why;
    if (Image::decodeTo(bytes, alloc, true, w, h, why)) return true;
    if (error.empty()) error = why;
    drop();
    return false;
  }
};

// Reads and decodes a file for a new GL context; false (logged) when it cannot.
bool reloadPixels(const std::string& path, const std::string& alt, Texture& tex, Pixels& px) {
  std::string data;
  if ((Image::readFile(path, data) || (!alt.empty() && Image::readFile(alt, data))) &&
      px.decode(data, tex.getPixelsWide(), tex.getPixelsHigh()))
    return true;
  ELOG_ERROR("render", "%s could not be reloaded for the new GL context%s%s", path.c_str(),
             px.error.empty() ? "" : ": ", px.error.c_str());
  return false;
}
}  // namespace

// Pictures of their own being decoded on other threads, in the order asked for.
struct TextureCache::Background {
  struct Job {
    RefPtr<Texture> texture;
    std::string name, bytes;
    Pixels px;
    bool premultiplied = false;
    size_t need = 0;
    bool started = false, done = false;
  };
  std::mutex m;
  std::condition_variable cv;
  std::list<Job> jobs;
  std::vector<std::thread> threads;
  unsigned running = 0;
  bool cancel = false;
  // Decoded bytes not uploaded yet; a decoder waits rather than pass the budget (one job
  // always may start).
  size_t waiting = 0, budget = 64u << 20;

  void decoder() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      auto it = jobs.begin();
      while (it != jobs.end() && it->started) ++it;
      if (cancel || it == jobs.end()) break;
      if (waiting > 0 && waiting + it->need > budget) {
        cv.wait(lock);
        continue;
      }
      it->started = true;
      waiting += it->need;
      lock.unlock();
      it->px.decode(it->bytes, it->texture->getPixelsWide(), it->texture->getPixelsHigh());
      std::string().swap(it->bytes);
      lock.lock();
      it->done = true;
      cv.notify_all();
    }
    --running;
    cv.notify_all();
  }
  void add(Texture* t, const std::string& name, std::string&& bytes, bool premultiplied,
           size_t budgetNow) {
    std::lock_guard<std::mutex> lock(m);
    budget = budgetNow;
    jobs.emplace_back();
    Job& job = jobs.back();
    job.texture = t;
    job.name = name;
    job.bytes = std::move(bytes);
    job.premultiplied = premultiplied;
    job.need = (size_t)t->getPixelsWide() * t->getPixelsHigh() * 4;
    if (running < kMaxDecoders) {
      ++running;
      threads.emplace_back(&Background::decoder, this);
    }
  }
  // Joins the decoders once none runs.
  void joinIdle(std::unique_lock<std::mutex>& lock) {
    if (running != 0) return;
    std::vector<std::thread> idle;
    idle.swap(threads);
    lock.unlock();
    for (std::thread& t : idle) t.join();
    lock.lock();
  }
};

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

TextureCache::TextureCache() : background(new Background) {
  Stage::instance().setSceneHooks(
      [this] {
        preloadSheets();
        settlePending();
      },
      [this] { releaseUnused(); });
  Texture::setPendingHandler([this](Texture& t) { settle(t); });
}

TextureCache::~TextureCache() {
  Texture::setPendingHandler(nullptr);
  cancelPending();
}

void TextureCache::settle(Texture& texture) {
  Background& bg = *background;
  std::unique_lock<std::mutex> lock(bg.m);
  for (auto it = bg.jobs.begin(); it != bg.jobs.end(); ++it) {
    if (it->texture.get() != &texture) continue;
    if (!it->started) {
      // Not begun yet: decoded here rather than waited for.
      it->started = true;
      bg.waiting += it->need;
      lock.unlock();
      it->px.decode(it->bytes, texture.getPixelsWide(), texture.getPixelsHigh());
      lock.lock();
      it->done = true;
    }
    bg.cv.wait(lock, [&] { return it->done; });
    Background::Job job = std::move(*it);
    bg.jobs.erase(it);
    bg.joinIdle(lock);
    lock.unlock();
    job.texture->setPending(false);
    if (!job.px.data) {
      ELOG_ERROR("render", "cannot decode image %s: %s", job.name.c_str(), job.px.error.c_str());
    } else {
      if (!job.premultiplied) premultiplyInPlace(job.px.data, job.px.size);
      job.texture->upload(job.px.data, true);
    }
    job.px.drop();
    lock.lock();
    bg.waiting -= job.need;
    bg.cv.notify_all();
    return;
  }
}

int TextureCache::settlePending() {
  int n = 0;
  for (;;) {
    Texture* next = nullptr;
    {
      std::lock_guard<std::mutex> lock(background->m);
      if (background->jobs.empty()) break;
      next = background->jobs.front().texture.get();
    }
    settle(*next);
    ++n;
  }
  std::unique_lock<std::mutex> lock(background->m);
  background->joinIdle(lock);
  return n;
}

size_t TextureCache::getPendingCount() const {
  std::lock_guard<std::mutex> lock(background->m);
  return background->jobs.size();
}

void TextureCache::cancelPending() {
  Background& bg = *background;
  std::unique_lock<std::mutex> lock(bg.m);
  bg.cancel = true;
  bg.cv.notify_all();
  bg.cv.wait(lock, [&] { return bg.running == 0; });
  bg.joinIdle(lock);
  std::list<Background::Job> dropped;
  dropped.swap(bg.jobs);
  bg.waiting = 0;
  bg.cancel = false;
  lock.unlock();
  for (Background::Job& job : dropped) job.texture->setPending(false);
}

Texture* TextureCache::decode(const std::string& path, const std::string& name,
                              bool premultiplied) {
  std::string bytes;
  if (!Image::readFile(path, bytes)) {
    ELOG_ERROR("render", "image not found: %s", name.c_str());
    return nullptr;
  }
  Pixels px;
  if (!px.decode(bytes)) {
    ELOG_ERROR("render", "cannot decode image %s: %s", name.c_str(), px.error.c_str());
    return nullptr;
  }
  bytes = std::string();
  if (!premultiplied) premultiplyInPlace(px.data, px.size);
  return Texture::createWithData(px.data, px.w, px.h, Texture::Format::RGBA8, contentScale, true,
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
      SheetInfo s{cells[1],
                  cells[3] == "1",
                  std::atoi(cells[4].c_str()),
                  std::atoi(cells[5].c_str()),
                  std::atoi(cells[6].c_str()),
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
  if (!sheets.count(path)) loadSheets({{folder, info}});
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
    if (!Image::pngSize(bytes, w, h)) {
      ELOG_ERROR("render", "cannot decode sheet %s: not a PNG", path.c_str());
      continue;
    }
    if (w != s.info.w || h != s.info.h) {
      ELOG_ERROR("render", "sheet %s is %dx%d, its index says %dx%d", path.c_str(), w, h, s.info.w,
                 s.info.h);
      continue;
    }
    // The sheet now, its pixels from another thread.
    Texture* t =
        Texture::createWithData(nullptr, w, h, Texture::Format::RGBA8, contentScale, true, false);
    if (!t) continue;
    t->setKey(path);
    t->setWhiteTexel(s.info.whiteX, s.info.whiteY);
    // A new GL context reads the sheet again (it is stored premultiplied).
    t->setRestorer([path](Texture& tex) {
      Pixels again;
      if (reloadPixels(path, "", tex, again)) tex.upload(again.data, true);
    });
    sheets[path] = t;
    t->setPending(true);
    background->add(t, path, std::move(bytes), true, decodeBudget);
    ++made;
  }
  return made;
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
      const SheetInfo& info = index.sheets[at.sheet];
      // The first picture of a scene's sheet brings all of them, decoded side by side.
      if (Renderer::instance() && !isSheetLoaded(folder + info.file)) {
        std::vector<SheetRef> all = sceneSheets();
        for (const SheetRef& s : all)
          if (s.folder == folder && s.info.file == info.file) {
            loadSheets(all);
            break;
          }
      }
      if (Texture* sheet = loadSheet(folder, info))
        t = Texture::createOnSheet(sheet, at.x, at.y, at.w, at.h);
    }
  }
  if (!t && Renderer::instance()) {
    // A PNG of its own: the texture now, its pixels from another thread.
    std::string bytes;
    int w = 0, h = 0;
    if (Image::readFile(path, bytes) && Image::pngSize(bytes, w, h)) {
      t = Texture::createWithData(nullptr, w, h, Texture::Format::RGBA8, contentScale, true, false);
      if (t) {
        t->setPending(true);
        background->add(t, file, std::move(bytes), false, decodeBudget);
      }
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
    Pixels again;
    if (!reloadPixels(from, file, tex, again)) return;
    premultiplyInPlace(again.data, again.size);
    tex.upload(again.data, true);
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

std::vector<TextureCache::SheetRef> TextureCache::sceneSheets() {
  std::vector<SheetRef> out;
  bool first = true;
  for (const std::string& folder : searchFolders()) {
    const Index& index = indexFor(folder);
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
  std::vector<RefPtr<Texture>> now;
  for (const SheetRef& s : wanted) {
    auto it = sheets.find(s.folder + s.info.file);
    if (it != sheets.end()) now.push_back(it->second);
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
  cancelPending();
  textures.clear();
  registered.clear();
  pinned.clear();
  pinnedBefore.clear();
  sheets.clear();
  indexes.clear();
}

}  // namespace engine

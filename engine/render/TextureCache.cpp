#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"

namespace engine {

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

Texture* TextureCache::addImage(const std::string& file) {
  auto it = textures.find(file);
  if (it != textures.end()) return it->second.get();
  std::string bytes;
  if (!Image::readFile(file, bytes)) {
    ELOG_ERROR("render", "image not found: %s", file.c_str());
    return nullptr;
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!Image::decode(bytes, file, rgba, w, h)) return nullptr;
  // Decoded rows are top-down; texture v runs bottom-up, so store flipped.
  rgba = Image::flipRows(rgba, w, h);
  Texture* t = Texture::createWithData(rgba.data(), w, h, Texture::Format::RGBA8, contentScale);
  if (!t) return nullptr;
  t->setKey(file);
  // A new GL context reloads the file rather than keeping a second copy of every image.
  std::string from = FileSystem::instance().fullPathFor(file);
  if (from.empty()) from = file;
  t->setRestorer([file, from](Texture& tex) {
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
  textures[file] = t;
  return t;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
  if (!texture) return;
  texture->setKey(key);
  textures[key] = texture;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures.find(key);
  return it == textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
  for (auto it = textures.begin(); it != textures.end(); ++it) {
    if (it->second.get() == texture) {
      textures.erase(it);
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) { textures.erase(key); }

void TextureCache::removeAll() { textures.clear(); }

}  // namespace engine

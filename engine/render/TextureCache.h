#pragma once
// Textures by file name, loaded once through the file search.
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
 public:
  static TextureCache& instance();

  // Loads a PNG (or any image stb_image reads) found through the file search; the texture's
  // content scale is the current one. Null (logged with the file) when missing or malformed.
  Texture* addImage(const std::string& file);
  // Registers a texture under a key (retained).
  void addTexture(const std::string& key, Texture* texture);
  Texture* getTextureForKey(const std::string& key) const;
  void removeTexture(Texture* texture);
  void removeTextureForKey(const std::string& key);
  void removeAll();

  // Pixels per point for textures loaded from now on. The host sets it with the Stage's.
  void setContentScale(float s) { contentScale = s; }
  float getContentScale() const { return contentScale; }

 private:
  std::map<std::string, RefPtr<Texture>> textures;
  float contentScale = 1.0f;
};

}  // namespace engine

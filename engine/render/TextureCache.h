#pragma once
// Textures by file name, loaded once through the file search.
//
// Pictures published on sheets are found through the "sheets.atlas" index of the folder the
// name resolves to: the cache loads the sheet once and hands out the picture as a texture on
// it, so every way of naming a picture works as for a picture of its own. Sheets come
// premultiplied; pictures of their own are premultiplied in place as they decode.
//
// The sheets a scene may draw from are loaded together, decoded side by side on worker threads
// and uploaded on the GL thread: when a scene is asked to run, or at its first picture on one.
// A sheet that cannot be used (missing, not a PNG, of the wrong size, or damaged so that it does
// not decode) leaves its pictures to their own files, said in one line a sheet.
// When a scene is asked to run, the sheets it may draw from are loaded (those of the first
// search folder, and the common ones of every folder); once the old scene is gone, textures and
// sheets that nothing holds are released.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/DecodeQueue.h"
#include "engine/render/SheetIndex.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
 public:
  static TextureCache& instance();
  ~TextureCache();

  // Loads a PNG (or any image stb_image reads) found through the file search, or the picture
  // of that name on a sheet; the texture's content scale is the current one. Null (logged with
  // the file) when missing or malformed.
  Texture* addImage(const std::string& file);
  // Registers a texture under a key (retained). Such textures are never released as unused.
  void addTexture(const std::string& key, Texture* texture);
  Texture* getTextureForKey(const std::string& key) const;
  void removeTexture(Texture* texture);
  void removeTextureForKey(const std::string& key);
  void removeAll();

  // Pictures of their own (PNG) are decoded on other threads: addImage returns the texture at
  // once, sized from the file's header, and its pixels are uploaded here on its first draw or
  // when the next scene is asked to run, whichever comes first. Waits for every picture still
  // on its way and uploads it; returns how many. `idle` is called while the uploads wait for
  // the decoders (see DecodeQueue::settleAll).
  int settlePending(const std::function<bool()>& idle = nullptr);
  // Pictures still on their way.
  size_t getPendingCount() const;

  // Loads the sheets a scene on the current search paths may draw from and keeps them until the
  // next preload's scene has replaced it. Returns how many sheets were loaded now.
  int preloadSheets();
  // Runs after every preload's sheets, so that other caches put up what the new scene was
  // built with (the font cache: glyph pages) before its first frame.
  void addPreloadStep(std::function<void()> step) { preloadSteps.push_back(std::move(step)); }
  // Releases loaded pictures and sheets that nothing but the cache holds (kept: the sheets of
  // the last preload and textures registered with addTexture). Returns how many went.
  int releaseUnused();
  // Loaded sheets, by full path.
  size_t getSheetCount() const { return sheets.size(); }
  bool isSheetLoaded(const std::string& fullPath) const { return sheets.count(fullPath) > 0; }

  // How many decoded bytes may wait for their upload at once while sheets decode side by side
  // (one sheet always may, whatever its size).
  void setDecodeBudget(size_t bytes) { decodeBudget = bytes; }
  size_t getDecodeBudget() const { return decodeBudget; }
  // The most decoded bytes that waited for their upload at once since the last call.
  size_t takeDecodedPeak();

  // Pixels per point for textures loaded from now on. The host sets it with the Stage's.
  void setContentScale(float s) { contentScale = s; }
  float getContentScale() const { return contentScale; }

 private:
  friend class Runtime;
  TextureCache();
  using SheetInfo = SheetIndex::SheetInfo;
  using Placement = SheetIndex::Placement;
  struct SheetRef {
    std::string folder;
    SheetInfo info;
  };
  const SheetIndex& indexFor(const std::string& folder);
  Texture* loadSheet(const std::string& folder, const SheetInfo& info);
  // Makes the sheets not loaded yet, their pixels decoded on other threads (see settlePending);
  // returns how many. A missing one or one of the wrong size is logged and the others load.
  int loadSheets(const std::vector<SheetRef>& wanted);
  // What preloadSheets loads: the sheets of the first folder that has any, and the common ones.
  std::vector<SheetRef> sceneSheets();
  // A picture decoded here and now, premultiplied when it comes straight.
  Texture* decode(const std::string& path, const std::string& name, Texture::Alpha alpha);
  // Puts a sheet together from its pictures' own files (beside the index) and its white patch,
  // for a sheet file that does not decode; returns how many pictures it drew.
  int fillFromPictures(Texture& sheet, const std::string& folder, const SheetInfo& info);
  std::vector<std::string> searchFolders() const;
  DecodeQueue decoding;

  std::map<std::string, RefPtr<Texture>> textures;
  std::set<std::string> registered;  // keys given to addTexture
  std::map<std::string, RefPtr<Texture>> sheets;
  std::map<std::string, SheetIndex> indexes;  // by folder, "" for none
  std::vector<RefPtr<Texture>> pinned, pinnedBefore;
  float contentScale = 1.0f;
  std::vector<std::function<void()>> preloadSteps;
  size_t decodeBudget = 64u << 20;
};

}  // namespace engine

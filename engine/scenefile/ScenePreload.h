#pragma once
// What a scene may show in play, loaded while the scene is made: pictures through the texture
// cache, the glyphs of labels and button titles, and everything a scene file names (its
// pictures, particle files, labels, timeline pictures and the files it includes, read through
// the parse cache). The glyphs go up to GL with the scene's sheets, before its first frame.
// The scene keeps its preload for as long as it runs, so nothing loaded is released.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "engine/scenefile/LoaderLibrary.h"

namespace engine {

struct NodeDesc;
class SceneDocument;

class ScenePreload : public Ref {
 public:
  static ScenePreload* create();  // autoreleased

  // A picture (as Sprite::create names it); false, logged, when it does not load.
  bool addPicture(const std::string& file);
  // A particle file and its picture; false, logged, when it does not load.
  bool addParticles(const std::string& file);
  // The glyphs of text in a font ("" the system font) at a size in points, plus the digits;
  // with an outline width in points (as Label::enableOutline takes it), their outlines too (and
  // the plain glyphs, which a label lays out before its outline is set).
  void addText(const std::string& font, float fontSize, const std::string& text = std::string(),
               float outlineWidth = 0);
  // Everything the scene file and the files it includes name; false, logged, when one of them
  // does not read (what could be read is still loaded).
  bool addSceneFile(const std::string& file);
  // Memory for count instances of a scene file alive at once, read with the library (null: the
  // shared one): they are read together now and let go at the frame's end, and play's
  // instances take what they leave in the pools instead of the heap. False, logged, when the
  // file does not read.
  bool addInstances(const std::string& file, size_t count, LoaderLibrary* library = nullptr);

  // The texts of the scene file's labels in another font and size, for a game that puts its
  // own labels in their place; false, logged, when the file does not read.
  bool addRestyledTexts(const std::string& file, const std::string& font, float fontSize);

  size_t getTextureCount() const { return textures.size(); }

 private:
  bool addDocument(const SceneDocument& doc, std::vector<std::string>& stack);
  bool addNode(const NodeDesc& d, std::vector<std::string>& stack);
  static void collectTexts(const NodeDesc& d, std::string& out);

  std::vector<RefPtr<Texture>> textures;
  std::vector<RefPtr<Ref>> held;  // particle systems, for their pictures
};

}  // namespace engine

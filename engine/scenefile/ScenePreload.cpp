/*
 * Walks a scene file ahead of play and loads what its nodes will draw, so that making the scene
 * later finds it ready in the texture, font and parse caches. addSceneFile parses the file and
 * hands it to addDocument, which sends the node tree through addNode and then loads the pictures
 * of texture tracks; an included file goes back into addDocument. Pictures land in textures,
 * particle systems and font atlases in held, and both lists keep them for as long as this object
 * lives. A resource that fails turns the result false while the walk goes on.
 */
#include "engine/scenefile/ScenePreload.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scenefile/SceneDocument.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/text/FontCache.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {
const char* const kTag = "scenefile";
// The file given to addSceneFile counts as the first, so with 16 files open a 17th below them is
// refused.
constexpr size_t kMaxIncludeDepth = 16;
}  // namespace

ScenePreload* ScenePreload::create() {
  auto* p = new ScenePreload();
  p->autorelease();
  return p;
}

bool ScenePreload::addPicture(const std::string& file) {
  if (file.empty()) return false;
  Texture* t = TextureCache::instance().addImage(file);
  if (!t) return false;  // the cache logged it
  // One entry a texture, however many nodes name it, so getTextureCount counts distinct pictures.
  if (std::find(textures.begin(), textures.end(), t) == textures.end()) textures.emplace_back(t);
  return true;
}

bool ScenePreload::addParticles(const std::string& file) {
  ParticleSystem* p = file.empty() ? nullptr : ParticleSystem::create(file);
  if (!p) {
    ELOG_WARN(kTag, "preload: particle file \"%s\" is missing", file.c_str());
    return false;
  }
  held.emplace_back(p);
  return true;
}

void ScenePreload::addText(const std::string& font, float fontSize, const std::string& text,
                           float outlineWidth) {
  // The atlas a label of this font, size and outline draws from (Label rounds the same way).
  float scale = TextureCache::instance().getContentScale();
  if (scale <= 0) scale = 1;
  // Points become pixels: 12 points at scale 2 ask for the 24 pixel atlas, while 0.4 points at
  // scale 1 round to 0 and nothing is loaded.
  const int px = static_cast<int>(std::lround(fontSize * scale));
  if (px <= 0) return;
  // A wanted outline does not round away: 0.3 points at scale 1 would give 0, which asks for the
  // plain atlas, so it is raised to 1 pixel.
  const int outlinePx =
      outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale))) : 0;
  const std::u32string codePoints = decodeUtf8(text);
  // Held, so that a memory trim keeps what the scene's labels will draw.
  if (FontAtlas* atlas = FontCache::instance().atlas(font, px, outlinePx)) {
    atlas->warm(codePoints);
    held.emplace_back(atlas);
  }
  // A label is made, and laid out, before its outline is set: its text goes into the plain
  // atlas first, which must not grow in play either.
  if (outlinePx > 0)
    if (FontAtlas* plain = FontCache::instance().atlas(font, px, 0)) {
      plain->warm(codePoints);
      held.emplace_back(plain);
    }
}

namespace {
// The file's parse (from the reader's cache when its bytes are unchanged), or null, logged.
std::shared_ptr<const SceneDocument> parseLogged(const std::string& file) {
  std::string error;
  std::shared_ptr<const SceneDocument> doc = SceneReader::parseFile(file, error);
  if (!doc) ELOG_WARN(kTag, "preload: %s", error.c_str());
  return doc;
}
}  // namespace

bool ScenePreload::addSceneFile(const std::string& file) {
  std::vector<std::string> stack;
  std::shared_ptr<const SceneDocument> doc = parseLogged(file);
  if (!doc) return false;
  // On the stack before its nodes are walked, so that addNode catches a file that leads back to
  // this one.
  stack.push_back(file);
  return addDocument(*doc, stack);
}

bool ScenePreload::addInstances(const std::string& file, size_t count, LoaderLibrary* library) {
  if (!addSceneFile(file)) return false;
  RefPtr<SceneReader> reader = SceneReader::create(library);
  // Holds all the instances until the loop is done; were each let go before the next, the memory
  // of one could serve them all.
  std::vector<RefPtr<Node>> made;
  made.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Node* n = reader->readNodeGraph(file);
    if (!n) return false;  // the reader logged it
    made.emplace_back(n);
  }
  // Their timelines stop: nothing holds them past the frame's end.
  for (const RefPtr<Node>& n : made) n->cleanup();
  return true;
}

bool ScenePreload::addRestyledTexts(const std::string& file, const std::string& font,
                                    float fontSize) {
  std::string error;
  std::shared_ptr<const SceneDocument> doc = SceneReader::parseFile(file, error);
  if (!doc) {
    ELOG_WARN(kTag, "preload: %s", error.c_str());
    return false;
  }
  // Run together into one string, as only the characters matter to the atlas and not which label
  // they come from.
  std::string texts;
  collectTexts(*doc->root, texts);
  addText(font, fontSize, texts);
  return true;
}

// Takes the labels of this one file: a File node is not opened, and button titles are left out.
void ScenePreload::collectTexts(const NodeDesc& d, std::string& out) {
  if (d.kind == NodeKind::Label && d.text) out += *d.text;
  for (const auto& child : d.children) collectTexts(*child, out);
}

// The add calls stand left of && so that they still run once ok is false; the other way round, the
// first missing picture would keep the rest from loading.
bool ScenePreload::addDocument(const SceneDocument& doc, std::vector<std::string>& stack) {
  bool ok = addNode(*doc.root, stack);
  for (const Timeline& t : doc.timelines)
    for (const Track& track : t.tracks)
      if (track.property == TrackProperty::Texture)
        for (const Keyframe& k : track.keyframes)
          if (!k.value.file.empty()) ok = addPicture(k.value.file) && ok;
  return ok;
}

bool ScenePreload::addNode(const NodeDesc& d, std::vector<std::string>& stack) {
  bool ok = true;
  auto picture = [&](const std::optional<std::string>& f) {
    if (f && !f->empty()) ok = addPicture(*f) && ok;
  };
  switch (d.kind) {
    case NodeKind::Sprite:
    case NodeKind::NineSlice:
      picture(d.file);
      break;
    case NodeKind::Button:
      picture(d.normal);
      picture(d.highlighted);
      picture(d.disabled);
      if (d.title && !d.title->empty())
        addText(d.font.value_or(""), d.fontSize.value_or(12), *d.title);
      break;
    case NodeKind::MenuItem:
      picture(d.normal);
      picture(d.selected);
      picture(d.disabled);
      break;
    case NodeKind::Label:
      // The defaults match those SceneReader passes to Label::create; with others, the atlas
      // warmed here would not be the one the label draws from.
      addText(d.font.value_or(""), d.fontSize.value_or(12), d.text.value_or(""));
      break;
    case NodeKind::Particles:
      if (d.file) ok = addParticles(*d.file) && ok;
      break;
    case NodeKind::File: {
      const std::string& file = d.file.value_or("");
      // The stack holds just the files open above this node, and each is popped after its walk, so
      // one file may be included twice side by side but not from within itself.
      if (std::find(stack.begin(), stack.end(), file) != stack.end() ||
          stack.size() >= kMaxIncludeDepth)
        return false;  // the reader reports such a file when it is read
      std::shared_ptr<const SceneDocument> doc = parseLogged(file);
      if (!doc) return false;
      stack.push_back(file);
      ok = addDocument(*doc, stack) && ok;
      stack.pop_back();
      break;
    }
    default:
      break;
  }
  for (const auto& child : d.children) ok = addNode(*child, stack) && ok;
  return ok;
}

}  // namespace engine

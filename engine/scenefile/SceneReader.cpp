/*
 * Turns a scene file into a tree of live nodes, reusing an earlier parse while the file is
 * unchanged. readNodeGraph and readNodeGraphFromText reset the counters and call read, which
 * checks the include stack and the size limit, gets the document and lets Build make the nodes
 * depth first. A File node calls read again with the same stack, so the limits span the whole
 * read. Once a tree stands, read gives its root an AnimationManager over the document's timelines
 * and starts the one named by playOnLoad. A failure returns null upward, and each level puts its
 * place in front of the message.
 */
#include "engine/scenefile/SceneReader.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/base/LoadCounters.h"
#include "engine/base/Log.h"
#include "engine/base/Service.h"
#include "engine/draw/ColorLayer.h"
#include "engine/draw/Label.h"
#include "engine/draw/Menu.h"
#include "engine/draw/MenuItemImage.h"
#include "engine/draw/NineSlice.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/draw/Sprite.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scenefile/SceneDocument.h"
#include "engine/scenefile/SceneParseCache.h"
#include "engine/stage/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {
// Every scene file parsed, by the path it was read from, while the file stays as it was: games
// open the same files again and again (every wave, every burst, every panel), and play must
// neither read nor parse them again. The runtime keeps them (SceneParseCache).
using ParsedFile = SceneParseCache::Entry;

SceneParseCache& parseCache() { return Service<SceneParseCache>::get("SceneParseCache"); }

std::map<std::string, ParsedFile>& parsedFiles() { return parseCache().files; }

// The parse of a scene file found by name, and its size; null with the reason when it is
// missing or bad, and without parsing when it is larger than room bytes (size tells).
std::shared_ptr<const SceneDocument> parsedFile(const std::string& file, size_t room, size_t& size,
                                                std::string& error) {
  // An unchanged version saves the read, equal bytes under another version save the parse, and
  // only new bytes are parsed.
  FileSystem& fs = FileSystem::instance();
  // A file parsed before and unchanged since costs no string: its path is found into kept
  // storage and its version checked in place.
  SceneParseCache& cache = parseCache();
  if (fs.findPath(file, cache.path)) {
    auto known = cache.files.find(cache.path);
    if (known != cache.files.end() && fs.hasVersion(cache.path, known->second.version)) {
      // Set on a hit too, but room is not tested here: read() compares the two itself, so a cached
      // file counts like a fresh one.
      size = known->second.bytes.size();
      return known->second.doc;
    }
  }
  const std::string path = cache.path;
  std::string bytes;
  if (path.empty()) {
    error = "scene file \"" + file + "\" is missing";
    return nullptr;
  }
  // Taken before the read: if the file changes in between, the stored version is older than the
  // bytes and the next lookup reads again. The other order could pair old bytes with the new
  // version and keep a stale parse.
  const std::string version = fs.versionOf(path);
  auto known = parsedFiles().find(path);
  if (!fs.readFile(path, bytes)) {
    error = "scene file \"" + file + "\" is missing";
    return nullptr;
  }
  size = bytes.size();
  // Leaves error unset; both callers recognise the case by size and write the message themselves.
  if (size > room) return nullptr;
  if (known != parsedFiles().end() && known->second.bytes == bytes) {
    // A file written again with the same content: storing the new version lets the next lookup
    // skip the read.
    known->second.version = version;
    return known->second.doc;
  }
  std::string why;
  LoadCounters::count(LoadCounters::Kind::SceneParse, file);
  std::shared_ptr<const SceneDocument> doc = SceneDocument::parse(bytes, why, file);
  if (!doc) {
    // The old parse no longer matches the file, so it must not be found again; whoever still holds
    // its pointer keeps it alive.
    parsedFiles().erase(path);
    error = file + ": " + why;
    return nullptr;
  }
  parsedFiles()[path] = ParsedFile{version, std::move(bytes), doc};
  return doc;
}
}  // namespace

namespace {

// Files that include others several times multiply: one read makes at most this many nodes and
// reads at most this much text, the files it includes counted, or it fails.
constexpr size_t kMaxNodesPerRead = 10000;
// This is 33554432 bytes; the messages shift it back by 20 to print 32 MB.
constexpr size_t kMaxBytesPerRead = 32u << 20;

// True for classes derived from T as well, so a loader may make a subclass of the kind the file
// names.
template <class T>
bool isA(Node* n) {
  return dynamic_cast<T*>(n) != nullptr;
}

// Checks what a custom class's loader made against the kind in the file. Kind Node accepts any
// node, and File accepts none, so a custom class on a File node fails the read.
bool nodeIsKind(Node* n, NodeKind k) {
  switch (k) {
    case NodeKind::Node:
      return true;
    case NodeKind::Layer:
      return isA<Layer>(n);
    case NodeKind::ColorLayer:
      return isA<ColorLayer>(n);
    case NodeKind::Sprite:
      return isA<Sprite>(n);
    case NodeKind::Label:
      return isA<Label>(n);
    case NodeKind::Button:
      return isA<Button>(n);
    case NodeKind::Menu:
      return isA<Menu>(n);
    case NodeKind::MenuItem:
      return isA<MenuItemImage>(n);
    case NodeKind::Particles:
      return isA<ParticleSystem>(n);
    case NodeKind::NineSlice:
      return isA<NineSlice>(n);
    case NodeKind::ScrollView:
      return isA<ScrollView>(n);
    case NodeKind::File:
      return false;
  }
  return false;
}

// A word other than center or right gives Left, which is also what a label without hAlign gets.
TextHAlign hAlignOf(const std::string& s) {
  return s == "center" ? TextHAlign::Center : s == "right" ? TextHAlign::Right : TextHAlign::Left;
}

TextVAlign vAlignOf(const std::string& s) {
  return s == "center" ? TextVAlign::Center : s == "bottom" ? TextVAlign::Bottom : TextVAlign::Top;
}

}  // namespace

// Makes the nodes of one document. It lives inside a single read() call and borrows that call's
// document, file name and stack. nodes starts with a null for each id and is filled as build()
// reaches them, so it is complete only when the root has come back.
struct SceneReader::Build {
  SceneReader* reader;
  const SceneDocument& doc;
  const std::string& file;
  IncludeStack& stack;
  PooledVector<Node*> nodes;                                  // by id index
  PooledVector<std::pair<int, const std::string*>> textures;  // sprite files of nodes with an id
  std::string error;

  // Keeps the first reason and returns null, so a caller can fail in one statement. Through an
  // include the message grows from the inside out, as in: outer.json: root.children[0]:
  // inner.json: root.children[2]: class "Foo" is not registered in this loader library.
  Node* failAt(const NodeDesc& d, const std::string& what) {
    if (error.empty()) error = d.path + ": " + what;
    return nullptr;
  }

  // Makes the node with little more than its create call takes; applyKind() and build() set the
  // rest. A missing sprite, menu item or nine-slice picture, or particle file, is logged and
  // replaced by an empty node, while an unknown class, a failed include or one node too many fails
  // the whole read.
  Node* make(const NodeDesc& d, const Size& parentSize) {
    // An included file's root is counted by its own read.
    if (d.kind != NodeKind::File && ++reader->nodesMade > kMaxNodesPerRead)
      return failAt(d, "more than " + std::to_string(kMaxNodesPerRead) +
                           " nodes in one read (with the files it includes)");
    // A custom class takes the place of the kind's create call, so what the switch below hands
    // over, such as a label's text, is not passed on here.
    if (!d.className.empty()) {
      NodeLoader* loader = reader->library->getLoader(d.className);
      if (!loader)
        return failAt(d, "class \"" + d.className + "\" is not registered in this loader library");
      Node* n = loader->createNode();
      if (!n) return failAt(d, "the loader of class \"" + d.className + "\" made no node");
      if (!nodeIsKind(n, d.kind))
        return failAt(d, "the loader of class \"" + d.className + "\" did not make a " +
                             nodeKindName(d.kind));
      return n;
    }
    switch (d.kind) {
      case NodeKind::Node:
        return Node::create();
      case NodeKind::Layer:
        return Layer::create();
      case NodeKind::ColorLayer: {
        Color3B c = d.color.value_or(Color3B::WHITE);
        return ColorLayer::create(Color4B(c, static_cast<uint8_t>(d.opacity.value_or(255))));
      }
      case NodeKind::Sprite: {
        Sprite* s = nullptr;
        if (d.file && !d.file->empty()) s = Sprite::create(*d.file);
        // A file key that is empty or does not load is logged; a sprite without the key is made
        // bare and nothing is logged.
        if (!s) {
          if (d.file)
            ELOG_WARN("scenefile", "%s: %s: picture \"%s\" is missing", file.c_str(),
                      d.path.c_str(), d.file->c_str());
          s = Sprite::create();
        }
        return s;
      }
      case NodeKind::Label:
        return Label::create(d.text.value_or(""), d.font.value_or(""), d.fontSize.value_or(12),
                             d.dimensions.value_or(Size()), hAlignOf(d.hAlign.value_or("left")),
                             vAlignOf(d.vAlign.value_or("top")));
      case NodeKind::Button: {
        Button* b = Button::create(d.normal.value_or(""), d.title.value_or(""), d.font.value_or(""),
                                   d.fontSize.value_or(12));
        if (d.highlighted && !d.highlighted->empty())
          b->setBackgroundFileForState(*d.highlighted, ButtonState::Highlighted);
        if (d.disabled && !d.disabled->empty())
          b->setBackgroundFileForState(*d.disabled, ButtonState::Disabled);
        return b;
      }
      case NodeKind::Menu: {
        // A menu made in code stands at the window centre; in a file it stands where the file
        // says, [0, 0] by default like every other kind.
        Menu* m = Menu::create();
        m->setPosition(Vec2());
        return m;
      }
      case NodeKind::MenuItem: {
        MenuItemImage* item = MenuItemImage::create(d.normal.value_or(""), d.selected.value_or(""),
                                                    d.disabled.value_or(""));
        if (!item) {
          ELOG_WARN("scenefile", "%s: %s: menu item picture \"%s\" is missing", file.c_str(),
                    d.path.c_str(), d.normal.value_or("").c_str());
          item = new MenuItemImage();
          // Matches the create() path: nothing here releases the item later, so the parent it is
          // added to must become its owner.
          item->autorelease();
        }
        return item;
      }
      case NodeKind::Particles: {
        ParticleSystem* p = d.file ? ParticleSystem::create(*d.file) : nullptr;
        if (!p) {
          ELOG_WARN("scenefile", "%s: %s: particle file \"%s\" is missing", file.c_str(),
                    d.path.c_str(), d.file.value_or("").c_str());
          // With a rate of 0 the system gives off nothing, yet it still takes the position, id and
          // children the file gives it.
          ParticleConfig none;
          none.emissionRate = 0;
          p = ParticleSystem::createWithConfig(none);
        }
        return p;
      }
      case NodeKind::NineSlice: {
        NineSlice* n = d.file ? NineSlice::create(*d.file) : nullptr;
        if (!n) {
          // No picture, no nine-slice: a plain node keeps the tree's shape.
          ELOG_WARN("scenefile", "%s: %s: nine-slice picture \"%s\" is missing", file.c_str(),
                    d.path.c_str(), d.file.value_or("").c_str());
          return Node::create();
        }
        return n;
      }
      case NodeKind::ScrollView:
        return ScrollView::create(d.viewSize.value_or(Size()));
      case NodeKind::File: {
        std::string nestedError;
        // parentSize is passed on unchanged, so the included root takes its relative size and
        // position from this node's parent. build() then sets this node's own properties on that
        // same root, over those its file gave.
        Node* n = reader->read(*d.file, nullptr, parentSize, stack, nestedError);
        if (!n) return failAt(d, nestedError);
        return n;
      }
    }
    return nullptr;
  }

  // Goes by the class of the node and not by d.kind: a plain node standing in for a missing
  // nine-slice is passed over, and an included root can take properties set on its File node.
  void applyKind(const NodeDesc& d, Node* n) {
    if (auto* label = dynamic_cast<Label*>(n)) {
      if (d.textColor) label->setTextColor(*d.textColor);
    }
    if (auto* b = dynamic_cast<Button*>(n)) {
      if (d.titleColor) b->setTitleColor(*d.titleColor);
      if (d.zoomOnTouchDown) b->setZoomOnTouchDown(*d.zoomOnTouchDown);
      if (d.enabled) b->setEnabled(*d.enabled);
      if (d.preferredSize) b->setPreferredSize(*d.preferredSize);
    }
    if (auto* item = dynamic_cast<MenuItemImage*>(n)) {
      if (d.enabled) item->setEnabled(*d.enabled);
    }
    if (auto* nine = dynamic_cast<NineSlice*>(n)) {
      // The arguments go left, top, right, bottom, while Insets declares left, right, top, bottom.
      if (d.insets)
        nine->setInsets(d.insets->left, d.insets->top, d.insets->right, d.insets->bottom);
      if (d.preferredSize) nine->setPreferredSize(*d.preferredSize);
    }
    if (auto* view = dynamic_cast<ScrollView*>(n)) {
      if (d.direction) {
        // A word other than horizontal or both gives Vertical.
        view->setDirection(*d.direction == "horizontal" ? ScrollDirection::Horizontal
                           : *d.direction == "both"     ? ScrollDirection::Both
                                                        : ScrollDirection::Vertical);
      }
      if (d.bounce) view->setBounceable(*d.bounce);
      // Must come before build() measures the container, whose size the children's relative values
      // are taken from.
      if (d.containerSize) view->getContainer()->setContentSize(*d.containerSize);
    }
  }

  // Makes a node, sets its properties, then builds its children into it. The parent's size has to
  // be settled first, because relative children are measured against it. One failed child fails
  // the whole tree.
  Node* build(const NodeDesc& d, const Size& parentSize) {
    Node* n = make(d, parentSize);
    if (!n) return nullptr;
    applyKind(d, n);
    if (d.contentSize) {
      Size s = *d.contentSize;
      // Relative sizes are fractions of the parent: 0.5 by 1 in a parent of 480 by 320 gives 240
      // by 320. They are worked out once, here, and do not follow a later change of the parent.
      if (d.contentSizeRelative) s = Size(s.width * parentSize.width, s.height * parentSize.height);
      // For a scroll view the size in the file means its window; the area that scrolls is set
      // through containerSize.
      if (auto* view = dynamic_cast<ScrollView*>(n))
        view->setViewSize(s);
      else
        n->setContentSize(s);
    }
    if (d.anchor) n->setAnchor(*d.anchor);
    if (d.ignoreAnchor) n->setIgnoreAnchorForPosition(*d.ignoreAnchor);
    if (d.position) {
      Vec2 p = *d.position;
      // Fractions again: 0.5, 0.25 in a parent of 480 by 320 gives 240, 80.
      if (d.positionRelative) p = Vec2(p.x * parentSize.width, p.y * parentSize.height);
      n->setPosition(p);
    }
    if (d.scale) n->setScale(d.scale->x, d.scale->y);
    if (d.rotation) n->setRotation(*d.rotation);
    if (d.visible) n->setVisible(*d.visible);
    if (d.tag) n->setTag(*d.tag);
    if (d.z) n->setLocalZOrder(*d.z);
    if (d.name) n->setName(*d.name);

    Node* into = n;
    // Read back from the node and not from d, since a node can have a size of its own when the
    // file gives none.
    Size inner = n->getContentSize();
    if (auto* view = dynamic_cast<ScrollView*>(n)) {
      // Children of a scroll view go into the container, so that they move with it, and are
      // measured against the container and not the window.
      into = view->getContainer();
      inner = into->getContentSize();
    }
    // One list with room for the file's children, rather than one a growth.
    if (!d.children.empty()) into->reserveChildren(into->getChildrenCount() + d.children.size());
    for (const auto& child : d.children) {
      Node* c = build(*child, inner);
      if (!c) return nullptr;
      into->addChild(c);
    }
    // Colour and cascading last, so the children take them up.
    if (d.cascadeColor) n->setCascadeColor(*d.cascadeColor);
    if (d.cascadeOpacity) n->setCascadeOpacity(*d.cascadeOpacity);
    if (d.color) n->setColor(*d.color);
    if (d.opacity) n->setOpacity(static_cast<uint8_t>(*d.opacity));
    if (d.idIndex >= 0) {
      // For a File node this is the included root, so the outer file's timelines can drive it by
      // id; ids inside the included file stay with that file's own manager.
      nodes[d.idIndex] = n;
      if (d.kind == NodeKind::Sprite && d.file) textures.emplace_back(d.idIndex, &*d.file);
    }
    return n;
  }
};

SceneReader* SceneReader::create(LoaderLibrary* library) {
  auto* r = new SceneReader(library);
  r->autorelease();
  return r;
}

SceneReader::SceneReader(LoaderLibrary* lib) : library(lib ? lib : LoaderLibrary::shared()) {}

SceneReader::~SceneReader() = default;

// Serves callers that want the parse without nodes, such as ScenePreload, from the same cache
// read() uses. The file stands alone here, so it gets the whole limit as its room. size tells a
// file that is too large from one that is missing or bad, for which parsedFile() has already set
// error.
std::shared_ptr<const SceneDocument> SceneReader::parseFile(const std::string& file,
                                                            std::string& error) {
  size_t size = 0;
  std::shared_ptr<const SceneDocument> doc = parsedFile(file, kMaxBytesPerRead, size, error);
  if (!doc && size > kMaxBytesPerRead)
    error = file + ": more than " + std::to_string(kMaxBytesPerRead >> 20) + " MB of scene file";
  return doc;
}

Size SceneReader::defaultParentSize() {
  Size s = Stage::instance().getVisibleSize();
  // Without a visible size, relative values at the root would come to 0, so 320 by 480 is used.
  return s.width > 0 && s.height > 0 ? s : Size(320, 480);
}

Node* SceneReader::readNodeGraph(const std::string& file, Ref* owner) {
  return readNodeGraph(file, owner, defaultParentSize());
}

Node* SceneReader::readNodeGraph(const std::string& file, Ref* owner, const Size& parentSize) {
  (void)owner;
  IncludeStack stack;
  // Reset here and not in read(), which runs again for each included file and must go on counting.
  nodesMade = bytesRead = 0;
  lastManager = nullptr;
  lastError.clear();
  Node* n = read(file, nullptr, parentSize, stack, lastError);
  if (!n) ELOG_ERROR("scenefile", "%s", lastError.c_str());
  return n;
}

// Treats the text as a file called name: the name appears in messages and goes on the include
// stack, so an include of it further down is refused. The parse of the text itself does not enter
// the cache, but the files it includes do.
Node* SceneReader::readNodeGraphFromText(const std::string& text, const std::string& name,
                                         Ref* owner, const Size& parentSize) {
  (void)owner;
  IncludeStack stack;
  nodesMade = bytesRead = 0;
  lastManager = nullptr;
  lastError.clear();
  Node* n = read(name, &text, parentSize, stack, lastError);
  if (!n) ELOG_ERROR("scenefile", "%s", lastError.c_str());
  return n;
}

Node* SceneReader::read(const std::string& file, const std::string* text, const Size& parentSize,
                        IncludeStack& stack, std::string& error) {
  // Only files still open are on the stack, so one file may be included twice side by side. Names
  // are compared as written; a loop through two spellings of a path ends at the depth limit.
  for (size_t i = 0; i < stack.depth; ++i) {
    if (*stack.files[i] != file) continue;
    error = file + ": includes itself (through \"" + *stack.files[stack.depth - 1] + "\")";
    return nullptr;
  }
  // Has to come before the push below, which writes at index depth.
  if (stack.depth >= kMaxIncludeDepth) {
    error = file + ": included more than " + std::to_string(kMaxIncludeDepth) + " files deep";
    return nullptr;
  }
  std::shared_ptr<const SceneDocument> doc;
  // What earlier files of this read have left of the limit. Each include counts in full, even from
  // the cache: under a small outer file, a 1 MB file fits 31 times and the 32nd fails.
  const size_t room = bytesRead < kMaxBytesPerRead ? kMaxBytesPerRead - bytesRead : 0;
  size_t size = text ? text->size() : 0;
  if (!text) doc = parsedFile(file, room, size, error);
  // Covers a long text, a file parsedFile() declined to parse and a large cached one. It must
  // precede the null test, as parsedFile() sets no error for size.
  if (size > room) {
    error = file + ": more than " + std::to_string(kMaxBytesPerRead >> 20) +
            " MB of scene files in one read (with the files it includes)";
    return nullptr;
  }
  bytesRead += size;
  if (text) {
    std::string why;
    LoadCounters::count(LoadCounters::Kind::SceneParse, file);
    doc = SceneDocument::parse(*text, why, file);
    if (!doc) error = file + ": " + why;
  }
  if (!doc) return nullptr;
  // Otherwise one node would be the root of two documents, and the outer manager set below would
  // replace the inner one as its user object.
  if (doc->root->kind == NodeKind::File) {
    error = file + ": root: the root cannot be a \"file\" node";
    return nullptr;
  }
  // Stores an address, not a copy. The name outlives the entry: an included file's name belongs to
  // the document that the read() above holds.
  stack.files[stack.depth++] = &file;
  Build b{this, *doc, file, stack, PooledVector<Node*>(doc->ids.size(), nullptr), {}, {}};
  Node* root = b.build(*doc->root, parentSize);
  // Popped before the failure test, so the stack is left as it was found, and before the test for
  // depth 0 below, which then means the outermost file.
  --stack.depth;
  if (!root) {
    error = file + ": " + b.error;
    return nullptr;
  }
  // Made after the build, when nodes is filled. The pointer to the timelines shares ownership of
  // the whole document, so they are not copied and stay valid for whoever holds it, even once the
  // cache drops the parse.
  AnimationManager* manager = AnimationManager::create(
      root, std::shared_ptr<const std::vector<Timeline>>(doc, &doc->timelines), b.nodes);
  // Tells the manager which picture each sprite with an id started with, as the base value of its
  // texture track.
  for (const auto& t : b.textures) {
    TrackValue v;
    v.file = *t.second;
    manager->setBaseValue(t.first, TrackProperty::Texture, v);
  }
  root->setUserObject(manager);
  // Included files come through here too, at a greater depth, so lastManager ends as the manager
  // of the file the caller asked for.
  if (stack.depth == 0) lastManager = manager;
  // Comes last, when the base values are in place. Included files have started theirs by now, as
  // their read() ended while this tree was being built.
  if (!doc->playOnLoad.empty()) manager->runTimeline(doc->playOnLoad);
  return root;
}

}  // namespace engine

#pragma once
// A scene file parsed and checked, before any node is made.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/scenefile/Timeline.h"

namespace engine {

enum class NodeKind {
  Node,
  Layer,
  ColorLayer,
  Sprite,
  Label,
  Button,
  Menu,
  MenuItem,
  Particles,
  NineSlice,
  ScrollView,
  File,
};

const char* nodeKindName(NodeKind k);
bool nodeKindFromName(const std::string& name, NodeKind& out);

struct Insets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

struct NodeDesc {
  NodeKind kind = NodeKind::Node;
  std::string className;  // a custom class, made by the library's loader
  std::string id;
  int idIndex = -1;  // index into SceneDocument::ids when id is set
  std::string path;  // where it sits in the file, for messages ("root.children[2]")

  // Properties of every node; unset ones keep the kind's defaults.
  std::optional<std::string> name;
  std::optional<int> tag, z;
  std::optional<Vec2> position;
  bool positionRelative = false;
  std::optional<Vec2> anchor;
  std::optional<Size> contentSize;
  bool contentSizeRelative = false;
  std::optional<Vec2> scale;
  std::optional<float> rotation;
  std::optional<int> opacity;
  std::optional<Color3B> color;
  std::optional<bool> visible, cascadeColor, cascadeOpacity, ignoreAnchor;

  // Kind-specific properties.
  std::optional<std::string> file;  // sprite, particles, nine-slice, included scene file
  std::optional<std::string> text, font;
  std::optional<float> fontSize;
  std::optional<Color4B> textColor;
  std::optional<std::string> hAlign, vAlign;
  std::optional<Size> dimensions;
  std::optional<std::string> normal, highlighted, selected, disabled, title;
  std::optional<Color3B> titleColor;
  std::optional<bool> zoomOnTouchDown, enabled, bounce;
  std::optional<Size> preferredSize, viewSize, containerSize;
  std::optional<Insets> insets;
  std::optional<std::string> direction;

  std::vector<std::unique_ptr<NodeDesc>> children;
};

class SceneDocument {
 public:
  // Parses JSON text. On failure returns null and sets error to what is wrong (the key path
  // and the reason), without the file name. Warnings (keys a kind does not use) name source.
  static std::unique_ptr<SceneDocument> parse(const std::string& text, std::string& error,
                                              const std::string& source = "scene file");

  std::unique_ptr<NodeDesc> root;
  std::vector<std::string> ids;   // node ids in file order
  std::vector<NodeKind> idKinds;  // the kind of each of those nodes
  std::vector<Timeline> timelines;
  std::string playOnLoad;

  const Timeline* findTimeline(const std::string& name) const;
};

}  // namespace engine

/*
 * Turns the JSON text of a scene file into a SceneDocument, or into one error message that names
 * the place that failed. SceneDocument::parse loads the text and hands the JSON tree to
 * Parser::document, which reads the version, the node tree and the timelines, then makes the
 * checks that need the full set of timelines. The node walk fills the document's ids and idKinds,
 * and the track reader looks nodes up there, so the tree must be read first. Readers return false
 * on failure and their callers pass that straight up. A key that a node does not use is only
 * logged.
 */
#include "engine/scenefile/SceneDocument.h"

#include <jansson.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Read in both directions, by nodeKindFromName for parsing and by nodeKindName for messages, so
// one row per kind serves both. Names must match exactly, case included.
const struct {
  const char* name;
  NodeKind kind;
} kKinds[] = {
    {"node", NodeKind::Node},
    {"layer", NodeKind::Layer},
    {"colorLayer", NodeKind::ColorLayer},
    {"sprite", NodeKind::Sprite},
    {"label", NodeKind::Label},
    {"button", NodeKind::Button},
    {"menu", NodeKind::Menu},
    {"menuItem", NodeKind::MenuItem},
    {"particles", NodeKind::Particles},
    {"nineSlice", NodeKind::NineSlice},
    {"scrollView", NodeKind::ScrollView},
    {"file", NodeKind::File},
};

// Keys every node may carry.
const char* const kCommonKeys[] = {"kind",
                                   "class",
                                   "id",
                                   "name",
                                   "tag",
                                   "z",
                                   "position",
                                   "positionRelative",
                                   "anchor",
                                   "contentSize",
                                   "contentSizeRelative",
                                   "scale",
                                   "rotation",
                                   "opacity",
                                   "color",
                                   "visible",
                                   "cascadeColor",
                                   "cascadeOpacity",
                                   "ignoreAnchor",
                                   "children"};

struct KindKeys {
  NodeKind kind;
  std::vector<const char*> keys;
};

// These lists feed the unused-key warning and nothing else; the values are read in kindProperties.
// The two must be changed together: a key read there but absent here works yet logs a warning, and
// a key listed here but not read there is ignored in silence. Kinds without a row, such as Layer,
// take just the common keys.
const KindKeys kKindKeys[] = {
    {NodeKind::Sprite, {"file"}},
    {NodeKind::Label, {"text", "font", "fontSize", "textColor", "hAlign", "vAlign", "dimensions"}},
    {NodeKind::Button,
     {"normal", "highlighted", "disabled", "title", "font", "fontSize", "titleColor",
      "zoomOnTouchDown", "enabled", "preferredSize"}},
    {NodeKind::MenuItem, {"normal", "selected", "disabled", "enabled"}},
    {NodeKind::Particles, {"file"}},
    {NodeKind::NineSlice, {"file", "insets", "preferredSize"}},
    {NodeKind::ScrollView, {"viewSize", "direction", "containerSize", "bounce"}},
    {NodeKind::File, {"file"}},
};

// True when a node of this kind has a use for the key: the common list is tried first, then the
// kind's own row. Each k is wrapped in a std::string so that == compares characters; on two plain
// char pointers it would compare addresses.
bool kindTakes(NodeKind kind, const char* key) {
  for (const char* k : kCommonKeys)
    if (std::string(k) == key) return true;
  for (const auto& kk : kKindKeys) {
    if (kk.kind != kind) continue;
    for (const char* k : kk.keys)
      if (std::string(k) == key) return true;
  }
  return false;
}

// Holds the state of one parse: the first error, the source name used in warnings, and the
// document being filled, which it does not own. A typical reader takes a borrowed JSON value, the
// path to it for messages, and an out parameter that is meaningful only when the reader returns
// true.
class Parser {
 public:
  std::string error;
  std::string source;
  SceneDocument* doc = nullptr;

  // Returns false so that a reader can report and stop in one statement. The first message is kept
  // and later ones are dropped. Paths grow on the way down: a bad y in the root's third child
  // gives "root.children[2].position[1]: expected a number".
  bool fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = path + ": " + what;
    return false;
  }

  bool number(json_t* v, const std::string& path, float& out) {
    if (!json_is_number(v)) return fail(path, "expected a number");
    double d = json_number_value(v);
    // The range is tested on the double, before the cast, because a value beyond FLT_MAX does not
    // fit a float: 1e39 is refused here. Lost precision is no error, so 16777217 passes and
    // becomes 16777216.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return fail(path, "number out of range");
    out = static_cast<float>(d);
    return true;
  }
  bool integer(json_t* v, const std::string& path, int& out) {
    if (json_is_integer(v)) {
      json_int_t i = json_integer_value(v);
      if (i < INT32_MIN || i > INT32_MAX) return fail(path, "integer out of range");
      out = static_cast<int>(i);
      return true;
    }
    // A real is taken when it is a whole number in int range: 3.0 gives 3, while 2.5 differs from
    // its floor of 2 and falls through to the error. The range test must come before the cast,
    // which is undefined for a value that does not fit.
    if (json_is_real(v)) {
      double d = json_real_value(v);
      if (d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) {
        out = static_cast<int>(d);
        return true;
      }
    }
    return fail(path, "expected an integer");
  }
  bool boolean(json_t* v, const std::string& path, bool& out) {
    if (!json_is_boolean(v)) return fail(path, "expected true or false");
    out = json_is_true(v);
    return true;
  }
  bool string(json_t* v, const std::string& path, std::string& out) {
    if (!json_is_string(v)) return fail(path, "expected a string");
    // The copy stops at the first NUL, which loses nothing here: without JSON_ALLOW_NUL jansson
    // refuses an escaped NUL while loading.
    out = json_string_value(v);
    return true;
  }
  // An array of exactly n numbers.
  bool numbers(json_t* v, const std::string& path, size_t n, float* out, const char* shape) {
    // A longer array is refused as well as a shorter one. Elements land in out one by one, so a
    // failure at the second leaves the first written; the callers pass a local array and build
    // their result only after success.
    if (!json_is_array(v) || json_array_size(v) != n)
      return fail(path, std::string("expected ") + shape);
    for (size_t i = 0; i < n; ++i) {
      if (!number(json_array_get(v, i), path + "[" + std::to_string(i) + "]", out[i])) return false;
    }
    return true;
  }
  bool vec2(json_t* v, const std::string& path, Vec2& out) {
    float f[2] = {0, 0};
    if (!numbers(v, path, 2, f, "[x, y]")) return false;
    out = Vec2(f[0], f[1]);
    return true;
  }
  bool size(json_t* v, const std::string& path, Size& out) {
    float f[2] = {0, 0};
    if (!numbers(v, path, 2, f, "[w, h]")) return false;
    // A width or height of 0 passes.
    if (f[0] < 0 || f[1] < 0) return fail(path, "a size cannot be negative");
    out = Size(f[0], f[1]);
    return true;
  }
  // A number, or [sx, sy].
  bool scale(json_t* v, const std::string& path, Vec2& out) {
    // One number scales both axes: 2 becomes (2, 2). The sign is not checked, so zero and negative
    // factors pass.
    if (json_is_number(v)) {
      float s = 1;
      if (!number(v, path, s)) return false;
      out = Vec2(s, s);
      return true;
    }
    float f[2] = {0, 0};
    if (!numbers(v, path, 2, f, "a number or [sx, sy]")) return false;
    out = Vec2(f[0], f[1]);
    return true;
  }
  bool byte(json_t* v, const std::string& path, int& out) {
    if (!integer(v, path, out)) return false;
    // out already holds the value at this point, so after a failure it can be out of range, such
    // as 256. The callers read into locals and drop them on failure.
    if (out < 0 || out > 255) return fail(path, "expected 0 to 255");
    return true;
  }
  bool color3(json_t* v, const std::string& path, Color3B& out) {
    if (!json_is_array(v) || json_array_size(v) != 3) return fail(path, "expected [r, g, b]");
    int c[3];
    for (size_t i = 0; i < 3; ++i)
      if (!byte(json_array_get(v, i), path + "[" + std::to_string(i) + "]", c[i])) return false;
    out = Color3B(c[0], c[1], c[2]);
    return true;
  }
  bool color4(json_t* v, const std::string& path, Color4B& out) {
    size_t n = json_is_array(v) ? json_array_size(v) : 0;
    if (n != 3 && n != 4) return fail(path, "expected [r, g, b] or [r, g, b, a]");
    // Alpha starts at 255, so [10, 20, 30] comes out opaque as (10, 20, 30, 255). A value that is
    // not an array had n = 0 and has failed above.
    int c[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < n; ++i)
      if (!byte(json_array_get(v, i), path + "[" + std::to_string(i) + "]", c[i])) return false;
    out = Color4B(c[0], c[1], c[2], c[3]);
    return true;
  }
  bool oneOf(json_t* v, const std::string& path, std::initializer_list<const char*> allowed,
             std::string& out) {
    if (!string(v, path, out)) return false;
    for (const char* a : allowed)
      if (out == a) return true;
    std::string list;
    // Joins the quoted choices for the message. The separator is left out while list is still
    // empty, so it stands only between entries: "left", "center", "right".
    for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + "\"" + a + "\"";
    return fail(path, "expected one of " + list);
  }

  // Reads a key that may be left out. A missing key succeeds and leaves out empty, so a property
  // not given can be told from one given as 0 or false. A JSON null counts as present: it goes to
  // read and fails there as the wrong type. read is a pointer to a Parser member and fills a fresh
  // local, so out is set only after full success.
  template <class T, class F>
  bool opt(json_t* obj, const char* key, const std::string& path, std::optional<T>& out, F read) {
    json_t* v = json_object_get(obj, key);
    if (!v) return true;
    T value{};
    if (!(this->*read)(v, path + "." + key, value)) return false;
    out = value;
    return true;
  }

  // For plain bools, which have no state for "not given": a missing key succeeds and keeps the
  // value out already has, so the caller's default stands.
  bool optBool(json_t* obj, const char* key, const std::string& path, bool& out) {
    json_t* v = json_object_get(obj, key);
    return !v || boolean(v, path + "." + key, out);
  }

  bool insets(json_t* v, const std::string& path, Insets& out) {
    if (!json_is_object(v))
      return fail(path, "expected {\"left\", \"right\", \"top\", \"bottom\"}");
    const char* keys[] = {"left", "right", "top", "bottom"};
    // keys and fields are paired by position, so their order must stay the same. A side left out
    // keeps the value it had in the fresh Insets that opt passes in, and an empty object is
    // accepted.
    float* fields[] = {&out.left, &out.right, &out.top, &out.bottom};
    for (int i = 0; i < 4; ++i) {
      json_t* e = json_object_get(v, keys[i]);
      if (!e) continue;
      if (!number(e, path + "." + keys[i], *fields[i])) return false;
    }
    return true;
  }

  // Reads one node and, by recursion, the tree below it. Kind and class come first because the key
  // check, the kind's properties and the rules for children all depend on out.kind. When just a
  // class is given, out.kind keeps the default of a new NodeDesc and the node is read as that
  // kind.
  bool node(json_t* v, const std::string& path, NodeDesc& out) {
    out.path = path;
    if (!json_is_object(v)) return fail(path, "expected a node object");
    json_t* kind = json_object_get(v, "kind");
    json_t* cls = json_object_get(v, "class");
    if (!kind && !cls) return fail(path, "a node needs a \"kind\" or a \"class\"");
    if (kind) {
      std::string k;
      if (!string(kind, path + ".kind", k)) return false;
      if (!nodeKindFromName(k, out.kind)) return fail(path + ".kind", "unknown kind \"" + k + "\"");
    }
    if (cls) {
      if (!string(cls, path + ".class", out.className)) return false;
      if (out.className.empty()) return fail(path + ".class", "empty class name");
      if (out.kind == NodeKind::File) return fail(path, "a \"file\" node cannot have a class");
    }
    const char* key;
    json_t* value;
    // Parsing goes on after an unknown key, so a misspelt optional one such as "postion" loads as
    // if it were absent, with this warning as the only trace.
    json_object_foreach(v, key, value) {
      if (!kindTakes(out.kind, key))
        ELOG_WARN("scenefile", "%s: %s: key \"%s\" is not used by a %s", source.c_str(),
                  path.c_str(), key, nodeKindName(out.kind));
    }
    if (json_t* id = json_object_get(v, "id")) {
      if (!string(id, path + ".id", out.id)) return false;
      if (out.id.empty()) return fail(path + ".id", "empty id");
      // ids gathers the ids of the whole document so far, so a clash is found across branches and
      // not just among siblings.
      if (std::find(doc->ids.begin(), doc->ids.end(), out.id) != doc->ids.end())
        return fail(path + ".id", "id \"" + out.id + "\" is used twice");
      // The size before the push is the index the new id gets: with two ids stored, the third gets
      // 2. ids and idKinds are pushed together so that one index fits both. A parent's id comes
      // before those of its children, which are read further down.
      out.idIndex = static_cast<int>(doc->ids.size());
      doc->ids.push_back(out.id);
      doc->idKinds.push_back(out.kind);
    }
    if (!opt(v, "name", path, out.name, &Parser::string) ||
        !opt(v, "tag", path, out.tag, &Parser::integer) ||
        !opt(v, "z", path, out.z, &Parser::integer) ||
        !opt(v, "position", path, out.position, &Parser::vec2) ||
        !optBool(v, "positionRelative", path, out.positionRelative) ||
        !opt(v, "anchor", path, out.anchor, &Parser::vec2) ||
        !opt(v, "contentSize", path, out.contentSize, &Parser::size) ||
        !optBool(v, "contentSizeRelative", path, out.contentSizeRelative) ||
        !opt(v, "scale", path, out.scale, &Parser::scale) ||
        !opt(v, "rotation", path, out.rotation, &Parser::number) ||
        !opt(v, "opacity", path, out.opacity, &Parser::byte) ||
        !opt(v, "color", path, out.color, &Parser::color3) ||
        !opt(v, "visible", path, out.visible, &Parser::boolean) ||
        !opt(v, "cascadeColor", path, out.cascadeColor, &Parser::boolean) ||
        !opt(v, "cascadeOpacity", path, out.cascadeOpacity, &Parser::boolean) ||
        !opt(v, "ignoreAnchor", path, out.ignoreAnchor, &Parser::boolean))
      return false;
    if (!kindProperties(v, path, out)) return false;
    if (json_t* children = json_object_get(v, "children")) {
      if (!json_is_array(children)) return fail(path + ".children", "expected an array of nodes");
      // An empty array passes, as it adds nothing to what the file brings.
      if (out.kind == NodeKind::File && json_array_size(children) > 0)
        return fail(path + ".children", "a \"file\" node takes its children from its file");
      for (size_t i = 0; i < json_array_size(children); ++i) {
        auto child = std::make_unique<NodeDesc>();
        if (!node(json_array_get(children, i), path + ".children[" + std::to_string(i) + "]",
                  *child))
          return false;
        // These two tests tie menus and menu items together in both directions. They come after
        // the recursive call because the child's kind is known only once it has been read, and
        // they report the child's path rather than the parent's.
        if (out.kind == NodeKind::Menu && child->kind != NodeKind::MenuItem)
          return fail(child->path, "a menu holds only \"menuItem\" nodes");
        if (child->kind == NodeKind::MenuItem && out.kind != NodeKind::Menu)
          return fail(child->path, "a \"menuItem\" belongs in a \"menu\"");
        out.children.push_back(std::move(child));
      }
    }
    return true;
  }

  // Reads the keys that belong to the node's kind; the common ones have been read by node. The &&
  // chains stop at the first failure, so the error names the first bad key in the order written
  // here, not in the order of the file.
  bool kindProperties(json_t* v, const std::string& path, NodeDesc& out) {
    switch (out.kind) {
      case NodeKind::Sprite:
      case NodeKind::Particles:
        return opt(v, "file", path, out.file, &Parser::string);
      case NodeKind::File:
        // opt accepts a missing key, so this required one is tested by hand before it.
        if (!json_object_get(v, "file")) return fail(path, "a \"file\" node needs a \"file\"");
        return opt(v, "file", path, out.file, &Parser::string);
      case NodeKind::Label: {
        // The alignments go through oneOf, whose list of allowed words does not fit the reader
        // signature that opt calls. s is copied to the optional only after it has matched, so a
        // refused word never reaches the document.
        json_t* h = json_object_get(v, "hAlign");
        json_t* va = json_object_get(v, "vAlign");
        std::string s;
        if (h) {
          if (!oneOf(h, path + ".hAlign", {"left", "center", "right"}, s)) return false;
          out.hAlign = s;
        }
        if (va) {
          if (!oneOf(va, path + ".vAlign", {"top", "center", "bottom"}, s)) return false;
          out.vAlign = s;
        }
        return opt(v, "text", path, out.text, &Parser::string) &&
               opt(v, "font", path, out.font, &Parser::string) &&
               opt(v, "fontSize", path, out.fontSize, &Parser::number) &&
               opt(v, "textColor", path, out.textColor, &Parser::color4) &&
               opt(v, "dimensions", path, out.dimensions, &Parser::size);
      }
      case NodeKind::Button:
        return opt(v, "normal", path, out.normal, &Parser::string) &&
               opt(v, "highlighted", path, out.highlighted, &Parser::string) &&
               opt(v, "disabled", path, out.disabled, &Parser::string) &&
               opt(v, "title", path, out.title, &Parser::string) &&
               opt(v, "font", path, out.font, &Parser::string) &&
               opt(v, "fontSize", path, out.fontSize, &Parser::number) &&
               opt(v, "titleColor", path, out.titleColor, &Parser::color3) &&
               opt(v, "zoomOnTouchDown", path, out.zoomOnTouchDown, &Parser::boolean) &&
               opt(v, "enabled", path, out.enabled, &Parser::boolean) &&
               opt(v, "preferredSize", path, out.preferredSize, &Parser::size);
      case NodeKind::MenuItem:
        return opt(v, "normal", path, out.normal, &Parser::string) &&
               opt(v, "selected", path, out.selected, &Parser::string) &&
               opt(v, "disabled", path, out.disabled, &Parser::string) &&
               opt(v, "enabled", path, out.enabled, &Parser::boolean);
      case NodeKind::NineSlice:
        return opt(v, "file", path, out.file, &Parser::string) &&
               opt(v, "insets", path, out.insets, &Parser::insets) &&
               opt(v, "preferredSize", path, out.preferredSize, &Parser::size);
      case NodeKind::ScrollView: {
        if (json_t* d = json_object_get(v, "direction")) {
          std::string s;
          if (!oneOf(d, path + ".direction", {"vertical", "horizontal", "both"}, s)) return false;
          out.direction = s;
        }
        return opt(v, "viewSize", path, out.viewSize, &Parser::size) &&
               opt(v, "containerSize", path, out.containerSize, &Parser::size) &&
               opt(v, "bounce", path, out.bounce, &Parser::boolean);
      }
      default:
        return true;
    }
  }

  // Reads one keyframe. prop decides both the accepted JSON shape and where the value is stored:
  // numbers go to value.v, Visible to value.flag and Texture to value.file. An opacity of 128 ends
  // as v[0] = 128.0 and a color [255, 0, 64] fills v[0] to v[2]. Easing and rate may be left out
  // and then keep the defaults of a new Keyframe.
  bool keyframe(json_t* v, const std::string& path, TrackProperty prop, Keyframe& out) {
    if (!json_is_object(v)) return fail(path, "expected a keyframe object");
    json_t* t = json_object_get(v, "time");
    if (!t) return fail(path, "a keyframe needs a \"time\"");
    if (!number(t, path + ".time", out.time)) return false;
    if (out.time < 0) return fail(path + ".time", "a time cannot be negative");
    json_t* val = json_object_get(v, "value");
    if (!val) return fail(path, "a keyframe needs a \"value\"");
    std::string vp = path + ".value";
    switch (prop) {
      case TrackProperty::Position: {
        Vec2 p;
        if (!vec2(val, vp, p)) return false;
        out.value.v[0] = p.x;
        out.value.v[1] = p.y;
        break;
      }
      case TrackProperty::Scale: {
        Vec2 s;
        if (!scale(val, vp, s)) return false;
        out.value.v[0] = s.x;
        out.value.v[1] = s.y;
        break;
      }
      case TrackProperty::Rotation:
        if (!number(val, vp, out.value.v[0])) return false;
        break;
      case TrackProperty::Opacity: {
        int o;
        if (!byte(val, vp, o)) return false;
        out.value.v[0] = static_cast<float>(o);
        break;
      }
      case TrackProperty::Color: {
        Color3B c;
        if (!color3(val, vp, c)) return false;
        out.value.v[0] = c.r;
        out.value.v[1] = c.g;
        out.value.v[2] = c.b;
        break;
      }
      case TrackProperty::Visible:
        if (!boolean(val, vp, out.value.flag)) return false;
        break;
      case TrackProperty::Texture:
        if (!string(val, vp, out.value.file)) return false;
        break;
    }
    if (json_t* e = json_object_get(v, "easing")) {
      std::string name;
      if (!string(e, path + ".easing", name)) return false;
      if (!easingFromName(name, out.easing))
        return fail(path + ".easing", "unknown easing \"" + name + "\"");
    }
    if (json_t* r = json_object_get(v, "rate")) {
      if (!number(r, path + ".rate", out.rate)) return false;
      // Tested after the conversion to float, so a tiny rate such as 1e-50, which becomes 0 as a
      // float, is refused too.
      if (!(out.rate > 0)) return fail(path + ".rate", "a rate must be above 0");
    }
    return true;
  }

  // Needs the whole node tree to have been read: out.node is the position of the named id in
  // doc->ids, so a track can target only a node that has an id.
  bool track(json_t* v, const std::string& path, Track& out) {
    if (!json_is_object(v)) return fail(path, "expected a track object");
    std::string nodeId, prop;
    json_t* n = json_object_get(v, "node");
    json_t* p = json_object_get(v, "property");
    if (!n) return fail(path, "a track needs a \"node\"");
    if (!p) return fail(path, "a track needs a \"property\"");
    if (!string(n, path + ".node", nodeId) || !string(p, path + ".property", prop)) return false;
    auto it = std::find(doc->ids.begin(), doc->ids.end(), nodeId);
    if (it == doc->ids.end()) return fail(path + ".node", "no node has the id \"" + nodeId + "\"");
    out.node = static_cast<int>(it - doc->ids.begin());
    if (!trackPropertyFromName(prop, out.property))
      return fail(path + ".property", "\"" + prop + "\" cannot be keyframed");
    // idKinds shares its indices with ids, so the node's kind is at hand without searching the
    // tree.
    if (out.property == TrackProperty::Texture && doc->idKinds[out.node] != NodeKind::Sprite)
      return fail(path + ".property", "a texture track needs a sprite node");
    json_t* kfs = json_object_get(v, "keyframes");
    // A missing key gives a null pointer, which json_is_array takes as "no array", so absent,
    // wrongly typed and empty lists share this message.
    if (!json_is_array(kfs) || json_array_size(kfs) == 0)
      return fail(path + ".keyframes", "expected a non-empty array of keyframes");
    for (size_t i = 0; i < json_array_size(kfs); ++i) {
      Keyframe k;
      std::string kp = path + ".keyframes[" + std::to_string(i) + "]";
      if (!keyframe(json_array_get(kfs, i), kp, out.property, k)) return false;
      // Equal times pass: 0, 0.5, 0.5 is accepted, while 0, 0.5, 0.4 fails at the third keyframe.
      // Nothing is sorted here, so the stored order is the file's.
      if (!out.keyframes.empty() && k.time < out.keyframes.back().time)
        return fail(kp + ".time", "keyframes must be in time order");
      out.keyframes.push_back(std::move(k));
    }
    return true;
  }

  bool timeline(json_t* v, const std::string& path, Timeline& out) {
    if (!json_is_object(v)) return fail(path, "expected a timeline object");
    json_t* n = json_object_get(v, "name");
    if (!n) return fail(path, "a timeline needs a \"name\"");
    if (!string(n, path + ".name", out.name)) return false;
    json_t* d = json_object_get(v, "duration");
    if (!d) return fail(path, "a timeline needs a \"duration\"");
    if (!number(d, path + ".duration", out.duration)) return false;
    if (out.duration < 0) return fail(path + ".duration", "a duration cannot be negative");
    // Only the type is checked here, as the named timeline may come later in the file; document
    // looks the name up once all are read.
    if (json_t* next = json_object_get(v, "next"))
      if (!string(next, path + ".next", out.next)) return false;
    bool loop = false;
    if (!optBool(v, "loop", path, loop)) return false;
    // Looping is stored as a timeline whose next is itself; the loop flag is a local and goes no
    // further. A "next" that already names this timeline agrees with the flag and passes, while
    // another name contradicts it.
    if (loop) {
      if (!out.next.empty() && out.next != out.name)
        return fail(path, "a timeline cannot both loop and chain to another");
      out.next = out.name;
    }
    if (json_t* tracks = json_object_get(v, "tracks")) {
      if (!json_is_array(tracks)) return fail(path + ".tracks", "expected an array of tracks");
      for (size_t i = 0; i < json_array_size(tracks); ++i) {
        Track t;
        if (!track(json_array_get(tracks, i), path + ".tracks[" + std::to_string(i) + "]", t))
          return false;
        out.tracks.push_back(std::move(t));
      }
    }
    return true;
  }

  // The order of the steps matters: tracks look up ids gathered from the tree, and next and
  // playOnLoad are looked up among the finished timelines. A file without a version is accepted;
  // one that is given must be 1.
  bool document(json_t* v) {
    if (!json_is_object(v)) return fail("top level", "expected an object");
    if (json_t* ver = json_object_get(v, "version")) {
      int n;
      if (!integer(ver, "version", n)) return false;
      if (n != 1) return fail("version", "unsupported version " + std::to_string(n));
    }
    json_t* root = json_object_get(v, "root");
    if (!root) return fail("top level", "no \"root\" node");
    doc->root = std::make_unique<NodeDesc>();
    if (!node(root, "root", *doc->root)) return false;
    if (json_t* tls = json_object_get(v, "timelines")) {
      if (!json_is_array(tls)) return fail("timelines", "expected an array of timelines");
      for (size_t i = 0; i < json_array_size(tls); ++i) {
        Timeline t;
        std::string p = "timelines[" + std::to_string(i) + "]";
        if (!timeline(json_array_get(tls, i), p, t)) return false;
        // Searched before t is added, or t would find itself.
        if (doc->findTimeline(t.name))
          return fail(p + ".name", "timeline \"" + t.name + "\" is named twice");
        doc->timelines.push_back(std::move(t));
      }
    }
    // A second pass is needed because a timeline may chain to one that stands after it.
    for (size_t i = 0; i < doc->timelines.size(); ++i) {
      const Timeline& t = doc->timelines[i];
      if (!t.next.empty() && !doc->findTimeline(t.next))
        return fail("timelines[" + std::to_string(i) + "].next",
                    "no timeline is named \"" + t.next + "\"");
    }
    // A chain that comes back to where it started without taking any time would never let a
    // frame end.
    for (const Timeline& start : doc->timelines) {
      // Follows next from each timeline in turn while the durations are 0; one with a duration
      // above 0 ends the walk. Comparing addresses works because names are unique and the vector
      // no longer grows. The step limit is for chains that enter a loop without start in it: if A
      // leads to B and B to itself, the walk from A stays on B until steps passes the limit, and
      // the walk from B then reports the loop. A loop has at most as many steps as there are
      // timelines, so the limit misses none.
      const Timeline* t = &start;
      size_t steps = 0;
      while (t && t->duration <= 0 && !t->next.empty() && steps <= doc->timelines.size()) {
        t = doc->findTimeline(t->next);
        ++steps;
        if (t == &start)
          return fail("timelines",
                      "the chain from \"" + start.name + "\" comes back to it taking no time");
      }
    }
    if (json_t* p = json_object_get(v, "playOnLoad")) {
      if (!string(p, "playOnLoad", doc->playOnLoad)) return false;
      // An empty string is allowed and skips the lookup.
      if (!doc->playOnLoad.empty() && !doc->findTimeline(doc->playOnLoad))
        return fail("playOnLoad", "no timeline is named \"" + doc->playOnLoad + "\"");
    }
    return true;
  }
};

}  // namespace

const char* nodeKindName(NodeKind k) {
  for (const auto& e : kKinds)
    if (e.kind == k) return e.name;
  // Reached only for a value without a row in kKinds, so that messages still have something to
  // print.
  return "?";
}

// out is written only on a match, so an unknown name leaves the caller's value as it was.
bool nodeKindFromName(const std::string& name, NodeKind& out) {
  for (const auto& e : kKinds) {
    if (name == e.name) {
      out = e.kind;
      return true;
    }
  }
  return false;
}

// A linear search by exact name; null when nothing matches. The pointer leads into timelines, so
// it must not be kept across a change that adds to or reallocates that vector.
const Timeline* SceneDocument::findTimeline(const std::string& name) const {
  for (const Timeline& t : timelines)
    if (t.name == name) return &t;
  return nullptr;
}

std::unique_ptr<SceneDocument> SceneDocument::parse(const std::string& text, std::string& error,
                                                    const std::string& source) {
  json_error_t jerr;
  // The length is passed, so text need not end in a NUL. JSON_REJECT_DUPLICATES makes a key
  // repeated within one object an error, where jansson would otherwise keep the last value without
  // notice.
  json_t* json = json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &jerr);
  if (!json) {
    error = formatString("line %d, column %d: %s", jerr.line, jerr.column, jerr.text);
    return nullptr;
  }
  auto doc = std::make_unique<SceneDocument>();
  Parser p;
  p.source = source;
  p.doc = doc.get();
  bool ok = p.document(json);
  // Must run on success and failure alike, hence its place before the test of ok. The lookups
  // return borrowed references, so this one release frees the whole tree. The document holds
  // copies of its strings and numbers and does not point into json.
  json_decref(json);
  // Returning null destroys the half-filled document with doc, so the caller gets a complete one
  // or none. On success error is left untouched, so the result, not error, tells the outcome.
  if (!ok) {
    error = p.error;
    return nullptr;
  }
  return doc;
}

}  // namespace engine

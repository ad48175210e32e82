/*
 * Loads pictures and scene trees, reads the visible-area anchors and builds texts for the Tuber
 * scenes. A missing picture or tree is logged and replaced by an empty node, so callers can place
 * and add the result without a check. Translated formats are compared with the arguments the
 * caller means to pass, because a printf mismatch is undefined behaviour.
 */
#include "Tuber/TuberArt.h"

#include "Shared/StoreIds.h"
#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"
#include "engine/scenefile/LoaderLibrary.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/stage/Stage.h"

using namespace engine;

Sprite* TuberArt::sprite(const std::string& file) {
  if (Sprite* s = Sprite::create(file)) return s;
  ELOG_ERROR(kTag, "missing picture %s", file.c_str());
  return Sprite::create();
}

Button* TuberArt::button(const std::string& picture) {
  return Button::create(picture, "", kFont, 0);
}

Node* TuberArt::sceneFile(const std::string& file, LoaderLibrary* library, Node* owner) {
  RefPtr<SceneReader> reader = SceneReader::create(library);
  Node* root = reader ? reader->readNodeGraph(file, owner) : nullptr;
  if (root) return root;
  ELOG_ERROR(kTag, "scene file %s gave no tree", file.c_str());
  return Node::create();
}

float TuberArt::rightX() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().x + stage.getVisibleSize().width;
}

float TuberArt::topY() {
  Stage& stage = Stage::instance();
  return stage.getVisibleOrigin().y + stage.getVisibleSize().height;
}

Vec2 TuberArt::center() {
  Stage& stage = Stage::instance();
  Vec2 o = stage.getVisibleOrigin();
  Size s = stage.getVisibleSize();
  return {o.x + s.width / 2, o.y + s.height / 2};
}

std::string TuberArt::storeLink(bool android) {
  return StoreIds::storeLink("tuber", android);
}

// Only the first two letters count, so "zh-Hans" and "zh-Hant" both match.
bool TuberArt::chinese() { return Device::language().compare(0, 2, "zh") == 0; }

std::string TuberArt::invitationText() {
  const std::string head = chinese() ? "快来玩块茎乱舞,看看你能玩到多少分? 免费下载: "
                                     : "Let's play Wobbly Tuber. FREE DOWNLOAD: ";
  return head + storeLink(false);
}

// "%d of %s, 100%%" gives "ds", as a doubled percent takes no argument. "%.1f" gives "?" because
// flags, widths and precisions are not parsed, and so does a percent at the very end.
std::string TuberArt::conversionsOf(const std::string& fmt) {
  std::string kinds;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    if (i + 1 >= fmt.size()) return "?";
    const char k = fmt[++i];
    if (k == '%') continue;
    if (k != 'd' && k != 's') return "?";
    kinds += k;
  }
  return kinds;
}

// Order matters as well as number: "%s %d" yields "sd" and is turned down when "ds" is asked for.
std::string TuberArt::format(const std::string& key, const std::string& conversions) {
  std::string fmt = QMHelper::getInstance()->localizedString(key);
  if (conversionsOf(fmt) == conversions) return fmt;
  ELOG_ERROR(kTag, "Strings.plist: \"%s\" for \"%s\" does not fit its arguments", fmt.c_str(),
             key.c_str());
  return key;
}

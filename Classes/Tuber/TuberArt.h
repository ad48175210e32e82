#pragma once
// Small helpers the Tuber scenes share: pictures and scene files that log and stand in with an
// empty node when missing, the visible-area anchors, the store link, the invitation text and
// formats from the translation table checked against their arguments.
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace engine {
class LoaderLibrary;
}

class TuberArt {
 public:
  static constexpr const char* kTag = "tuber";
  static constexpr const char* kFont = "ws.ttf";

  // The picture, or an empty sprite when it cannot be loaded (logged).
  static engine::Sprite* sprite(const std::string& file);
  // A button on the picture with an empty title in "ws.ttf" at size 0.
  static engine::Button* button(const std::string& picture);
  // The root of a scene file, or an empty node (logged).
  static engine::Node* sceneFile(const std::string& file, engine::LoaderLibrary* library,
                                 engine::Node* owner);

  static float rightX();
  static float topY();
  static engine::Vec2 center();

  // The store page: the Android one when android is true, else the other platform's.
  static std::string storeLink(bool android);
  // True when the device's language is Chinese (any script).
  static bool chinese();
  // The home scene's invitation text (never localized), with the other platform's link.
  static std::string invitationText();
  // The localized format for key when its conversions are exactly those of conversions
  // ("d", "dss", ...); otherwise the key itself, logged.
  static std::string format(const std::string& key, const std::string& conversions);
  // The conversions of a printf format ('d' and 's' only); "?" when it holds any other.
  static std::string conversionsOf(const std::string& fmt);
};

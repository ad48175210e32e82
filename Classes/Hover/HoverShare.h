#pragma once
// The Hover game's share text: the score, the game's title in the device's language and the
// store page of the platform, in the localized format.
#include <string>

class HoverShare {
 public:
  static constexpr const char* kFormat = "I get %d pts in #%s# Download NOW:%s";
  static std::string text(int score);
  // "悬停飞刃" for Chinese, "Hover Flyers HD" otherwise.
  static std::string title();
  // The store page for the current platform, from our table of store identifiers.
  static std::string storeLink();
};

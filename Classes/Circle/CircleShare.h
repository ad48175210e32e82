#pragma once
// The Circle game's share text: the score, the game's title in the device's language and the
// store page of the platform, in the localized format.
#include <string>

#include "Shared/GameShare.h"

class CircleShare {
 public:
  static constexpr const char* kFormat = GameShare::kScoreFormat;
  static std::string text(int score);
  // "永恒轨道" for Chinese, "永遠軌道" for Japanese, "ORBITAL" otherwise.
  static std::string title();
  // The store page for the current platform, from our table of store identifiers.
  static std::string storeLink();
};

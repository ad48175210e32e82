#pragma once
// The Endure game's share text and its two share prompts: the score, the game's title in the
// device's language and the store page of the platform, in the localized format.
#include <string>

#include "Shared/GameShare.h"

class EndureShare {
 public:
  static constexpr const char* kFormat = GameShare::kScoreFormat;
  static constexpr const char* kPassed10 =
      "Awesome! You have passed LEVEL 10.Do you want to share the result?";
  // The key of its translations: kept spelling (docs/engine.md, "Names kept as they are spelt").
  static constexpr const char* kPassed20 =
      "Congraturations! You have passed LEVEL 20.Very few people make it here.Do you want to "
      "share the result?";
  // The prompt is considered when the stored counter is a multiple of this.
  static constexpr int kPromptEvery = 5;

  static std::string text(int score);
  // "坚持到底" for Chinese, "Hold On" otherwise.
  static std::string title();
  // The store page for the current platform, from our table of store identifiers.
  static std::string storeLink();
  // The prompt text for a run that died in this level; "" below level 11.
  static std::string promptFor(int level);
};

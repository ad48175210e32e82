#pragma once
// The share flow the games have in common: the localized format checked against its arguments,
// the text of a score, and "popShare" with a text or with a screenshot of the running scene.
// The store pages come from StoreIds.
#include <string>

class GameShare {
 public:
  // The share format most games fill with the score, their title and the store link.
  static constexpr const char* kScoreFormat = "Oh my GOD!I get %d pts in #%s# Download NOW:%s";

  // The device's language is Chinese (any script), or Japanese.
  static bool chinese();
  static bool japanese();
  // The engine's target platform is Android.
  static bool onAndroid();

  // The localized format for key when it reads exactly the arguments of the signature ("d",
  // "dss", ...: PrintfFormat); otherwise the key itself, logged, so a broken translation cannot
  // misread them.
  static std::string checkedFormat(const char* tag, const std::string& key,
                                   const std::string& signature);
  // The key's format (signature "dss") filled with the score, the title and the link.
  static std::string scoreText(const char* tag, const std::string& key, int score,
                               const std::string& title, const std::string& link);

  // "popShare" with the text as "word".
  static void send(const std::string& text);
  // Draws the running scene into "share.jpg" in the writable folder and sends "popShare" with
  // its path and the score. When the picture cannot be saved, logs it and sends nothing: a
  // stale or missing file must not be shared.
  static bool sendScreenshot(const char* tag, int score);
};

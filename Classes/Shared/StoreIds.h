#pragma once
// Our store identifiers, one row per game: the share texts, the store links and the about
// screen all take them from here.
#include <string>

#include "engine/device/Device.h"

struct StoreEntry {
  const char* game;      // the game's name, as the host's --game takes it
  const char* android;   // the Android package
  const char* appStore;  // the App Store id (digits)
};

class StoreIds {
 public:
  // The row of the game; null (logged) when there is none.
  static const StoreEntry* find(const std::string& game);
  // The store page of the game for the current platform; "" (logged) for an unknown game.
  static std::string storeLink(const std::string& game);
  // The store page of the game on that platform.
  static std::string storeLink(const std::string& game, engine::Platform platform);
  // The identifier of the game for the current platform; "" (logged) for an unknown game.
  static std::string storeId(const std::string& game);

  static constexpr const char* kAndroidPrefix = "https://play.google.com/store/apps/details?id=";
  static constexpr const char* kAppStorePrefix = "https://apps.apple.com/app/id";
};

#include "Shared/StoreIds.h"

#include "engine/base/Log.h"
#include "engine/device/Device.h"

using namespace engine;

namespace {

// The Hoops game is the "Hold On" app of the Endure game: one store page serves both.
const StoreEntry kStores[] = {
    {"hover", "com.arcade.hoverflyers", "1000000000"},
    {"prism", "com.arcade.prism", "1000000001"},
    {"tuber", "com.arcade.wobblytuber", "1000000002"},
    {"circle", "com.arcade.orbital", "1000000003"},
    {"nebula", "com.arcade.nebularover", "1000000005"},
    {"corsair", "com.arcade.corsairraid", "1000000006"},
    {"endure", "com.arcade.holdon", "1000000008"},
    {"pinpoint", "com.arcade.pinpoint", "1000000009"},
    {"dodgerings", "com.arcade.dodgerings", "1000000010"},
    {"hoops", "com.arcade.holdon", "1000000008"},
    {"tightrope", "com.arcade.tightrope", "1000000011"},
};

}  // namespace

const StoreEntry* StoreIds::find(const std::string& game) {
  for (const StoreEntry& e : kStores)
    if (game == e.game) return &e;
  ELOG_ERROR("store", "no store identifiers for the game \"%s\"", game.c_str());
  return nullptr;
}

std::string StoreIds::storeId(const std::string& game) {
  const StoreEntry* e = find(game);
  if (!e) return "";
  return Device::platform() == Platform::Android ? e->android : e->appStore;
}

std::string StoreIds::storeLink(const std::string& game) {
  return storeLink(game, Device::platform());
}

std::string StoreIds::storeLink(const std::string& game, Platform platform) {
  const StoreEntry* e = find(game);
  if (!e) return "";
  return platform == Platform::Android ? std::string(kAndroidPrefix) + e->android
                                       : std::string(kAppStorePrefix) + e->appStore;
}

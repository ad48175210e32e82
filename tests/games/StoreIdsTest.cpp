// Our store identifiers: one row per game, and the share texts, store links and the about
// screen all name the game's own row.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Circle/CircleShare.h"
#include "Corsair/CorsairMain.h"
#include "Endure/EndureShare.h"
#include "GameList.h"
#include "Hoops/HoopsMain.h"
#include "Hover/HoverShare.h"
#include "Prism/PrismGame.h"
#include "Prism/QMAboutUs.h"
#include "Shared/QMHelper.h"
#include "Shared/StoreIds.h"
#include "Tuber/TuberMain.h"
#include "engine/device/Device.h"
#include "support/GameStage.h"

using namespace engine;

TEST(StoreIds, OneRowPerGameWithIdsOfItsOwn) {
  // Each map goes from a store id to the first game seen using it.
  std::map<std::string, std::string> androidOwner, appStoreOwner;
  for (const GameEntry& g : GameList::games()) {
    const StoreEntry* e = StoreIds::find(g.name);
    ASSERT_NE(e, nullptr) << g.name;
    // The Hoops game is the Endure game's "Hold On" app; no other game shares a page.
    const std::string owner = g.name == "hoops" ? "endure" : g.name;
    // emplace keeps the existing entry when the id is taken, so the iterator yields the first
    // owner either way. Endure and Hoops both map to "endure" and agree; two unrelated games with
    // one id would differ.
    auto a = androidOwner.emplace(e->android, owner);
    EXPECT_EQ(a.first->second, owner) << g.name << " shares " << e->android;
    auto s = appStoreOwner.emplace(e->appStore, owner);
    EXPECT_EQ(s.first->second, owner) << g.name << " shares App Store id " << e->appStore;
    // npos means that no character other than a digit was found.
    EXPECT_EQ(std::string(e->appStore).find_first_not_of("0123456789"), std::string::npos);
  }
  EXPECT_EQ(StoreIds::find("nosuch"), nullptr);
  EXPECT_EQ(StoreIds::storeLink("nosuch"), "");
}

TEST(StoreIds, ShareTextsStoreLinksAndTheAboutScreenTakeTheirIdsFromTheTable) {
  // Most of the link functions take no platform, so each pass builds a stage for its platform
  // before any link is asked for.
  for (Platform platform : {Platform::Android, Platform::IOS}) {
    SCOPED_TRACE(platform == Platform::Android ? "android" : "ios");
    support::GameStage stage(support::GameStage::Setup::game("prism", platform));
    ASSERT_TRUE(stage.ok());
    const bool android = platform == Platform::Android;
    const std::map<std::string, std::string> links = {
        {"prism", PrismGame::storeLink()},        {"hover", HoverShare::storeLink()},
        {"circle", CircleShare::storeLink()},     {"endure", EndureShare::storeLink()},
        {"hoops", HoopsMain::storeLink()},        {"corsair", CorsairMain::storeLink()},
        {"tuber", TuberMain::storeLink(platform)}};
    for (const auto& [game, link] : links) {
      const StoreEntry* e = StoreIds::find(game);
      ASSERT_NE(e, nullptr);
      // The expected link is put together from the prefix and the row's id, so a link with an id
      // typed in elsewhere fails even if it is well formed.
      EXPECT_EQ(link, std::string(android ? StoreIds::kAndroidPrefix : StoreIds::kAppStorePrefix) +
                          (android ? e->android : e->appStore))
          << game;
    }
    // The about screen lists the maker's other games by their own ids.
    const std::vector<std::string> fields = QMHelper::gosplit(QMAboutUs::appList(), ",,");
    std::vector<std::string> games = {"hover", "tuber", "circle"};
    if (!android) games.push_back("nebula");
    // The fields come in pairs with the id first: three games on Android give six fields with ids
    // at 0, 2 and 4, and iOS adds "nebula" at 6. The size is asserted first because the loop
    // indexes by it.
    ASSERT_EQ(fields.size(), 2 * games.size());
    for (size_t i = 0; i < games.size(); ++i)
      EXPECT_EQ(fields[2 * i], StoreIds::storeId(games[i])) << games[i];
    EXPECT_EQ(QMAboutUs::linkPrefix(),
              android ? StoreIds::kAndroidPrefix : StoreIds::kAppStorePrefix);
  }
}

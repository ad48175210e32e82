#pragma once
// Every key the library keeps in the settings store, in one place, as Messages.h has the bridge
// names. Keys are stored data: the stores on players' phones hold exactly these spellings, so
// none of them ever changes (the odd ones are listed in docs/engine.md, "Names kept as they are
// spelt").

// Plain values (engine::Settings), read with their defaults where they are used.
namespace StoreKeys {
// The sound and music switches (bool, on when never stored).
inline constexpr const char* kSoundOn = "soundOn";
inline constexpr const char* kMusicOn = "musicOn";
// The best score of every game on the shared result panel (int).
inline constexpr const char* kBest = "bKey";
// The best score of Pinpoint and of DodgeRings (int).
inline constexpr const char* kDataBest = "data";
// The best score of Tightrope (int).
inline constexpr const char* kTightropeBest = "best";
// Corsair: the coin bank (int), the ship sailed (index, int), the ships owned ("sU:<index>",
// bool; the free ship 0 is owned from the launch) and the runs begun (int; every tenth shows
// the intro).
inline constexpr const char* kCorsairMoney = "mKey";
inline constexpr const char* kCorsairShip = "sIndex";
inline constexpr const char* kCorsairOwnedFormat = "sU:%d";
inline constexpr const char* kCorsairRuns = "out";
// Endure: how often the share offer was made (int).
inline constexpr const char* kEndureShareAsked = "sha_t";
}  // namespace StoreKeys

// Counters QMHelper keeps scrambled (getCountOfThings, setCountOfThings): the name is scrambled
// before it is stored, so the plain spelling here is what must not change.
namespace CounterKeys {
// Tuber's carrots.
inline constexpr const char* kHeart = "heart";
// Tuber and Nebula: the first start has been seen (1).
inline constexpr const char* kFisrtEnter = "fisrtEnter";
// Endure's first start, also the name of the mission it passes.
inline constexpr const char* kFirstEnter = "First Enter";
// Tuber's carrot shop: the rate and share rewards were taken (1).
inline constexpr const char* kRated = "rated";
inline constexpr const char* kShared = "shared";
// The hearts to play with and when the next one comes (whole seconds of the wall clock).
inline constexpr const char* kPlayNumRemain = "playNumRemain";
inline constexpr const char* kNextTimeToGenerateHeart = "nextTimeToGenerateHeart";
// A mission passed (1), by mission name.
inline constexpr const char* kMissionFormat = "mission:%s";
// The latest level unlocked, by game.
inline constexpr const char* kLatestLevelFormat = "latestLevelIndex:%s";
// The rating of a level, by game and level.
inline constexpr const char* kRatingsFormat = "ratins:%s-%d";
}  // namespace CounterKeys

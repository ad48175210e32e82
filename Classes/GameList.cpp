/*
 * Finds a game by name in one fixed table, puts its asset folders at the head of the FileSystem's
 * search paths and hands its first scene to the Stage. Both open and switchTo set the paths before
 * calling the scene factory, so that files loaded while the scene is built are looked up in the
 * right folders, and both restore the saved list when no scene results. While open prepends to the
 * present list, switchTo goes through enterGame, which first strips the folders of every listed
 * game.
 */
#include "GameList.h"

#include <algorithm>

#include "Circle/CircleGame.h"
#include "Corsair/CorsairMain.h"
#include "DodgeRings/DodgeRings.h"
#include "Endure/EndureHome.h"
#include "Hoops/HoopsMain.h"
#include "Hover/HoverOpenScene.h"
#include "Nebula/NebulaStart.h"
#include "Pinpoint/PinpointMain.h"
#include "Prism/PrismGame.h"
#include "Tightrope/TightropeMain.h"
#include "Tuber/QMLogoScene.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/stage/Stage.h"

using namespace engine;

namespace {

const char* kTag = "games";
const char* kPublish = "publish";

}  // namespace

const std::vector<GameEntry>& GameList::games() {
  // Circle and Nebula open Prism's about screen, so they search Prism's folder too.
  static const std::vector<GameEntry> list = {
      {"hover", &HoverOpenScene::createScene, {}},
      {"prism", &PrismGame::createScene, {"prism"}},
      {"tuber", &QMLogoScene::createScene, {"tuber"}},
      {"circle", &CircleGame::createScene, {"circle", "prism"}},
      {"nebula", &NebulaStart::createScene, {"nebula", "prism"}},
      {"corsair", &CorsairMain::createScene, {"corsair"}},
      {"endure", &EndureHome::createScene, {"endure"}},
      {"pinpoint", &PinpointMain::createScene, {"pinpoint"}},
      {"dodgerings", &DodgeRings::createScene, {"dodgerings"}},
      {"hoops", &HoopsMain::createScene, {"hoops"}},
      {"tightrope", &TightropeMain::createScene, {"tightrope"}},
  };
  return list;
}

// The pointer stays valid until the program ends: it refers into a static const table built on the
// first call of games().
const GameEntry* GameList::find(const std::string& name) {
  for (const GameEntry& g : games())
    if (g.name == name) return &g;
  return nullptr;
}

// For circle this gives publish/circle, publish/prism, publish.
std::vector<std::string> GameList::searchPaths(const GameEntry& game) {
  std::vector<std::string> paths;
  for (const std::string& f : game.folders) paths.push_back(std::string(kPublish) + "/" + f);
  paths.push_back(kPublish);
  return paths;
}

bool GameList::open(const std::string& name) {
  const GameEntry* game = find(name);
  if (!game) {
    std::string known;
    for (const GameEntry& g : games()) known += (known.empty() ? "" : ", ") + g.name;
    ELOG_WARN(kTag, "unknown game \"%s\" (games: %s); staying on the %s title", name.c_str(),
              known.c_str(), kStartGame);
    return false;
  }
  return open(*game);
}

bool GameList::open(const GameEntry& game) {
  // The start-up already runs the start game's first scene.
  if (game.name == kStartGame) return true;

  // The game's folders first, then whatever the start-up set (a path given twice is kept once).
  FileSystem& files = FileSystem::instance();
  const std::vector<std::string> before = files.getSearchPaths();
  std::vector<std::string> paths = searchPaths(game);
  paths.insert(paths.end(), before.begin(), before.end());
  files.setSearchPaths(paths);

  Scene* scene = game.firstScene ? game.firstScene() : nullptr;
  if (!scene) {
    files.setSearchPaths(before);
    ELOG_ERROR(kTag, "game \"%s\" made no first scene; staying on the %s title", game.name.c_str(),
               kStartGame);
    return false;
  }
  Stage::instance().replaceScene(scene);
  ELOG(kTag, "opening %s", game.name.c_str());
  return true;
}

// Unlike open, this has no shortcut for the start game: switching to it builds a new first scene.
bool GameList::switchTo(const std::string& name) {
  const GameEntry* game = find(name);
  if (!game) {
    ELOG_WARN(kTag, "cannot switch to game \"%s\": no such game; the running scene stays",
              name.c_str());
    return false;
  }
  // Copied before enterGame rewrites the list; a factory that yields null needs it for the way
  // back.
  const std::vector<std::string> before = FileSystem::instance().getSearchPaths();
  if (!enterGame(name)) return false;
  Scene* scene = game->firstScene ? game->firstScene() : nullptr;
  if (!scene) {
    FileSystem::instance().setSearchPaths(before);
    ELOG_ERROR(kTag, "game \"%s\" made no first scene; the running scene stays", name.c_str());
    return false;
  }
  Stage::instance().replaceScene(scene);
  ELOG(kTag, "switching to %s", name.c_str());
  return true;
}

bool GameList::enterGame(const std::string& name) {
  const GameEntry* game = find(name);
  if (!game) {
    ELOG_WARN(kTag, "unknown game \"%s\"; the search paths stay as they are", name.c_str());
    return false;
  }
  // A game folder is "<publish root>/<folder>"; the root is kept so that absolute installs work.
  auto endsWith = [](const std::string& s, const std::string& end) {
    // The size test must come first: the subtraction is unsigned and would wrap for a path shorter
    // than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  auto isGameFolder = [&](const std::string& path) {
    for (const GameEntry& g : games())
      for (const std::string& f : g.folders)
        if (endsWith(path, std::string(kPublish) + "/" + f)) return true;
    return false;
  };
  FileSystem& files = FileSystem::instance();
  std::vector<std::string> rest;
  // Stays relative unless the loop meets a longer path ending in "publish"; the first such path
  // wins, and a bare "publish" does not end the search.
  std::string root = kPublish;
  for (std::string p : files.getSearchPaths()) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();  // the store keeps a trailing slash
    if (isGameFolder(p)) continue;
    // Compared after the slashes are trimmed, so "a/" and "a" count as one path, kept at its first
    // position.
    if (std::find(rest.begin(), rest.end(), p) == rest.end()) rest.push_back(p);
    if (endsWith(p, kPublish) && root == kPublish) root = p;
  }
  std::vector<std::string> paths;
  for (const std::string& f : game->folders) paths.push_back(root + "/" + f);
  // With /data/publish/prism and /data/publish set, entering circle gives /data/publish/circle,
  // /data/publish/prism, /data/publish. Hover has no folders, so only the remaining paths are set.
  paths.insert(paths.end(), rest.begin(), rest.end());
  files.setSearchPaths(paths);
  ELOG(kTag, "entering %s", name.c_str());
  return true;
}

#pragma once
// The games the app can open at launch (the host's --game), by name: each game's first scene and
// the asset folders it searches ahead of "publish".
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

struct GameEntry {
  std::string name;
  // Makes the game's first scene.
  engine::Scene* (*firstScene)() = nullptr;
  // Folders under "publish" searched ahead of it, in order (empty for the Hover game).
  std::vector<std::string> folders;
};

class GameList {
 public:
  // The game the app starts with.
  static constexpr const char* kStartGame = "hover";

  static const std::vector<GameEntry>& games();
  // The row of that name; null when there is none.
  static const GameEntry* find(const std::string& name);
  // The relative search paths of a game, most specific first, ending with "publish".
  static std::vector<std::string> searchPaths(const GameEntry& game);

  // After the launch, before the first frame: puts the game's folders ahead of the search paths
  // and replaces the running scene with the game's first scene. An unknown game, or one that
  // makes no first scene, is logged and changes nothing. True when the game is the one running.
  static bool open(const std::string& name);
  static bool open(const GameEntry& game);

  // While the app runs (a launch of the app naming a game, when the library is already up):
  // the game's folders take the place of any game's at the head of the search paths and its
  // first scene replaces the running one at the next step. An unknown game, or one that makes no
  // first scene, is logged and changes nothing. True when the game's scene is on its way.
  static bool switchTo(const std::string& name);

  // Before a scene of another game is made (the Circle and Nebula games open the about screen,
  // which leads to the Prism game): that game's folders take the place of any game's folders
  // at the head of the search paths, so its own files serve its scenes. Other paths stay, in
  // order. An unknown name is logged and changes nothing.
  static bool enterGame(const std::string& name);
};

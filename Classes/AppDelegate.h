#pragma once
// The application object: configures the stage, the asset search and the frame rate at launch,
// starts the Hover title (or the first scene of the game asked for) and applies the stored sound
// switches; handles the background and foreground events.
#include <string>

#include "engine/host/App.h"

class AppDelegate : public engine::App {
 public:
  // The window title when the host makes the view for the app.
  static constexpr const char* kTitle = "My Game";

  AppDelegate();
  ~AppDelegate() override;

  // The app the runtime runs (set by its host), or null.
  static AppDelegate* instance();

  // A game (by GameList name) whose first scene the launch runs instead of the Hover title, so
  // the title is never made; a game that cannot open leaves the title. Set before launch.
  void setFirstGame(const std::string& name) { firstGame = name; }

  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;

 private:
  std::string firstGame;
};

#pragma once
// The application object: configures the stage, the asset search and the frame rate at launch,
// starts the Hover title and applies the stored sound switches; handles the background and
// foreground events.
#include "engine/host/App.h"

class AppDelegate : public engine::App {
 public:
  // The window title when the host makes the view for the app.
  static constexpr const char* kTitle = "My Game";

  AppDelegate();
  ~AppDelegate() override;

  // The application object of the process: the one constructed last, null before any.
  static AppDelegate* instance();

  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;
};

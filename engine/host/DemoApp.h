#pragma once
// The engine demo: one scene using every node kind, run by arcade until the games are there.
// A tap sends the bridge message "demoTap" with the point; the button sends "demoButton".
#include "engine/host/App.h"

namespace engine {

class Scene;

class DemoApp : public App {
 public:
  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;
  // The demo scene (autoreleased); its images are made in code.
  static Scene* createScene();
};

}  // namespace engine

#pragma once
// The application object a host runs: the library's own, or the engine demo.
namespace engine {

class App {
 public:
  virtual ~App() = default;
  // The Stage and renderer are ready; set up and run the first scene.
  // Returns whether the app could start.
  virtual bool launch() = 0;
  virtual void enterBackground() = 0;
  virtual void enterForeground() = 0;
};

}  // namespace engine

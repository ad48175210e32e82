#pragma once
// The application object a host runs: the library's own, or the engine demo.
namespace engine {

class App {
 public:
  virtual ~App() = default;
  // The Stage and renderer are ready; set up and run the first scene.
  virtual void applicationDidLaunch() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine

#pragma once
// A stage for the game suites: a headless GL surface 640 pixels wide (320 points, content scale
// 2), the published assets (a game's own folders ahead of the shared ones), a recording audio
// backend, the bridge's envelopes kept in order exactly as sent, the log kept, settings and the
// writable folder in a temp folder, a wall clock of the stage's own, fixed dt 1/60 and a fixed
// random seed drawn after the game library's own seeding.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/device/Device.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
class Host;
class Runtime;
}  // namespace engine

namespace support {

class GameStage {
 public:
  static constexpr double kClock = 1700000000.0;

  // What the game library's shared service gets before the seed is drawn.
  enum class Service {
    Untouched,
    Made,         // made (it seeds the generator from the clock) if it is not there yet
    TextsLoaded,  // made, and its texts loaded again for this stage's language
  };

  struct Setup {
    // Names the temp folder and the surface.
    std::string name;
    // Folders under the publish root searched ahead of the root itself.
    std::vector<std::string> folders;
    engine::Platform platform = engine::Platform::Android;
    std::string language = "en";
    int pixelHeight = 1136;
    // Every step draws the running scene into the surface (the last frame can be read back).
    bool drawFrames = false;
    // Every step moves the wall clock on by its 1/60 s.
    bool clockRuns = false;
    Service service = Service::Made;
    // Drawn last; none leaves the generator as the service left it.
    std::optional<long> seed = 12345;

    // A game's stage: its own folder ahead of the shared one, the service made, the seed given.
    static Setup game(const std::string& name,
                      engine::Platform platform = engine::Platform::Android,
                      const std::string& language = "en", long seed = 12345);
  };

  explicit GameStage(const Setup& setup);
  // A game's stage that draws every frame, seeded with the given seed.
  explicit GameStage(const std::string& game, engine::Platform platform = engine::Platform::Android,
                     const std::string& language = "en", long seed = 4242);
  ~GameStage();
  GameStage(const GameStage&) = delete;
  GameStage& operator=(const GameStage&) = delete;

  bool ok() const { return glReady; }

  // Runs the scene as the first scene (no transition).
  void run(engine::Scene* scene);
  void step(int frames = 1);
  // Frames enough to cover the seconds (rounded up).
  void advance(double seconds);
  // Moves the wall clock on by the seconds (without stepping).
  void addClock(double seconds) { clock += seconds; }

  // Touches in design points; handled at the next step.
  void down(const engine::Vec2& at, int id = 0);
  void move(const engine::Vec2& at, int id = 0);
  void up(const engine::Vec2& at, int id = 0);
  void cancel(const engine::Vec2& at, int id = 0);
  // A down and an up at the same point (touch id 0).
  void tap(const engine::Vec2& at);
  // A tap on the middle of a node.
  void tapNode(engine::Node* node);

  // The running scene's first child as a T, or null.
  template <class T>
  T* top() const {
    engine::Scene* scene = runningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<T*>(scene->getChildAt(0));
  }
  // Steps until the running scene's first child is a T (fades included); null after maxFrames.
  template <class T>
  T* waitFor(int maxFrames = 120) {
    for (int i = 0; i <= maxFrames; ++i) {
      if (T* t = top<T>()) return t;
      step();
    }
    return nullptr;
  }
  engine::Scene* runningScene() const;

  engine::RecorderAudio& audio() const { return *recorder; }
  // How many times the effect file was played.
  int effectCount(const std::string& file) const;
  // Envelopes sent so far, exactly as the app side gets them.
  const std::vector<std::string>& sent() const { return envelopes; }
  // The names of the messages sent so far, in order.
  std::vector<std::string> sentNames() const;
  void clearSent() { envelopes.clear(); }
  // A reply from the app side, as JSON text.
  void reply(const std::string& json);
  // Lines logged so far, as "tag: line".
  std::vector<std::string> logged() const;
  bool loggedLine(const std::string& text) const;

  // The temp folder (no trailing '/') holding the settings and the writable files.
  const std::string& dataDir() const { return dir; }
  // Draws the running scene off screen into a PNG at path; false when nothing could be drawn.
  bool shot(const std::string& path) const;
  // The colour drawn at a design point of the running scene.
  engine::Color4B probe(const engine::Vec2& at) const;

 private:
  // The stage's own runtime, fresh: ended in the destructor while what it calls back is alive.
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::Host> host;
  bool glReady = false;
  bool drawFrames = false;
  bool clockRuns = false;
  double clock = kClock;
  engine::RecorderAudio* recorder = nullptr;
  std::vector<std::string> envelopes;
  // The logged lines end to end, and where each ends: kept storage, reserved when the stage is
  // made, so logging during play takes nothing from the heap until it outgrows that.
  std::string logText;
  std::vector<size_t> logEnds;
  std::string dir;
};

}  // namespace support

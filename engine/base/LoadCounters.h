#pragma once
// Loading work done on the frame thread, counted so that a host or a test can see that play
// loads nothing: files read, scene files parsed, pictures decoded, textures uploaded and sounds
// decoded. Work on other threads (the picture decoders, a music stream) is not counted.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct LoadCounts {
  uint64_t fileReads = 0, sceneParses = 0, imageDecodes = 0, textureUploads = 0, audioDecodes = 0;
  uint64_t total() const {
    return fileReads + sceneParses + imageDecodes + textureUploads + audioDecodes;
  }
};

class LoadCounters {
 public:
  enum class Kind { FileRead, SceneParse, ImageDecode, TextureUpload, AudioDecode };
  // The calling thread becomes the frame thread (the one that ran static initialisation until a
  // host says otherwise).
  static void setFrameThread();
  static bool onFrameThread();
  // Counts one load of what (a file or texture name) when called on the frame thread.
  static void count(Kind kind, const std::string& what);
  static LoadCounts counts();
  // Told of every counted load (a check that names what play loaded); empty: none.
  using Trace = std::function<void(Kind, const std::string& what)>;
  static void setTrace(Trace trace);
  static const char* nameOf(Kind kind);
};

}  // namespace engine

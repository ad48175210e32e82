#pragma once
// A 16-bit PCM WAV file written as the sound comes: the header's sizes are filled in by close().
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False (logged with the path and the reason) when the file cannot be made.
  bool open(const std::string& path, int rate, int channels);
  bool isOpen() const { return file != nullptr; }
  // Interleaved float samples in -1..1 (clamped), frames * channels of them.
  void write(const float* samples, int frames);
  // Completes the header; nothing once closed.
  void close();
  int64_t framesWritten() const { return frames; }

 private:
  FILE* file = nullptr;
  std::string name;
  int channels = 2, rateKept = 44100;
  int64_t frames = 0;
};

}  // namespace engine

/*
 * Converts float samples to 16-bit PCM on disk. open writes a header with a data size of zero to
 * hold its place, write appends samples and counts frames, and close uses that count to write the
 * header again with the final sizes.
 */
#include "engine/audio/WavWriter.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The 44-byte header of 16-bit PCM, little-endian.
std::array<uint8_t, 44> header(int rate, int channels, uint32_t dataBytes) {
  std::array<uint8_t, 44> h{};
  size_t at = 0;
  auto text = [&h, &at](const char* t) {
    for (int i = 0; i < 4; ++i) h[at++] = static_cast<uint8_t>(t[i]);
  };
  auto put = [&h, &at](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) h[at++] = static_cast<uint8_t>((v >> (8 * i)) & 0xff);
  };
  text("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  put(36 + dataBytes, 4);
  text("WAVE");
  text("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(static_cast<uint32_t>(channels), 2);
  put(static_cast<uint32_t>(rate), 4);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  put(static_cast<uint32_t>(rate * channels * 2), 4);
  put(static_cast<uint32_t>(channels * 2), 2);
  put(16, 2);
  text("data");
  put(dataBytes, 4);
  return h;
}

}  // namespace

bool WavWriter::open(const std::string& path, int rate, int channelCount) {
  // Completes a file still open while its name, rate and frame count are in place.
  close();
  file = fopen(path.c_str(), "wb");
  if (!file) {
    ELOG_ERROR("audio", "%s: cannot be written: %s", path.c_str(), strerror(errno));
    return false;
  }
  name = path;
  channels = channelCount;
  frames = 0;
  const std::array<uint8_t, 44> h = header(rate, channels, 0);
  fwrite(h.data(), 1, h.size(), file);
  // The rate goes into the final header too.
  rateKept = rate;
  return true;
}

void WavWriter::write(const float* samples, int count) {
  if (!file || count <= 0) return;
  // count is in frames: 512 stereo frames are 1024 samples and take 2048 bytes.
  std::vector<uint8_t> out(static_cast<size_t>(count) * channels * 2);
  for (size_t i = 0; i < static_cast<size_t>(count) * channels; ++i) {
    float v = samples[i];
    v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    // Full scale becomes 32767 or -32767, so both ends fit in 16 bits.
    const auto s = static_cast<int16_t>(std::lround(v * 32767.0f));
    out[2 * i] = static_cast<uint8_t>(s & 0xff);
    out[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xff);
  }
  if (fwrite(out.data(), 1, out.size(), file) != out.size())
    ELOG_ERROR("audio", "%s: write failed: %s", name.c_str(), strerror(errno));
  frames += count;
}

void WavWriter::close() {
  if (!file) return;
  const std::array<uint8_t, 44> h =
      header(rateKept, channels, static_cast<uint32_t>(frames * channels * 2));
  // The header's length is fixed, so writing over it leaves the samples after it untouched.
  fseek(file, 0, SEEK_SET);
  fwrite(h.data(), 1, h.size(), file);
  if (fclose(file) != 0)
    ELOG_ERROR("audio", "%s: not completed: %s", name.c_str(), strerror(errno));
  // Makes a second close, such as the destructor's, do nothing.
  file = nullptr;
}

}  // namespace engine

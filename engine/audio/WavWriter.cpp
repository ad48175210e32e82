#include "engine/audio/WavWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

std::vector<uint8_t> header(int rate, int channels, uint32_t dataBytes) {
  std::vector<uint8_t> h;
  const char* riff = "RIFF";
  h.insert(h.end(), riff, riff + 4);
  put32(h, 36 + dataBytes);
  const char* wave = "WAVEfmt ";
  h.insert(h.end(), wave, wave + 8);
  put32(h, 16);
  put16(h, 1);  // PCM
  put16(h, static_cast<uint32_t>(channels));
  put32(h, static_cast<uint32_t>(rate));
  put32(h, static_cast<uint32_t>(rate * channels * 2));
  put16(h, static_cast<uint32_t>(channels * 2));
  put16(h, 16);
  const char* data = "data";
  h.insert(h.end(), data, data + 4);
  put32(h, dataBytes);
  return h;
}

}  // namespace

bool WavWriter::open(const std::string& path, int rate, int channelCount) {
  close();
  file = fopen(path.c_str(), "wb");
  if (!file) {
    ELOG_ERROR("audio", "%s: cannot be written: %s", path.c_str(), strerror(errno));
    return false;
  }
  name = path;
  channels = channelCount;
  frames = 0;
  std::vector<uint8_t> h = header(rate, channels, 0);
  fwrite(h.data(), 1, h.size(), file);
  // The rate goes into the final header too.
  rateKept = rate;
  return true;
}

void WavWriter::write(const float* samples, int count) {
  if (!file || count <= 0) return;
  std::vector<uint8_t> out(static_cast<size_t>(count) * channels * 2);
  for (size_t i = 0; i < static_cast<size_t>(count) * channels; ++i) {
    float v = samples[i];
    v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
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
  std::vector<uint8_t> h = header(rateKept, channels, static_cast<uint32_t>(frames * channels * 2));
  fseek(file, 0, SEEK_SET);
  fwrite(h.data(), 1, h.size(), file);
  if (fclose(file) != 0)
    ELOG_ERROR("audio", "%s: not completed: %s", name.c_str(), strerror(errno));
  file = nullptr;
}

}  // namespace engine

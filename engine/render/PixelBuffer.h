#pragma once
// Decoded RGBA8 pixels in pages of their own: they go back to the system when dropped,
// whichever thread decoded them, rather than staying in that thread's malloc arena.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class PixelBuffer {
 public:
  uint8_t* data = nullptr;
  size_t size = 0;
  int w = 0, h = 0;
  // Why the last decode failed.
  std::string error;

  PixelBuffer() = default;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  PixelBuffer(PixelBuffer&& o) noexcept;
  PixelBuffer& operator=(PixelBuffer&& o) noexcept;
  ~PixelBuffer() { drop(); }

  // n bytes of fresh pages (null when the system refuses). Large buffers are aligned for huge
  // pages, which take far fewer faults to fill.
  uint8_t* allocate(size_t n);
  void drop();
  // Rows bottom-up, as GL takes them. With wantW/wantH set, another size is refused.
  bool decode(const std::string& bytes, int wantW = 0, int wantH = 0);
  // Straight alpha to premultiplied, in place: the first `bytes`, or all of it.
  void premultiply(size_t bytes = SIZE_MAX);
};

}  // namespace engine

/*
 * Owns decoded pixels in an anonymous memory mapping, handed over by move and unmapped by drop().
 * decode() has Image write bottom-up rows straight into that mapping, and premultiply() then works
 * on it in place.
 */
#include "engine/render/PixelBuffer.h"

#include <sys/mman.h>

#include <algorithm>

#include "engine/render/Image.h"

namespace engine {

PixelBuffer::PixelBuffer(PixelBuffer&& o) noexcept
    : data(o.data), size(o.size), w(o.w), h(o.h), error(std::move(o.error)) {
  // The source must let go of the mapping, or its destructor would unmap pages this buffer now
  // owns.
  o.data = nullptr;
  o.size = 0;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& o) noexcept {
  if (this != &o) {
    drop();
    data = o.data;
    size = o.size;
    w = o.w;
    h = o.h;
    error = std::move(o.error);
    o.data = nullptr;
    o.size = 0;
  }
  return *this;
}

// Any earlier mapping is dropped first, so the buffer is empty if mmap fails. From 2 MiB up, an
// extra 2 MiB is mapped so that an aligned start must exist inside, and the surplus is returned.
// For n = 3 MiB, 5 MiB are mapped; if they begin 1 MiB past a boundary, 1 MiB is cut from the
// front and 1 MiB from the end.
uint8_t* PixelBuffer::allocate(size_t n) {
  drop();
  const size_t huge = 2u << 20;
  const bool big = n >= huge;
  const size_t span = big ? n + huge : n;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  uint8_t* at = static_cast<uint8_t*>(p);
  if (big) {
    uint8_t* aligned = (uint8_t*)(((uintptr_t)at + huge - 1) & ~(uintptr_t)(huge - 1));
    if (aligned > at) munmap(at, aligned - at);
    uint8_t* end = aligned + n;
    uint8_t* spanEnd = at + span;
    if (spanEnd > end) munmap(end, spanEnd - end);
    at = aligned;
#ifdef MADV_HUGEPAGE
    madvise(at, n, MADV_HUGEPAGE);
#endif
  }
  data = at;
  size = n;
  return data;
}

void PixelBuffer::drop() {
  if (data) munmap(data, size);
  data = nullptr;
  size = 0;
}

bool PixelBuffer::decode(const std::string& bytes, int wantW, int wantH) {
  auto alloc = [&](int pw, int ph) -> uint8_t* {
    if (wantW > 0 && (pw != wantW || ph != wantH)) {
      error = "it is " + std::to_string(pw) + "x" + std::to_string(ph) + ", its index says " +
              std::to_string(wantW) + "x" + std::to_string(wantH);
      return nullptr;
    }
    return allocate((size_t)pw * ph * 4);
  };
  std::string why;
  if (Image::decodeTo(bytes, alloc, Image::Rows::BottomUp, w, h, why)) return true;
  // A size mismatch already described by alloc is kept, since decodeTo would report it only as
  // having no room.
  if (error.empty()) error = why;
  drop();
  return false;
}

void PixelBuffer::premultiply(size_t bytes) {
  uint8_t* rgba = data;
  const size_t n = std::min(bytes, size);
  for (size_t i = 0; i + 3 < n; i += 4) {
    unsigned a = rgba[i + 3];
    if (a == 255) continue;
    // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha 0
    // clears the colour.
    for (int k = 0; k < 3; ++k) rgba[i + k] = (uint8_t)((rgba[i + k] * a + 127) / 255);
  }
}

}  // namespace engine

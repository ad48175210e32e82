/*
 * Streams a PNG by walking its chunks and inflating one filtered row per call. open() checks the
 * header and stops at the first IDAT; next() then inflates into cur, calling feed() whenever the
 * input runs dry, undoes the row filter with the help of prev and widens the result to RGBA8. The
 * source string is only pointed to, and the zlib state lives from a successful open() to the
 * destructor.
 */
#include "engine/render/PngRows.h"

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
uint32_t be32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Where the chunk at `at` keeps its data and how long it is; false when it does not fit.
bool chunkAt(const std::string& s, size_t at, uint32_t& len, const char*& type) {
  // A chunk costs 12 bytes besides its data: length, type and checksum, 4 each. Subtracting from
  // the size, rather than adding len to at, keeps a huge length from wrapping round and passing.
  if (at > s.size() || s.size() - at < 12) return false;
  len = be32(s, at);
  if (len > s.size() - at - 12) return false;
  type = s.data() + at + 4;
  return true;
}

bool is(const char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c, with ties
// going to a, then b. For a = 10, b = 20, c = 15 the estimate is 15, so c is returned.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return (uint8_t)a;
  return (uint8_t)(pb <= pc ? b : c);
}
}  // namespace

PngRows::~PngRows() {
  if (inflating) inflateEnd(&z);
}

bool PngRows::open(const std::string& bytes) {
  static const char sig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  src = &bytes;
  uint32_t len = 0;
  const char* type = nullptr;
  if (bytes.size() < 8 || std::memcmp(bytes.data(), sig, 8) != 0 || !chunkAt(bytes, 8, len, type) ||
      !is(type, "IHDR") || len != 13)
    return false;
  // The IHDR data starts at byte 16, after the 8-byte signature and the chunk's length and type.
  const uint32_t pw = be32(bytes, 16), ph = be32(bytes, 20);
  const auto* f = reinterpret_cast<const unsigned char*>(bytes.data()) + 24;
  const int depth = f[0], colour = f[1];
  // Sides as far as a texture may go; past that the whole-image decoder says no.
  if (pw == 0 || ph == 0 || pw > (1u << 16) || ph > (1u << 16) || depth != 8 || f[2] != 0 ||
      f[3] != 0 || f[4] != 0)
    return false;
  switch (colour) {
    case 0:
      channels = 1;
      break;
    case 2:
      channels = 3;
      break;
    case 4:
      channels = 2;
      break;
    case 6:
      channels = 4;
      break;
    default:
      return false;
  }
  // Up to the first pixel data: a colour key (tRNS) is left to the whole-image decoder.
  at = 8 + 12 + 13;
  // Leaves at on the first IDAT itself, not past it, so that the first feed() finds it.
  for (;;) {
    if (!chunkAt(bytes, at, len, type) || is(type, "IEND") || is(type, "tRNS")) return false;
    if (is(type, "IDAT")) break;
    at += 12 + (size_t)len;
  }
  w = (int)pw;
  h = (int)ph;
  // One extra byte for the filter type in front of each row. prev starts as zeros because the
  // filters treat the row above the first as zero.
  const size_t stride = (size_t)w * channels + 1;
  cur.assign(stride, 0);
  prev.assign(stride, 0);
  z = z_stream{};
  if (inflateInit(&z) != Z_OK) return false;
  inflating = true;
  return true;
}

bool PngRows::fail(const char* why) {
  broken = true;
  error = why;
  return false;
}

// at moves past the chunk before its type is looked at, so each chunk is visited once. Empty IDAT
// chunks are skipped, as they would give inflate nothing to work on.
bool PngRows::feed() {
  uint32_t len = 0;
  const char* type = nullptr;
  while (chunkAt(*src, at, len, type)) {
    const size_t data = at + 8;
    at += 12 + (size_t)len;
    if (is(type, "IEND")) return false;
    if (!is(type, "IDAT") || len == 0) continue;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src->data() + data));
    z.avail_in = len;
    return true;
  }
  return false;
}

bool PngRows::next(uint8_t* rgba) {
  if (broken || !inflating) return false;
  if (row >= h) return fail("no rows left");
  z.next_out = cur.data();
  z.avail_out = (uInt)cur.size();
  // A row may span several IDAT chunks, and one chunk may hold many rows; input left in z carries
  // over to the next call.
  while (z.avail_out > 0) {
    if (z.avail_in == 0 && !feed()) return fail("the pixel data ends early");
    const int ret = inflate(&z, Z_NO_FLUSH);
    if (ret == Z_STREAM_END) {
      if (z.avail_out > 0) return fail("the pixel data ends early");
      break;
    }
    // Z_BUF_ERROR with no input left only means that inflate wants more, so the loop feeds it
    // again.
    if (ret != Z_OK && !(ret == Z_BUF_ERROR && z.avail_in == 0))
      return fail(z.msg ? z.msg : "damaged pixel data");
  }
  const int bpp = channels;
  const size_t n = cur.size() - 1;
  uint8_t* x = cur.data() + 1;
  const uint8_t* p = prev.data() + 1;
  switch (cur[0]) {
    case 0:
      break;
    case 1:
      // Starts at bpp because the first pixel has no left neighbour, which counts as zero. Going
      // forward matters: x[i - bpp] must already be unfiltered.
      for (size_t i = bpp; i < n; ++i) x[i] = (uint8_t)(x[i] + x[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) x[i] = (uint8_t)(x[i] + p[i]);
      break;
    case 3:
      for (size_t i = 0; i < n; ++i)
        x[i] = (uint8_t)(x[i] + (((i >= (size_t)bpp ? x[i - bpp] : 0) + p[i]) >> 1));
      break;
    case 4:
      for (size_t i = 0; i < n; ++i)
        x[i] = (uint8_t)(x[i] + (i >= (size_t)bpp ? paeth(x[i - bpp], p[i], p[i - bpp])
                                                  : paeth(0, p[i], 0)));
      break;
    default:
      return fail("unknown row filter");
  }
  switch (channels) {
    case 4:
      std::memcpy(rgba, x, n);
      break;
    case 3:
      for (int i = 0; i < w; ++i) {
        rgba[i * 4] = x[i * 3], rgba[i * 4 + 1] = x[i * 3 + 1], rgba[i * 4 + 2] = x[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
      }
      break;
    case 2:
      for (int i = 0; i < w; ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = x[i * 2];
        rgba[i * 4 + 3] = x[i * 2 + 1];
      }
      break;
    default:
      for (int i = 0; i < w; ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = x[i];
        rgba[i * 4 + 3] = 255;
      }
  }
  // The unfiltered row becomes the row above for the next call, and the old one is reused as the
  // inflate target.
  cur.swap(prev);
  ++row;
  return true;
}

}  // namespace engine

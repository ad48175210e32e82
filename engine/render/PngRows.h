#pragma once
// A PNG read a row at a time, as RGBA8, so that a large picture can be decoded into a few rows
// of memory and uploaded band by band. Streams what the asset build writes: 8 bits a channel,
// grey, grey and alpha, RGB or RGBA, not interlaced, no transparent colour key. Anything else
// open() refuses, and the whole-image decoder reads it (or says what is wrong with it).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PngRows {
 public:
  PngRows() = default;
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;
  ~PngRows();

  // Reads the header and the chunks before the pixels; false when these bytes are not a PNG
  // this reader streams. The bytes must outlive the reader.
  bool open(const std::string& bytes);
  int width() const { return w; }
  int height() const { return h; }
  // The next row, top to bottom, as w RGBA8 pixels (straight alpha). False with the reason in
  // error when the data is damaged or ends early; no row after that.
  bool next(uint8_t* rgba);
  const std::string& getError() const { return error; }

 private:
  bool fail(const char* why);
  // Feeds the inflater the next IDAT chunk; false when there is none.
  bool feed();
  const std::string* src = nullptr;
  size_t at = 0;  // the next chunk
  int w = 0, h = 0, channels = 0, row = 0;
  bool inflating = false, broken = false;
  z_stream z{};
  std::vector<uint8_t> cur, prev;  // filtered rows, each with its filter byte
  std::string error;
};

}  // namespace engine

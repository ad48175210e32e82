// Pictures: the input is read a row at a time (PngRows) and decoded whole (Image::decodeTo), as
// the texture cache does with every picture and sheet it loads.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/PngRows.h"

using namespace engine;

namespace {
// Headers may claim any size: the reader is asked for as many rows as fit this budget.
constexpr size_t kMaxPixels = 4u << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  PngRows rows;
  if (rows.open(bytes) && (size_t)rows.width() * 4 <= kMaxPixels) {
    std::vector<uint8_t> line((size_t)rows.width() * 4);
    const int most = (int)(kMaxPixels / (size_t)rows.width());
    for (int y = 0; y < rows.height() && y < most; ++y)
      if (!rows.next(line.data())) break;
  }
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  std::string error;
  Image::decodeTo(
      bytes,
      [&px](int pw, int ph) -> uint8_t* {
        if ((size_t)pw * ph > kMaxPixels) return nullptr;
        px.resize((size_t)pw * ph * 4);
        return px.data();
      },
      Image::Rows::BottomUp, w, h, error);
  return 0;
}

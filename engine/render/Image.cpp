/*
 * Decodes PNG and JPEG bytes to RGBA8 and writes pixels back to either format. decodeTo does the
 * decoding: it first tries the row streamer, then falls back to stb's whole-image decoder, and in
 * both cases writes into memory the caller's alloc provides. decode wraps it with a vector and
 * logs the failure that decodeTo only reports.
 */
#include "engine/render/Image.h"

#include "engine/base/LoadCounters.h"

// The single home of the stb implementations; their own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
// Pictures are PNG or JPEG; the decoder's other formats stay out of reach of a damaged file.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/PngRows.h"

namespace engine {

bool Image::readFile(const std::string& name, std::string& bytes) {
  return FileSystem::instance().readBytes(name, bytes);
}

namespace {
bool isPng(const std::string& bytes) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), sig, 8) == 0;
}
}  // namespace

// The signature is tested first because stb's info call would accept a JPEG too.
bool Image::pngSize(const std::string& bytes, int& w, int& h) {
  int comp = 0;
  return isPng(bytes) &&
         stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                               (int)bytes.size(), &w, &h, &comp) != 0 &&
         w > 0 && h > 0;
}

bool Image::decodeTo(const std::string& bytes, const std::function<uint8_t*(int, int)>& alloc,
                     Rows rows, int& w, int& h, std::string& error) {
  w = h = 0;
  int comp = 0;
  LoadCounters::count(LoadCounters::Kind::ImageDecode, std::string());
  // What the asset build writes streams straight into place, with no buffer of the decoder's.
  PngRows png;
  // open() returning false is no error here: it only means the bytes are not in the streamed
  // subset, and stb gets its turn below.
  if (png.open(bytes)) {
    uint8_t* out = alloc(png.width(), png.height());
    if (!out) {
      error = "no room for the pixels";
      return false;
    }
    // Set only once alloc has agreed, so a refusal on this path leaves the size at 0 x 0.
    w = png.width();
    h = png.height();
    const size_t row = (size_t)w * 4;
    // Rows arrive top to bottom whatever the target order. For BottomUp with h = 3, row 0 lands at
    // index 2, row 1 at 1 and row 2 at 0. A failure midway leaves the buffer partly written, so
    // its contents count only when the result is true.
    for (int y = 0; y < h; ++y)
      if (!png.next(out + (size_t)(rows == Rows::BottomUp ? h - 1 - y : y) * row)) {
        error = png.getError();
        w = h = 0;
        return false;
      }
    return true;
  }
  // The final 4 asks for RGBA whatever the file holds, so the copy below can rely on w * 4 bytes a
  // row; comp receives the file's own channel count and is not used.
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      (int)bytes.size(), &w, &h, &comp, 4);
  if (!px) {
    error = stbi_failure_reason();
    return false;
  }
  // Frees stb's pixels on every way out, including when alloc refuses.
  std::unique_ptr<stbi_uc, void (*)(void*)> held(px, stbi_image_free);
  uint8_t* out = alloc(w, h);
  if (!out) {
    error = "no room for the pixels";
    return false;
  }
  // Copied row by row into place, which turns the picture over when asked at no extra cost.
  const size_t row = (size_t)w * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(out + (size_t)(rows == Rows::BottomUp ? h - 1 - y : y) * row, px + (size_t)y * row,
                row);
  return true;
}

bool Image::decode(const std::string& bytes, const std::string& name, std::vector<uint8_t>& rgba,
                   int& w, int& h) {
  std::string error;
  // The vector is resized before the rows are decoded, so after a failure it may already have its
  // new size.
  auto alloc = [&rgba](int pw, int ph) {
    rgba.resize((size_t)pw * ph * 4);
    return rgba.data();
  };
  if (!decodeTo(bytes, alloc, Rows::TopDown, w, h, error)) {
    ELOG_ERROR("render", "cannot decode image %s: %s", name.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool Image::save(const std::string& path, const uint8_t* rgba, int w, int h) {
  auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  // The extension is compared in lower case, so "shot.PNG" works. The cast to unsigned char
  // matters because tolower is undefined for negative char values.
  for (auto& c : ext) c = (char)tolower((unsigned char)c);
  int ok = 0;
  if (ext == "png") {
    ok = stbi_write_png(path.c_str(), w, h, 4, rgba, w * 4);
  } else if (ext == "jpg" || ext == "jpeg") {
    // JPEG has no alpha: drop it.
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i)
      for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = rgba[i * 4 + k];
    ok = stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), 90);
  } else {
    ELOG_ERROR("render", "cannot save %s: use .png or .jpg", path.c_str());
    return false;
  }
  if (!ok) ELOG_ERROR("render", "cannot write image %s", path.c_str());
  return ok != 0;
}

// Row y goes to h - 1 - y, so flipping twice gives the input back. rgba must hold at least w * h *
// 4 bytes.
std::vector<uint8_t> Image::flipRows(const std::vector<uint8_t>& rgba, int w, int h) {
  std::vector<uint8_t> out(rgba.size());
  size_t row = (size_t)w * 4;
  for (int y = 0; y < h; ++y)
    std::copy(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
              out.begin() + (h - 1 - y) * row);
  return out;
}

}  // namespace engine

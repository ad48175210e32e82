#pragma once
// Image files: decoding to RGBA8 and writing PNG or JPEG.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Image {
 public:
  // Reads a file found through the file search; false when
  // missing, without logging (callers name what they wanted it for).
  static bool readFile(const std::string& name, std::string& bytes);
  // Decodes PNG/JPEG bytes to top-down RGBA8; false (logged with the name) on error.
  static bool decode(const std::string& bytes, const std::string& name, std::vector<uint8_t>& rgba,
                     int& w, int& h);
  // The order of decoded rows: as in the file, or bottom-up as GL takes them.
  enum class Rows { TopDown, BottomUp };
  // Decodes PNG/JPEG bytes to RGBA8 in a buffer that alloc gives for the size (from the
  // header; null refuses), rows in the given order. Logs nothing: false with the reason in
  // error. Safe to call from any thread.
  static bool decodeTo(const std::string& bytes, const std::function<uint8_t*(int w, int h)>& alloc,
                       Rows rows, int& w, int& h, std::string& error);
  // The size a PNG's header gives, without decoding; false for anything else or a bad header.
  static bool pngSize(const std::string& bytes, int& w, int& h);
  // Writes top-down RGBA8 rows as PNG or JPEG (by the extension); false (logged) on failure.
  static bool save(const std::string& path, const uint8_t* rgbaTopDown, int w, int h);
  // Bottom-up rows (as GL reads them) to top-down, or back.
  static std::vector<uint8_t> flipRows(const std::vector<uint8_t>& rgba, int w, int h);
};

}  // namespace engine

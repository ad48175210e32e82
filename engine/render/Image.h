#pragma once
// Image files: decoding to RGBA8 and writing PNG or JPEG.
#include <cstdint>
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
  // Writes top-down RGBA8 rows as PNG or JPEG (by the extension); false (logged) on failure.
  static bool save(const std::string& path, const uint8_t* rgbaTopDown, int w, int h);
  // Bottom-up rows (as GL reads them) to top-down, or back.
  static std::vector<uint8_t> flipRows(const std::vector<uint8_t>& rgba, int w, int h);
};

}  // namespace engine

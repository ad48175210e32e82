#include "engine/render/Image.h"

// The single home of the stb implementations; their own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

namespace engine {

bool Image::readFile(const std::string& name, std::string& bytes) {
  return FileSystem::instance().readBytes(name, bytes);
}

bool Image::decode(const std::string& bytes, const std::string& name, std::vector<uint8_t>& rgba,
                   int& w, int& h) {
  int comp = 0;
  unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            (int)bytes.size(), &w, &h, &comp, 4);
  if (!px) {
    ELOG_ERROR("render", "cannot decode image %s: %s", name.c_str(), stbi_failure_reason());
    return false;
  }
  rgba.assign(px, px + (size_t)w * h * 4);
  stbi_image_free(px);
  return true;
}

bool Image::save(const std::string& path, const uint8_t* rgba, int w, int h) {
  auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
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

std::vector<uint8_t> Image::flipRows(const std::vector<uint8_t>& rgba, int w, int h) {
  std::vector<uint8_t> out(rgba.size());
  size_t row = (size_t)w * 4;
  for (int y = 0; y < h; ++y)
    std::copy(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
              out.begin() + (h - 1 - y) * row);
  return out;
}

}  // namespace engine

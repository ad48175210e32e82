#pragma once
// A folder's "sheets.atlas": the sheets published there and where each picture sits on one
// (docs/assets.md). Tab-separated lines: "sheet", "picture" and "alone" rows; "#" comments.
// A trimmed picture keeps only the part of it that holds anything on its sheet: its row also
// says where that part lies in the whole picture and how large the whole is.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct SheetIndex {
  static constexpr const char* kFileName = "sheets.atlas";
  // No sheet side, or place on one, goes past this (the largest texture a phone takes).
  static constexpr int kMaxSide = 16384;

  struct SheetInfo {
    std::string file;
    bool common = false;
    int w = 0, h = 0;
    int whiteX = -1, whiteY = -1;
  };
  struct Placement {
    size_t sheet = 0;  // into sheets
    int x = 0, y = 0, w = 0, h = 0;
    // The part on the sheet, from the whole picture's top left, and the whole picture's size
    // (the part's own size when it is not trimmed).
    int left = 0, top = 0, fullW = 0, fullH = 0;
    bool trimmed() const { return left != 0 || top != 0 || fullW != w || fullH != h; }
  };
  std::vector<SheetInfo> sheets;
  std::map<std::string, Placement> pictures;

  // The index in `text`; a line it cannot use is logged with `path` and its number, and left
  // out: numbers out of range or not whole, a picture that does not lie on its sheet, a sheet
  // file not beside the index (an absolute path, or one through "..").
  static SheetIndex parse(const std::string& text, const std::string& path);
};

}  // namespace engine

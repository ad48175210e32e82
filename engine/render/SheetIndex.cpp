#include "engine/render/SheetIndex.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {
// A whole cell as a number in [lo, hi]; false for anything else (no digits, trailing text, out
// of range).
bool number(const std::string& cell, long lo, long hi, int& out) {
  if (cell.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(cell.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// A sheet lies beside its index: no folder above it, no absolute path.
bool besideIndex(const std::string& file) {
  if (file.empty() || file[0] == '/') return false;
  size_t i = 0;
  while (i <= file.size()) {
    size_t j = file.find('/', i);
    if (j == std::string::npos) j = file.size();
    if (file.compare(i, j - i, "..") == 0 && j - i == 2) return false;
    i = j + 1;
  }
  return true;
}
}  // namespace

SheetIndex SheetIndex::parse(const std::string& text, const std::string& path) {
  SheetIndex index;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  std::map<std::string, size_t> sheetByFile;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
    bool ok = false;
    if (cells[0] == "sheet" && cells.size() == 8) {
      SheetInfo s;
      s.file = cells[1];
      s.common = cells[3] == "1";
      ok = besideIndex(s.file) && number(cells[4], 1, kMaxSide, s.w) &&
           number(cells[5], 1, kMaxSide, s.h) && number(cells[6], -1, kMaxSide, s.whiteX) &&
           number(cells[7], -1, kMaxSide, s.whiteY);
      if (ok) {
        sheetByFile[s.file] = index.sheets.size();
        index.sheets.push_back(s);
      }
    } else if (cells[0] == "picture" && (cells.size() == 7 || cells.size() == 11)) {
      auto sheet = sheetByFile.find(cells[2]);
      Placement p;
      ok = sheet != sheetByFile.end() && number(cells[3], 0, kMaxSide, p.x) &&
           number(cells[4], 0, kMaxSide, p.y) && number(cells[5], 1, kMaxSide, p.w) &&
           number(cells[6], 1, kMaxSide, p.h);
      p.fullW = p.w;
      p.fullH = p.h;
      // Trimmed: the part lies inside the whole picture.
      if (ok && cells.size() == 11)
        ok = number(cells[7], 0, kMaxSide, p.left) && number(cells[8], 0, kMaxSide, p.top) &&
             number(cells[9], 1, kMaxSide, p.fullW) && number(cells[10], 1, kMaxSide, p.fullH) &&
             int64_t(p.left) + p.w <= p.fullW && int64_t(p.top) + p.h <= p.fullH;
      // On its sheet (in a wide type: each side is at most kMaxSide).
      if (ok) {
        const SheetInfo& on = index.sheets[sheet->second];
        ok = int64_t(p.x) + p.w <= on.w && int64_t(p.y) + p.h <= on.h;
      }
      if (ok) {
        p.sheet = sheet->second;
        index.pictures[cells[1]] = p;
      }
    } else if (cells[0] == "alone" && cells.size() == 2) {
      ok = true;
    }
    if (!ok) ELOG_WARN("render", "%s:%d: bad line ignored", path.c_str(), n);
  }
  return index;
}

}  // namespace engine

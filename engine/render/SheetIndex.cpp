#include "engine/render/SheetIndex.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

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
      SheetInfo s{cells[1],
                  cells[3] == "1",
                  std::atoi(cells[4].c_str()),
                  std::atoi(cells[5].c_str()),
                  std::atoi(cells[6].c_str()),
                  std::atoi(cells[7].c_str())};
      ok = s.w > 0 && s.h > 0;
      if (ok) {
        sheetByFile[s.file] = index.sheets.size();
        index.sheets.push_back(s);
      }
    } else if (cells[0] == "picture" && cells.size() == 7) {
      auto sheet = sheetByFile.find(cells[2]);
      Placement p;
      p.x = std::atoi(cells[3].c_str());
      p.y = std::atoi(cells[4].c_str());
      p.w = std::atoi(cells[5].c_str());
      p.h = std::atoi(cells[6].c_str());
      ok = sheet != sheetByFile.end() && p.w > 0 && p.h > 0;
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

#include "DodgeRings/DodgeRingsPatternText.h"

#include "engine/base/Log.h"

using namespace engine;

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

std::vector<Vec2> DodgeRingsPatternText::points(const std::string& text) {
  std::vector<Vec2> result;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(start, end - start);
    Vec2 p;
    if (parsePoint(piece, p)) {
      result.push_back(p);
    } else if (!blank(piece)) {
      ELOG_WARN("dodgerings", "ps.plist: \"%s\" is not a point in pattern \"%s\"", piece.c_str(),
                text.c_str());
    }
    start = end + 1;
  }
  return result;
}

Vec2 DodgeRingsPatternText::nodePosition(const Vec2& boxPoint) {
  return Vec2(2 * boxPoint.x, 640 - 2 * boxPoint.y);
}

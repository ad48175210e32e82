/*
 * Averages the frame rate over short intervals and paints it, with a draw-call count, as two lines
 * of block letters. frame collects time and frames until an interval is full, text formats the
 * latest average, and draw splits that text at its newline and turns each lit glyph cell into a
 * solid quad. The format in text, the set of characters in glyph and the two-line layout in draw
 * depend on each other, so change them together.
 */
#include "engine/render/StatsDisplay.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

// 3x5 glyphs, one row a string from the top; '#' is lit.
const char* glyph(char ch) {
  switch (ch) {
    case '0':
      return "####.##.##.####";
    case '1':
      return ".#.##..#..#.###";
    case '2':
      return "###..#####..###";
    case '3':
      return "###..####..####";
    case '4':
      return "#.##.####..#..#";
    case '5':
      return "####..###..####";
    case '6':
      return "####..####.####";
    case '7':
      return "###..#..#..#..#";
    case '8':
      return "####.#####.####";
    case '9':
      return "####.####..####";
    case '.':
      return "............#..";
    case 'F':
      return "####..##.#..#..";
    case 'P':
      return "####.#####..#..";
    case 'S':
      return "####..###..####";
    case 'D':
      return "##.#.##.##.###.";
    case 'C':
      return "####..#..#..###";
    // The space in both lines ends up here: it takes its width and lights nothing.
    default:
      return "...............";
  }
}

}  // namespace

void StatsDisplay::frame(float dt) {
  accumulated += dt;
  ++frames;
  if (accumulated >= 0.5f) {
    // Divides by the time really gathered, not by 0.5: eight frames of 0.0625 s give 16, and one
    // frame of 2 s gives 0.5.
    fps = frames / accumulated;
    frames = 0;
    accumulated = 0;
  }
}

std::string StatsDisplay::text(unsigned drawCalls) const {
  char buf[64];
  snprintf(buf, sizeof buf, "%.1f FPS\n%u DC", fps, drawCalls);
  return buf;
}

void StatsDisplay::draw(Renderer* r, unsigned drawCalls) {
  shown = drawCalls;
  const Rect& world = r->getWorldRect();
  const float cell = 2;  // points per glyph pixel
  std::string t = text(drawCalls);
  std::string lines[2];
  size_t nl = t.find('\n');
  lines[0] = t.substr(0, nl);
  lines[1] = t.substr(nl + 1);
  float x0 = world.origin.x + 4, y0 = world.origin.y + 4;
  float width = 0;
  for (auto& l : lines) width = std::max(width, l.size() * 4 * cell);
  r->drawSolidRect(Rect(x0 - 2, y0 - 2, width + 4, 2 * 6 * cell + 4), AffineTransform::IDENTITY,
                   Color4B(0, 0, 0, 160));
  for (int li = 0; li < 2; ++li) {
    // y grows upwards, so the first line sits 12 points above the second, and glyph row 0 gets the
    // largest offset, 8 points.
    float baseY = y0 + (1 - li) * 6 * cell;
    for (size_t i = 0; i < lines[li].size(); ++i) {
      const char* g = glyph(lines[li][i]);
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (g[row * 3 + col] == '#')
            r->drawSolidRect(Rect(x0 + (i * 4 + col) * cell, baseY + (4 - row) * cell, cell, cell),
                             AffineTransform::IDENTITY, Color4B(255, 255, 255, 255));
    }
  }
}

}  // namespace engine

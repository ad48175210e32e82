// Packs the pictures of one publish folder into sheets (docs/assets.md, "Sheets").
//
//   atlas_pack DIR INDEX [--group NAME [--common] [--on-sheet|--trim|--alone] PICTURE...]...
//
// PICTURE names are relative to DIR ("other/panel.png"). Each group gets sheets of its own, at
// most 2048 x 2048, named "sheet-<group>-<n>.png" in DIR. A picture wider or taller than 1024
// pixels stays alone, unless --on-sheet comes before its name (one drawn between a game's other
// pictures, so that a texture of its own would split their draws). Every packed picture is
// edge-extruded by 2 pixels and kept 2 more pixels from its neighbours, so linear filtering never
// reads another picture. Sheet pixels are stored premultiplied, so the engine uploads them as they
// decode. --trim before a picture's name keeps only the part of it that holds anything (its
// pixels with any alpha, and one clear pixel around them, so that filtering at the part's edge
// reads what it read in the whole picture): for pictures drawn only by sprites, which draw just
// that part, with much clear space around it. --alone before a picture's name leaves it off the
// sheets whatever its size (a shared picture few games draw, packed on their own sheets instead,
// where it is published for them too). INDEX lists sheets (with the middle of a white patch
// on each, -1 -1 when there was no room), the rectangle of each packed picture and the pictures
// left alone.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#pragma GCC diagnostic pop

namespace {

const int kMaxSide = 2048;
const int kAloneSide = 1024;
const int kExtrude = 2;
const int kPadding = 2;
const int kWhiteSide = 4;

struct Picture {
  std::string name;
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;  // premultiplied, top-down
  int sheet = -1, x = 0, y = 0;
  // Trimmed: the part kept is w x h at left, top of the whole fullW x fullH picture.
  int left = 0, top = 0, fullW = 0, fullH = 0;
};

struct Group {
  std::string name;
  bool common = false;
  std::vector<std::string> files;
  std::vector<std::string> onSheet;  // large ones packed all the same
  std::vector<std::string> trim;     // only their part that holds anything
  std::vector<std::string> alone;    // left off the sheets whatever their size
};

struct Sheet {
  std::string file, group;
  bool common = false;
  int w = 0, h = 0;
  int whiteX = -1, whiteY = -1;  // the middle of its white patch
};

bool load(const std::string& dir, Picture& p) {
  std::string path = dir + "/" + p.name;
  int comp = 0;
  unsigned char* px = stbi_load(path.c_str(), &p.w, &p.h, &comp, 4);
  if (!px) {
    std::fprintf(stderr, "error: %s: cannot decode: %s\n", path.c_str(), stbi_failure_reason());
    return false;
  }
  p.rgba.assign(px, px + (size_t)p.w * p.h * 4);
  stbi_image_free(px);
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    unsigned a = p.rgba[i + 3];
    for (int k = 0; k < 3; ++k) p.rgba[i + k] = (unsigned char)((p.rgba[i + k] * a + 127) / 255);
  }
  p.fullW = p.w;
  p.fullH = p.h;
  return true;
}

// Keeps the part of the picture that holds anything, with one clear pixel around it.
void trim(Picture& p) {
  int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.rgba[((size_t)y * p.w + x) * 4 + 3]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return;  // all clear: kept whole
  x0 = std::max(0, (x0 - 1) / 8 * 8), y0 = std::max(0, (y0 - 1) / 8 * 8);
  x1 = std::min(p.w - 1, (x1 + 1) / 8 * 8 + 7), y1 = std::min(p.h - 1, (y1 + 1) / 8 * 8 + 7);
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  std::vector<unsigned char> part((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(&part[(size_t)y * w * 4], &p.rgba[((size_t)(y0 + y) * p.w + x0) * 4],
                (size_t)w * 4);
  p.rgba.swap(part);
  p.left = x0;
  p.top = y0;
  p.w = w;
  p.h = h;
}

// Packs what it can of todo into one sheet no larger than it needs; returns the packed ones.
// Of the widths (in steps of 16) and packing rules that hold all of it, the one that leaves the
// smallest sheet wins; when none holds all, as much as a 2048 x 2048 sheet holds.
std::vector<Picture*> packOne(std::vector<Picture*>& todo, int& sheetW, int& sheetH) {
  const int margin = 2 * kExtrude + kPadding;
  std::vector<stbrp_rect> rects(todo.size()), best;
  std::vector<stbrp_node> nodes(kMaxSide);
  auto pack = [&](int w, int h, int heuristic) {
    for (size_t i = 0; i < todo.size(); ++i) {
      rects[i] = stbrp_rect{};
      rects[i].id = (int)i;
      rects[i].w = todo[i]->w + margin;
      rects[i].h = todo[i]->h + margin;
    }
    stbrp_context ctx;
    stbrp_init_target(&ctx, w, h, nodes.data(), (int)nodes.size());
    stbrp_setup_heuristic(&ctx, heuristic);
    return stbrp_pack_rects(&ctx, rects.data(), (int)rects.size()) != 0;
  };
  auto extent = [](const std::vector<stbrp_rect>& packed, int& w, int& h) {
    w = h = 0;
    for (const stbrp_rect& r : packed)
      if (r.was_packed) {
        w = std::max(w, r.x + r.w - kPadding);
        h = std::max(h, r.y + r.h - kPadding);
      }
  };
  int64_t bestArea = -1;
  for (int heuristic :
       {STBRP_HEURISTIC_Skyline_BL_sortHeight, STBRP_HEURISTIC_Skyline_BF_sortHeight})
    for (int w = 128; w <= kMaxSide; w += 16) {
      if (!pack(w, kMaxSide, heuristic)) continue;
      int uw = 0, uh = 0;
      extent(rects, uw, uh);
      if (bestArea < 0 || (int64_t)uw * uh < bestArea) {
        bestArea = (int64_t)uw * uh;
        best = rects;
      }
    }
  if (bestArea < 0) {
    pack(kMaxSide, kMaxSide, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    best = rects;
  }
  std::vector<Picture*> packed, rest;
  extent(best, sheetW, sheetH);
  for (const stbrp_rect& r : best) {
    Picture* p = todo[r.id];
    if (!r.was_packed) {
      rest.push_back(p);
      continue;
    }
    p->x = r.x + kExtrude;
    p->y = r.y + kExtrude;
    packed.push_back(p);
  }
  todo = rest;
  return packed;
}

void blit(std::vector<unsigned char>& sheet, int sheetW, const Picture& p) {
  for (int y = -kExtrude; y < p.h + kExtrude; ++y) {
    int sy = std::clamp(y, 0, p.h - 1);
    for (int x = -kExtrude; x < p.w + kExtrude; ++x) {
      int sx = std::clamp(x, 0, p.w - 1);
      const unsigned char* from = &p.rgba[((size_t)sy * p.w + sx) * 4];
      unsigned char* to = &sheet[((size_t)(p.y + y) * sheetW + (p.x + x)) * 4];
      std::memcpy(to, from, 4);
    }
  }
}

bool writeAtomically(const std::string& out, const std::string& text) {
  std::string tmp = out + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(tmp.c_str(), out.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: atlas_pack DIR INDEX [--group NAME [--common] [--on-sheet|--trim|--alone] "
                 "PICTURE...]...\n");
    return 2;
  }
  std::string dir = argv[1], index = argv[2];
  std::vector<Group> groups;
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--group" && i + 1 < argc) {
      groups.push_back({argv[++i], false, {}, {}, {}, {}});
    } else if (a == "--common" && !groups.empty()) {
      groups.back().common = true;
    } else if (a == "--on-sheet" && !groups.empty() && i + 1 < argc) {
      groups.back().files.push_back(argv[++i]);
      groups.back().onSheet.push_back(groups.back().files.back());
    } else if (a == "--alone" && !groups.empty() && i + 1 < argc) {
      groups.back().files.push_back(argv[++i]);
      groups.back().alone.push_back(groups.back().files.back());
    } else if (a == "--trim" && !groups.empty() && i + 1 < argc) {
      groups.back().files.push_back(argv[++i]);
      groups.back().trim.push_back(groups.back().files.back());
    } else if (!groups.empty()) {
      groups.back().files.push_back(a);
    } else {
      std::fprintf(stderr, "error: %s before any --group\n", a.c_str());
      return 2;
    }
  }

  std::string text =
      "# Sheets of this folder (pixels premultiplied), tab separated:\n"
      "# sheet FILE GROUP COMMON W H WHITEX WHITEY | picture NAME SHEET X Y W H [LEFT TOP FULLW "
      "FULLH] | alone NAME\n";
  std::vector<Sheet> sheets;
  std::vector<std::string> alone;
  std::vector<Picture> all;
  for (const Group& g : groups) {
    std::vector<Picture> pictures(g.files.size());
    for (size_t i = 0; i < g.files.size(); ++i) {
      pictures[i].name = g.files[i];
      if (!load(dir, pictures[i])) return 1;
      if (std::find(g.trim.begin(), g.trim.end(), g.files[i]) != g.trim.end()) trim(pictures[i]);
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return a.name < b.name; });
    int numbered = 0;
    std::vector<Picture*> todo;
    for (Picture& p : pictures) {
      const bool onSheet = std::find(g.onSheet.begin(), g.onSheet.end(), p.name) != g.onSheet.end();
      const bool kept = std::find(g.alone.begin(), g.alone.end(), p.name) != g.alone.end();
      if (kept || ((p.w > kAloneSide || p.h > kAloneSide) && !onSheet))
        alone.push_back(p.name);
      else
        todo.push_back(&p);
    }
    while (!todo.empty()) {
      // Every sheet carries a small white patch, so that solid colours can be drawn from it
      // in the same batch as its pictures.
      Picture white;
      white.w = white.h = kWhiteSide;
      white.rgba.assign((size_t)kWhiteSide * kWhiteSide * 4, 255);
      todo.insert(todo.begin(), &white);
      int w = 0, h = 0;
      std::vector<Picture*> packed = packOne(todo, w, h);
      todo.erase(std::remove(todo.begin(), todo.end(), &white), todo.end());
      if (packed.empty()) {
        std::fprintf(stderr, "error: %s: %s does not fit a sheet\n", dir.c_str(),
                     todo.front()->name.c_str());
        return 1;
      }
      Sheet s;
      s.file = "sheet-" + g.name + "-" + std::to_string(numbered++) + ".png";
      s.group = g.name;
      s.common = g.common;
      s.w = w;
      s.h = h;
      std::vector<unsigned char> px((size_t)w * h * 4, 0);
      for (Picture* p : packed) {
        p->sheet = (int)sheets.size();
        blit(px, w, *p);
      }
      if (white.sheet >= 0) {
        s.whiteX = white.x + kWhiteSide / 2;
        s.whiteY = white.y + kWhiteSide / 2;
      }
      std::string out = dir + "/" + s.file, tmp = out + ".tmp.png";
      if (!stbi_write_png(tmp.c_str(), w, h, 4, px.data(), w * 4) ||
          std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "error: cannot write %s\n", out.c_str());
        return 1;
      }
      sheets.push_back(s);
    }
    for (Picture& p : pictures) {
      p.rgba.clear();
      p.rgba.shrink_to_fit();
      if (p.sheet >= 0) all.push_back(p);
    }
  }
  for (const Sheet& s : sheets)
    text += "sheet\t" + s.file + "\t" + s.group + "\t" + (s.common ? "1" : "0") + "\t" +
            std::to_string(s.w) + "\t" + std::to_string(s.h) + "\t" + std::to_string(s.whiteX) +
            "\t" + std::to_string(s.whiteY) + "\n";
  for (const Picture& p : all) {
    text += "picture\t" + p.name + "\t" + sheets[p.sheet].file + "\t" + std::to_string(p.x) + "\t" +
            std::to_string(p.y) + "\t" + std::to_string(p.w) + "\t" + std::to_string(p.h);
    if (p.left != 0 || p.top != 0 || p.w != p.fullW || p.h != p.fullH)
      text += "\t" + std::to_string(p.left) + "\t" + std::to_string(p.top) + "\t" +
              std::to_string(p.fullW) + "\t" + std::to_string(p.fullH);
    text += "\n";
  }
  for (const std::string& a : alone) text += "alone\t" + a + "\n";
  if (!writeAtomically(index, text)) {
    std::fprintf(stderr, "error: cannot write %s\n", index.c_str());
    return 1;
  }
  return 0;
}

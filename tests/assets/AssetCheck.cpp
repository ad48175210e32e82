/*
 * Reads a game's asset files with the engine's own readers or with FreeType and returns what goes
 * wrong as lines of text. checkTable drives most of it: it parses a table of names and
 * requirements, points the engine's shared FileSystem at one game's folders, resolves each name
 * and passes the file to checkFile, checkSheetPicture and the scene walk. In that walk readScene
 * and collectNode call each other to follow included files, and gather what they meet in one
 * SceneFacts. The log sink and the search paths are global state that some functions swap and then
 * put back, so calls should not run in parallel.
 */
#include "AssetCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "engine/audio/openal/Mp3Decoder.h"
#include "engine/base/Log.h"
#include "engine/draw/ParticleSystem.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"
#include "engine/scenefile/SceneDocument.h"

namespace assetcheck {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can give for non-ASCII bytes.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Gives the extension with its dot in lower case, so "A.PNG" yields ".png". A dot in a folder name
// does not count: in "v1.2/readme" the last dot lies before the last slash, and the result is
// empty.
std::string extensionOf(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t slash = name.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return lower(name.substr(dot));
}

// An empty file is a success with an empty string, so callers that mind emptiness must test for
// it. Binary mode keeps the bytes as they are, which the picture and sound decoders need.
bool readAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Carriage returns count as blanks, so a table with CRLF line ends parses like one with plain LF.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// What a scene file's tree holds, including the trees of the files it includes.
struct SceneFacts {
  std::set<std::string> kinds;                // kinds and class names, lower case
  // Nodes that share a tag pool their names in one set, so a "node" requirement holds when at
  // least one of them has the kind.
  std::map<int, std::set<std::string>> tags;  // tag -> kinds/classes of the nodes with it
  std::set<std::string> timelines;
};

// Searches with the game's paths (set on the FileSystem by the caller).
std::string resolve(const std::string& name) {
  return engine::FileSystem::instance().fullPathFor(name);
}

// Declared ahead because readScene and collectNode call each other whenever a file includes
// another.
void collectNode(const engine::NodeDesc& node, const std::string& file, SceneFacts& facts,
                 std::vector<std::string>& problems, std::set<std::string>& open);

// Reads a scene file with the scene-file reader's own parser (no GL needed), then what it
// holds, following included files.
bool readScene(const std::string& path, SceneFacts& facts, std::vector<std::string>& problems,
               std::set<std::string>& open) {
  // open holds the chain of files being read right now, not every file seen. A file that includes
  // itself, directly or through others, stops here, while two siblings may include the same part,
  // because a path is erased once its tree is done.
  if (open.count(path)) {
    problems.push_back(path + ": includes itself");
    return false;
  }
  std::string text;
  if (!readAll(path, text)) {
    problems.push_back(path + ": cannot be read");
    return false;
  }
  std::string error;
  std::unique_ptr<engine::SceneDocument> doc = engine::SceneDocument::parse(text, error);
  if (!doc) {
    problems.push_back(path + ": " + error);
    return false;
  }
  // Timelines of an included file land in the same set, so a requirement on the outer file may
  // name one from the inner file.
  for (const engine::Timeline& t : doc->timelines) facts.timelines.insert(t.name);
  open.insert(path);
  // Failures in included files are only added to problems. The outer file still returns true, and
  // its facts then lack that part.
  collectNode(*doc->root, path, facts, problems, open);
  open.erase(path);
  return true;
}

void collectNode(const engine::NodeDesc& node, const std::string& file, SceneFacts& facts,
                 std::vector<std::string>& problems, std::set<std::string>& open) {
  // A node counts under its kind and under its class name, so a label with class ScoreBoard meets
  // both "kind label" and "kind ScoreBoard".
  std::set<std::string> what = {lower(engine::nodeKindName(node.kind))};
  if (!node.className.empty()) what.insert(lower(node.className));
  facts.kinds.insert(what.begin(), what.end());
  if (node.tag) facts.tags[*node.tag].insert(what.begin(), what.end());
  if (node.kind == engine::NodeKind::File) {
    std::string other = node.file.value_or("");
    // An include without a name is not looked up, and is reported like a name that resolves to
    // nothing.
    std::string path = other.empty() ? "" : resolve(other);
    if (path.empty())
      problems.push_back(file + ": " + node.path + ": included file not found: " + other);
    else
      readScene(path, facts, problems, open);
  }
  for (const auto& child : node.children) collectNode(*child, file, facts, problems, open);
}

struct Entry {
  int line = 0;
  std::string name;
  std::vector<std::pair<int, std::string>> requirements;  // line, text
};

// Decodes as the engine does, quietly; false when it does not.
bool decodeQuietly(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
  // The file is read before the sink is swapped, so the early return cannot leave the log
  // silenced.
  std::string bytes;
  if (!readAll(path, bytes)) return false;
  engine::LogSink previous =
      engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
  bool ok = engine::Image::decode(bytes, path, rgba, w, h);
  engine::setLogSink(previous);
  return ok;
}

}  // namespace

// The order decides which copy of a name wins. For "circle" and the publish folder "/p" it is
// /p/circle, /p/prism, /p, so that game falls back on prism's files before the common ones.
std::vector<std::string> searchPathsFor(const std::string& game, const std::string& publishDir) {
  static const std::set<std::string> others = {"prism",   "tuber",    "circle",   "nebula",
                                               "corsair", "endure",   "pinpoint", "dodgerings",
                                               "hoops",   "tightrope"};
  if (game == "hover") return {publishDir};
  if (!others.count(game)) return {};
  if (game == "circle" || game == "nebula")
    return {publishDir + "/" + game, publishDir + "/prism", publishDir};
  return {publishDir + "/" + game, publishDir};
}

std::u32string missingGlyphs(const std::string& path, const std::u32string& chars) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return chars;
  // Every character counts as missing until the font has opened, so a font that cannot be read
  // does not look complete. The order and repeats of chars are kept.
  std::u32string missing = chars;
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
    missing.clear();
    for (char32_t c : chars)
      if (FT_Get_Char_Index(face, c) == 0) missing += c;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return missing;
}

// Decodes the whole picture, not just its header, so true also means that its pixels came out.
bool pngSize(const std::string& path, int& w, int& h) {
  std::string bytes;
  if (!readAll(path, bytes)) return false;
  std::vector<uint8_t> rgba;
  engine::LogSink previous =
      engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
  bool ok = engine::Image::decode(bytes, path, rgba, w, h);
  engine::setLogSink(previous);
  return ok && w > 0 && h > 0;
}

// Takes width and height from the first svg tag when both are plain numbers, with or without px,
// and otherwise the last two numbers of the viewBox: "0 0 40 30" gives 40 by 30. When it returns
// false, w may already have been changed.
bool svgSize(const std::string& path, double& w, double& h) {
  std::string text;
  if (!readAll(path, text)) return false;
  std::smatch tag;
  if (!std::regex_search(text, tag, std::regex("<svg\\b[^>]*>"))) return false;
  std::string head = tag.str();
  std::smatch m;
  std::regex num("\\s*([0-9]*\\.?[0-9]+)\\s*(px)?\\s*");
  auto attr = [&](const char* name, double& v) {
    std::smatch a;
    // The blank required before the name keeps "stroke-width" from matching "width".
    std::regex re(std::string("\\s") + name + "\\s*=\\s*\"([^\"]*)\"");
    if (!std::regex_search(head, a, re)) return false;
    std::string value = a[1].str();
    std::smatch n;
    // The whole value must match, so "4cm" or "50%" fails here and the size has to come from the
    // viewBox.
    if (!std::regex_match(value, n, num)) return false;
    v = std::stod(n[1].str());
    return true;
  };
  if (attr("width", w) && attr("height", h)) return true;
  std::smatch vb;
  if (std::regex_search(head, vb,
                        std::regex("viewBox\\s*=\\s*\"\\s*[-0-9.]+[\\s,]+[-0-9.]+[\\s,]+"
                                   "([0-9.]+)[\\s,]+([0-9.]+)\\s*\""))) {
    w = std::stod(vb[1].str());
    h = std::stod(vb[2].str());
    return true;
  }
  return false;
}

bool soundLevels(const std::string& path, SoundLevels& out) {
  struct {
    std::vector<int16_t> samples;
    int rate = 0, channels = 0;
  } pcm;
  std::string bytes, error;
  if (!engine::FileSystem::instance().readFile(path, bytes) ||
      !engine::Mp3Decoder::decodeAll(std::move(bytes), pcm.samples, pcm.rate, pcm.channels, error))
    return false;
  if (pcm.samples.empty() || pcm.channels <= 0 || pcm.rate <= 0) return false;
  const size_t ch = static_cast<size_t>(pcm.channels);
  const size_t frames = pcm.samples.size() / ch;
  // A frame is as loud as its loudest channel, with 1.0 for the 16-bit extreme of -32768. Widening
  // to int first lets std::abs take that value without overflow.
  auto level = [&](size_t f) {
    int m = 0;
    for (size_t c = 0; c < ch; ++c) m = std::max(m, std::abs(int(pcm.samples[f * ch + c])));
    return m / 32768.0;
  };
  // Zero has no logarithm, so digital silence gets a floor of -200 dB.
  auto db = [](double v) { return v > 0 ? 20 * std::log10(v) : -200.0; };
  // -60 dB is a factor of 0.001, so a sample counts as audible from a magnitude of 33: 33 / 32768
  // is 0.00101, while 32 / 32768 is 0.00098.
  const double audible = std::pow(10.0, -60 / 20.0);
  size_t first = frames, last = 0;
  double peak = 0;
  for (size_t f = 0; f < frames; ++f) {
    const double v = level(f);
    peak = std::max(peak, v);
    if (v > audible) {
      first = std::min(first, f);
      last = f;
    }
  }
  if (first > last) return false;  // silence
  double sum = 0;
  // The mean runs over the samples of all channels between the first and last audible frames, so
  // silence at either end does not pull the RMS down.
  for (size_t i = first * ch; i < (last + 1) * ch; ++i) {
    const double v = pcm.samples[i] / 32768.0;
    sum += v * v;
  }
  double end = 0;
  // At 44100 Hz this is 220 frames. A sound shorter than the tail is scanned from its start.
  const size_t tail = static_cast<size_t>(pcm.rate) * 5 / 1000;
  for (size_t f = frames > tail ? frames - tail : 0; f < frames; ++f) end = std::max(end, level(f));
  out.peakDb = db(peak);
  out.rmsDb = db(std::sqrt(sum / double((last + 1 - first) * ch)));
  out.endDb = db(end);
  return true;
}

// An extension without a branch, such as .json, only has to be readable and not empty. Scene files
// find their includes through the FileSystem's current search paths, so a caller must set those
// first.
std::vector<std::string> checkFile(const std::string& path) {
  std::vector<std::string> problems;
  std::string ext = extensionOf(path);
  std::string bytes;
  if (!readAll(path, bytes)) return {path + ": cannot be read"};
  if (bytes.empty()) return {path + ": empty file"};
  if (ext == ".png") {
    int w = 0, h = 0;
    if (!pngSize(path, w, h)) problems.push_back(path + ": does not decode as a PNG");
  } else if (ext == ".ccbi") {
    SceneFacts facts;
    std::set<std::string> open;
    readScene(path, facts, problems, open);
  } else if (ext == ".mp3") {
    // Accepts a file that opens with an ID3 tag or with an MPEG frame sync of eleven set bits: FF
    // FB passes, because FB & E0 is E0.
    bool id3 = bytes.compare(0, 3, "ID3") == 0;
    bool sync = bytes.size() > 1 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
    if (!id3 && !sync) {
      problems.push_back(path + ": not an mp3 stream");
    } else {
      // Decoded as the game's audio decodes it: a stream that the decoder refuses, or that
      // gives no samples, plays as silence in the game.
      std::vector<int16_t> samples;
      int rate = 0, channels = 0;
      std::string error;
      if (!engine::Mp3Decoder::decodeAll(bytes, samples, rate, channels, error))
        problems.push_back(path + ": the decoder refuses it: " + error);
    }
  } else if (ext == ".ttf" || ext == ".ttc" || ext == ".otf") {
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) return {path + ": FreeType does not start"};
    FT_Face face;
    // Face 0 is the first font of a .ttc collection; the others are not looked at.
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
      problems.push_back(path + ": FreeType cannot open it");
    } else {
      if (face->num_glyphs < 1) problems.push_back(path + ": a font without glyphs");
      FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
  } else if (ext == ".plist") {
    // Every line the reader logs becomes a problem. The sink refers to the local list, so it must
    // be put back before this function returns.
    engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel, const std::string&, const std::string& t) {
          problems.push_back(path + ": " + t);
        });
    engine::Value v = engine::FileSystem::readPlistData(bytes, path);
    engine::setLogSink(previous);
    // The general message is added only when the reader logged nothing, so one failure is not told
    // twice.
    if (v.isNull() && problems.empty()) problems.push_back(path + ": does not parse as a plist");
  }
  return problems;
}

// Walks the tab-separated index until a line settles the picture: an "alone" line with its name
// accepts it, and the first "picture" line with its name decides by the checks below. A sheet's
// line must come before the pictures that use it, since sheets are looked up during the walk.
// Lines with another first cell or number of cells are passed over.
std::vector<std::string> checkSheetPicture(const std::string& folder, const std::string& name) {
  std::string index = folder + "sheets.atlas";
  std::string text;
  if (!readAll(index, text)) return {};  // no sheets here: every picture is alone
  std::istringstream in(text);
  std::string line;
  std::map<std::string, std::pair<int, int>> sheets;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
    if (cells[0] == "sheet" && cells.size() == 8) {
      sheets[cells[1]] = {std::atoi(cells[4].c_str()), std::atoi(cells[5].c_str())};
    } else if (cells[0] == "alone" && cells.size() == 2) {
      if (cells[1] == name) return {};
    } else if (cells[0] == "picture" && (cells.size() == 7 || cells.size() == 11)) {
      if (cells[1] != name) continue;
      const std::string where = index + ":" + std::to_string(n) + ": ";
      auto sheet = sheets.find(cells[2]);
      if (sheet == sheets.end()) return {where + "sheet " + cells[2] + " is not listed"};
      std::vector<uint8_t> px, pic;
      int sw = 0, sh = 0, pw = 0, ph = 0;
      if (!decodeQuietly(folder + cells[2], px, sw, sh))
        return {where + "sheet " + cells[2] + " is missing or does not decode"};
      if (sw != sheet->second.first || sh != sheet->second.second)
        return {where + "sheet " + cells[2] + " is not the size its line gives"};
      if (!decodeQuietly(folder + name, pic, pw, ph)) return {};  // reported by checkFile
      int x = std::atoi(cells[3].c_str()), y = std::atoi(cells[4].c_str());
      int w = std::atoi(cells[5].c_str()), h = std::atoi(cells[6].c_str());
      // A trimmed picture: its part at left, top of the whole, which is fullW x fullH.
      int left = 0, top = 0, fullW = w, fullH = h;
      // The short form has no trim cells, so the rectangle stands for the whole picture. In the
      // long form a 60x40 part at 20,10 of a 100x80 picture covers columns 20 to 79 and rows 10 to
      // 49, and pixels outside it must have alpha 0.
      if (cells.size() == 11) {
        left = std::atoi(cells[7].c_str()), top = std::atoi(cells[8].c_str());
        fullW = std::atoi(cells[9].c_str()), fullH = std::atoi(cells[10].c_str());
      }
      if (fullW != pw || fullH != ph) return {where + "the rectangle is not the picture's size"};
      if (left < 0 || top < 0 || left + w > pw || top + h > ph)
        return {where + "the trimmed part does not lie in the picture"};
      // What is trimmed away holds nothing.
      for (int yy = 0; yy < ph; ++yy)
        for (int xx = 0; xx < pw; ++xx)
          if ((xx < left || xx >= left + w || yy < top || yy >= top + h) &&
              pic[((size_t)yy * pw + xx) * 4 + 3] != 0)
            return {where + engine::formatString(
                                "the trimmed part leaves out a pixel that shows (%d,%d)", xx, yy)};
      // The picture, premultiplied, with its edges repeated two pixels out.
      const int e = 2;
      // This also keeps the reads of px below within the sheet. A 6x6 picture at 3,3 takes pixels
      // 1 to 10 with its edges, which fits a 12x12 sheet.
      if (x < e || y < e || x + w + e > sw || y + h + e > sh)
        return {where + "the rectangle and its edges do not lie on the sheet"};
      for (int yy = -e; yy < h + e; ++yy) {
        for (int xx = -e; xx < w + e; ++xx) {
          // Clamping maps the two pixels beyond an edge to the edge pixel, and those past a corner
          // to the corner pixel.
          const uint8_t* a = &pic[((size_t)(top + std::clamp(yy, 0, h - 1)) * pw + left +
                                   std::clamp(xx, 0, w - 1)) *
                                  4];
          const uint8_t* b = &px[((size_t)(y + yy) * sw + (x + xx)) * 4];
          for (int k = 0; k < 4; ++k) {
            // Colour is multiplied by alpha and rounded in whole numbers, alpha is taken as it is:
            // 200 at alpha 128 gives (25600 + 127) / 255 = 100. The match is exact, so whatever
            // builds the sheets must round the same way.
            int want = k == 3 ? a[3] : (a[k] * a[3] + 127) / 255;
            if (b[k] != want)
              return {where + engine::formatString(
                                  "the sheet does not hold the picture at %d,%d (pixel %d,%d)", x,
                                  y, xx, yy)};
          }
        }
      }
      return {};
    }
  }
  return {index + ": " + name + " is neither on a sheet nor alone"};
}

// Parses the whole table first and then checks the entries in order, so parse problems lead the
// result. A fault does not end the run; the problems add up. An unknown game returns before any
// shared state changes.
std::vector<std::string> checkTable(const std::string& game, const std::string& tableText,
                                    const std::string& tableName, const std::string& publishDir) {
  std::vector<std::string> problems;
  std::vector<std::string> paths = searchPathsFor(game, publishDir);
  if (paths.empty()) return {tableName + ": " + game + " is not a game"};

  std::vector<Entry> entries;
  std::istringstream in(tableText);
  std::string raw;
  for (int n = 1; std::getline(in, raw); ++n) {
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Read from the raw line, since trimming removes the indentation that ties a requirement to
    // the name above it.
    bool indented = raw[0] == ' ' || raw[0] == '\t';
    if (!indented) {
      entries.push_back(Entry{n, line, {}});
    } else if (entries.empty()) {
      problems.push_back(
          engine::formatString("%s:%d: a requirement before any name", tableName.c_str(), n));
    } else {
      entries.back().requirements.emplace_back(n, line);
    }
  }

  engine::FileSystem& files = engine::FileSystem::instance();
  // The FileSystem is shared by the whole process, so its settings are saved here and put back
  // after the loop. A return added in between would leave this game's paths in force.
  std::vector<std::string> savedPaths = files.getSearchPaths();
  std::vector<std::string> savedOrder = files.getResolutionOrder();
  files.setSearchPaths(paths);
  files.setResolutionOrder({"resources-iphonehd"});

  // Checks one resolved file against the entry's requirements; name is what problems cite.
  auto checkEntry = [&](const Entry& e, const std::string& name, const std::string& path) {
    auto where = [&](int line) {
      return engine::formatString("%s:%d: %s: ", tableName.c_str(), line, name.c_str());
    };
    for (const std::string& p : checkFile(path)) problems.push_back(where(e.line) + p);
    // A picture loads from its sheet where its folder has them.
    if (extensionOf(name) == ".png" && path.size() > name.size())
      for (const std::string& p :
           checkSheetPicture(path.substr(0, path.size() - name.size()), name))
        problems.push_back(where(e.line) + p);
    if (e.requirements.empty()) return;
    if (extensionOf(e.name) == ".plist") {
      for (const auto& [line, text] : e.requirements) {
        if (text != "particles") {
          problems.push_back(where(line) + "a plist takes only \"particles\"");
          continue;
        }
        // Read as the particle system reads it: every line it logs is a fault of the file.
        std::string bytes;
        readAll(path, bytes);
        std::vector<std::string> logged;
        engine::LogSink previous =
            engine::setLogSink([&](engine::LogLevel, const std::string&, const std::string& t) {
              logged.push_back(t);
            });
        engine::Value v = engine::FileSystem::readPlistData(bytes, path);
        if (v.getType() == engine::Value::Type::Map)
          engine::ParticleSystem::configFromDictionary(v.asValueMap(), name);
        else
          logged.push_back("not a particle file: its root is not a dictionary");
        // Put back within each pass, because the sink refers to logged, which dies with the pass.
        engine::setLogSink(previous);
        for (const std::string& l : logged) problems.push_back(where(line) + l);
      }
      return;
    }
    if (extensionOf(e.name) != ".ccbi") {
      problems.push_back(where(e.requirements[0].first) +
                         "requirements only go under scene files and plists");
      return;
    }
    SceneFacts facts;
    std::vector<std::string> readProblems;
    std::set<std::string> open;
    if (!readScene(path, facts, readProblems, open)) return;  // reported by checkFile
    for (const auto& [line, text] : e.requirements) {
      std::istringstream words(text);
      std::string word;
      words >> word;
      std::string rest;
      // The rest of the line stays whole, so a timeline name may hold spaces, as in "timeline
      // Default Timeline".
      std::getline(words, rest);
      rest = trim(rest);
      if (word == "kind") {
        if (!facts.kinds.count(lower(rest)))
          problems.push_back(where(line) + "no node of kind " + rest);
      } else if (word == "tag" || word == "node") {
        // Reads "5 Sprite" as tag 5 and kind Sprite. For "tag" only the number counts; for "node"
        // the kind must also be among those found under that tag, whatever its letter case.
        std::istringstream r(rest);
        int tag;
        std::string kind;
        if (!(r >> tag)) {
          problems.push_back(where(line) + "\"" + word + "\" needs a tag number");
          continue;
        }
        r >> kind;
        auto it = facts.tags.find(tag);
        if (it == facts.tags.end()) {
          problems.push_back(where(line) + engine::formatString("no node tagged %d", tag));
        } else if (word == "node" && !it->second.count(lower(kind))) {
          problems.push_back(where(line) + engine::formatString("the node tagged %d is not a %s",
                                                                tag, kind.c_str()));
        }
      } else if (word == "timeline") {
        if (!facts.timelines.count(rest)) problems.push_back(where(line) + "no timeline " + rest);
      } else {
        problems.push_back(where(line) + "unknown requirement \"" + word +
                           "\" (kind, tag, node, timeline)");
      }
    }
  };

  for (const Entry& e : entries) {
    std::string path = files.fullPathFor(e.name);
    if (path.empty()) {
      problems.push_back(engine::formatString("%s:%d: %s: not found for %s", tableName.c_str(),
                                              e.line, e.name.c_str(), game.c_str()));
      continue;
    }
    checkEntry(e, e.name, path);
    // The Chinese twin the code may pick instead ("_cn" before the first '.') is bound the same
    // way, so where one is published it must read and hold the same.
    size_t dot = e.name.find('.');
    if (dot == std::string::npos) continue;
    // "word.png" gives "word_cn.png" and "a.b.png" gives "a_cn.b.png". The twin is resolved on its
    // own, so it may come from another search path than the plain file.
    std::string twin = e.name.substr(0, dot) + "_cn" + e.name.substr(dot);
    std::string twinPath = files.fullPathFor(twin);
    if (!twinPath.empty()) checkEntry(e, twin, twinPath);
  }
  files.setSearchPaths(savedPaths);
  files.setResolutionOrder(savedOrder);
  return problems;
}

}  // namespace assetcheck

/*
 * Tests the published assets against their sources, the asset tool on good and bad input, and the
 * asset check on a small publish tree. The first group lists sources with sourcesWith, maps each
 * to its published place with destOf and compares the two. The tool tests run the real command on
 * files in a TempDir and look at its exit status, messages and output. The last part runs
 * checkTable on fixture tables with known faults, then on the real game tables, with one test for
 * each.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetCheck.h"
#include "engine/base/Value.h"
#include "engine/files/FileSystem.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

const std::string Publish = ARCADE_PUBLISH_DIR;
const std::string Sources = ARCADE_ASSETS_SOURCE_DIR;

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

// A file that cannot be opened reads as an empty string, not as an error, so a test that relies on
// the content must check for that itself.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates the parent folders first. The stream is a temporary, so the file is closed when the call
// returns.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Where an area's sources are published.
fs::path destOf(const std::string& area) {
  // Shared files and hover's own go to the same folder. This matches searchPathsFor, where the
  // publish folder itself is hover's only search path.
  if (area == "shared" || area == "hover") return fs::path(Publish) / "resources-iphonehd";
  return fs::path(Publish) / area / "resources-iphonehd";
}

// area is the top folder a source lies in, rel its path below that folder and path the full one.
// For "prism/ui/a.svg" rel is "ui/a.svg", so destOf(area) / rel, with the extension changed where
// needed, is the published file.
struct Source {
  std::string area;
  fs::path rel;
  fs::path path;
};

// Matches the extension exactly, dot included. Files directly in the source root belong to no area
// and are not found. No match gives an empty list, over which a loop passes without testing
// anything, so several tests first assert that there are sources.
std::vector<Source> sourcesWith(const std::string& ext) {
  std::vector<Source> out;
  for (const auto& area : fs::directory_iterator(Sources)) {
    if (!area.is_directory()) continue;
    for (const auto& e : fs::recursive_directory_iterator(area.path()))
      if (e.is_regular_file() && e.path().extension() == ext)
        out.push_back(
            {area.path().filename().string(), fs::relative(e.path(), area.path()), e.path()});
  }
  return out;
}

// Rows of a tab-separated table, comments and blank lines skipped.
std::vector<std::vector<std::string>> tableRows(const fs::path& p) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(readFile(p));
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t") == std::string::npos ||
        line[line.find_first_not_of(" \t")] == '#')
      continue;
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream ls(line);
    while (std::getline(ls, cell, '\t')) cells.push_back(cell);
    // An empty last cell is lost, as std::getline yields nothing after a final tab. Rows therefore
    // differ in length, and only the first cell is certain to exist.
    rows.push_back(cells);
  }
  return rows;
}

// A table cell with its \n, \t and \\ escapes undone.
std::string unescaped(const std::string& cell) {
  std::string out;
  for (size_t i = 0; i < cell.size(); ++i) {
    // A backslash before n or t gives the control character, and before anything else that
    // character itself, so two backslashes give one. A single backslash at the very end stays.
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      char c = cell[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += cell[i];
    }
  }
  return out;
}

// Runs the asset tool; its exit code, with stderr in `err`.
int runTool(const std::vector<std::string>& args, std::string& err) {
  // The process id keeps test processes that run at the same time from sharing the file.
  fs::path errFile =
      fs::temp_directory_path() / ("asset-tool-" + std::to_string(getpid()) + ".err");
  std::string cmd = std::string("'") + ARCADE_PYTHON + "' '" + ARCADE_ASSET_TOOL + "'";
  // The quotes protect spaces in paths. An argument with a single quote of its own would end the
  // quoting early, so none may hold one.
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " 2>'" + errFile.string() + "'";
  // On POSIX std::system returns a wait status, in which exit code 1 shows up as 256, so callers
  // compare only with zero.
  int rc = std::system(cmd.c_str());
  err = readFile(errFile);
  fs::remove(errFile);
  return rc;
}

// Owns a new folder and removes it with its contents at the end of the scope. A copy would remove
// the same folder again, so don't pass it by value.
class TempDir {
 public:
  TempDir() {
    std::string t = (fs::temp_directory_path() / "assetcheck-XXXXXX").string();
    // mkdtemp writes the final name into the buffer it is given, so t has to be writable; path
    // takes its copy before t goes away.
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

}  // namespace

// ---- the published folder as a whole ----

TEST(Published, EveryPictureIsItsSvgAtTwoPixelsPerPoint) {
  auto svgs = sourcesWith(".svg");
  ASSERT_FALSE(svgs.empty());
  for (const Source& s : svgs) {
    double w = 0, h = 0;
    ASSERT_TRUE(assetcheck::svgSize(s.path.string(), w, h)) << s.path << ": no size";
    fs::path png = destOf(s.area) / fs::path(s.rel).replace_extension(".png");
    int pw = 0, ph = 0;
    ASSERT_TRUE(assetcheck::pngSize(png.string(), pw, ph)) << png << " missing or unreadable";
    // Sizes are rounded after doubling: 12.5 points must give 25 pixels, and 10.3 points give 21.
    EXPECT_EQ(pw, int(std::lround(2 * w))) << png;
    EXPECT_EQ(ph, int(std::lround(2 * h))) << png;
  }
}

// Every picture of every publish folder is on one of its sheets, premultiplied and extruded, or
// listed alone; packed rectangles (with their extruded edges) never overlap.
TEST(Published, EveryPictureIsOnASheetOrAlone) {
  // Grouped by folder and not by area, because shared and hover publish into one folder with one
  // index.
  std::map<fs::path, std::vector<std::string>> byFolder;
  for (const Source& s : sourcesWith(".svg"))
    byFolder[destOf(s.area)].push_back(fs::path(s.rel).replace_extension(".png").generic_string());
  ASSERT_FALSE(byFolder.empty());
  for (const auto& [folder, names] : byFolder) {
    std::string text = readFile(folder / "sheets.atlas");
    // checkSheetPicture has nothing to say about a folder without an index, so without this line
    // the loop below would prove nothing there.
    ASSERT_FALSE(text.empty()) << folder << ": no sheets.atlas";
    for (const std::string& name : names) {
      auto problems = assetcheck::checkSheetPicture(folder.string() + "/", name);
      EXPECT_TRUE(problems.empty()) << joined(problems);
    }
    std::map<std::string, std::vector<std::array<int, 4>>> rects;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::string kind, name, sheet;
      std::array<int, 4> r{};
      if (!(row >> kind) || kind != "picture") continue;
      row >> name >> sheet >> r[0] >> r[1] >> r[2] >> r[3];
      for (const auto& o : rects[sheet]) {
        // Both rectangles grow by their two edge pixels, so neighbours need four pixels between
        // them. One at x 3 that is 6 wide ends at 11 with its edge, so the next may start at 13,
        // where its own edge begins at 11.
        bool apart = r[0] + r[2] + 2 <= o[0] - 2 || o[0] + o[2] + 2 <= r[0] - 2 ||
                     r[1] + r[3] + 2 <= o[1] - 2 || o[1] + o[3] + 2 <= r[1] - 2;
        EXPECT_TRUE(apart) << folder << ": " << name << " overlaps another picture on " << sheet;
      }
      rects[sheet].push_back(r);
    }
  }
}

TEST(Published, EverySoundRecipeHasItsMp3) {
  auto sounds = sourcesWith(".sound");
  ASSERT_FALSE(sounds.empty());
  // Sources of both extensions, .sound and .beats, publish as .mp3, so one loop can check them
  // together.
  auto music = sourcesWith(".beats");
  ASSERT_FALSE(music.empty());
  sounds.insert(sounds.end(), music.begin(), music.end());
  for (const Source& s : sounds) {
    fs::path mp3 = destOf(s.area) / fs::path(s.rel).replace_extension(".mp3");
    ASSERT_TRUE(fs::exists(mp3)) << mp3;
    EXPECT_EQ(assetcheck::checkFile(mp3.string()), std::vector<std::string>{}) << mp3;
  }
}

// One loudness for the whole app: every track at the music level and every effect at the effects
// level (or as loud as the peak ceiling lets it be), and every sound ends in a fade, not a click.
TEST(Published, EverySoundIsAtItsKindsLevelAndEndsInAFade) {
  const double kMusic = -18, kEffect = -16, kCeiling = -1;
  auto sounds = sourcesWith(".sound");
  auto music = sourcesWith(".beats");
  sounds.insert(sounds.end(), music.begin(), music.end());
  ASSERT_FALSE(sounds.empty());
  for (const Source& s : sounds) {
    // A .beats source is music from the start, a .sound becomes music through a "kind music" line.
    // Music counts as a loop; an effect does so only with a line that is exactly "loop".
    bool isMusic = s.rel.extension() == ".beats", loops = isMusic;
    std::ifstream recipe(s.path);
    for (std::string line; std::getline(recipe, line);) {
      if (line.rfind("kind music", 0) == 0) isMusic = loops = true;
      if (line == "loop") loops = true;
    }
    const fs::path mp3 = destOf(s.area) / fs::path(s.rel).replace_extension(".mp3");
    assetcheck::SoundLevels l;
    ASSERT_TRUE(assetcheck::soundLevels(mp3.string(), l)) << mp3;
    const double target = isMusic ? kMusic : kEffect;
    // The encoder moves a peak by a dB or so either way.
    const bool peakLimited = l.peakDb > kCeiling - 2;
    if (!peakLimited) {
      EXPECT_NEAR(l.rmsDb, target, 1.5) << mp3 << " peak " << l.peakDb;
    }
    // The ceiling applies to every sound, whether or not its RMS was tested. With the half dB of
    // room, -0.5 is the highest peak that passes.
    EXPECT_LE(l.peakDb, kCeiling + 0.5) << mp3;
    // A one-shot ends in silence after its fade: a phone's decoder that ignores the encoder's
    // padding cuts the last frame, and must cut only silence. A loop keeps its exact length.
    if (!loops) {
      // 26 dB below the peak is a factor of 0.05: with a peak at -4 dB the last 5 ms must stay
      // under -30 dB.
      EXPECT_LT(l.endDb, l.peakDb - 26) << mp3 << ": its last 5 ms are over 5 % of its peak";
    }
  }
}

// Every sound name a game's code plays is in that game's table, so the check resolves and
// decodes it through the game's own search paths.
TEST(Tables, EverySoundTheCodePlaysIsListed) {
  const fs::path classes = fs::path(Sources).parent_path() / "Classes";
  // Matches a string literal that is a whole .mp3 name; a name put together at run time is not
  // seen here.
  const std::regex sound("\"([A-Za-z0-9_./-]+\\.mp3)\"");
  int games = 0;
  for (const auto& dir : fs::directory_iterator(classes)) {
    if (!dir.is_directory() || dir.path().filename() == "Shared") continue;
    std::string game = dir.path().filename().string();
    std::transform(game.begin(), game.end(), game.begin(), ::tolower);
    // A game without a table reads as an empty one, so each sound literal in its code is then
    // reported.
    const std::string table = readFile(fs::path(ARCADE_CHECK_TABLES_DIR) / (game + ".txt"));
    std::set<std::string> listed;
    std::istringstream lines(table);
    // Whole lines go into the set, so a sound counts as listed only when it fills an unindented
    // line without trailing blanks.
    for (std::string line; std::getline(lines, line);) listed.insert(line);
    ++games;
    for (const auto& f : fs::recursive_directory_iterator(dir.path())) {
      const std::string code = readFile(f.path());
      // The iterator refers to code and sound while it runs, so both must be named objects that
      // outlive the loop.
      for (std::sregex_iterator m(code.begin(), code.end(), sound), end; m != end; ++m)
        EXPECT_TRUE(listed.count((*m)[1].str()))
            << f.path() << " plays " << (*m)[1] << ", not in tests/assets/" << game << ".txt";
    }
  }
  // Catches a loop that found no folders, or too few. The number equals the games searchPathsFor
  // knows, ten in its set plus hover, so adding a game means changing both.
  EXPECT_EQ(games, 11);
}

TEST(Published, EveryFontRowIsACopyThatFreeTypeOpens) {
  auto tables = sourcesWith(".tsv");
  int fonts = 0;
  for (const Source& t : tables) {
    if (t.rel.filename() != "fonts.tsv") continue;
    // A row gives the published name, relative to the folder of its table, and the path of the
    // installed font it is copied from.
    for (const auto& row : tableRows(t.path)) {
      ASSERT_GE(row.size(), 2u) << t.path;
      fs::path out = destOf(t.area) / t.rel.parent_path() / row[0];
      ASSERT_TRUE(fs::exists(out)) << out;
      EXPECT_EQ(assetcheck::checkFile(out.string()), std::vector<std::string>{});
      EXPECT_EQ(readFile(out), readFile(row[1])) << out << " is not a copy of " << row[1];
      ++fonts;
    }
  }
  EXPECT_GT(fonts, 0);
  // The names the labels rely on, with the scripts each must draw.
  const struct {
    const char* name;
    std::u32string chars;
  } needs[] = {
      {"ws.ttf", U"AZaz09%:!?"},
      {"yh.ttf", U"开始最高分無制限プレイあそぶ"},
  };
  // missingGlyphs returns every character when a font does not open, so an unpublished font fails
  // here as well.
  for (const auto& n : needs)
    EXPECT_EQ(assetcheck::missingGlyphs((destOf("shared") / n.name).string(), n.chars).size(), 0u)
        << n.name;
}

TEST(Published, CopiedFilesAreTheirSourcesAndRead) {
  // These kinds are published byte for byte. checkFile parses the .ccbi and .plist files; of the
  // others it only asks that they can be read and are not empty. An extension without sources is
  // no failure.
  for (const char* ext : {".ccbi", ".plist", ".vsh", ".fsh", ".json", ".txt"}) {
    for (const Source& s : sourcesWith(ext)) {
      fs::path out = destOf(s.area) / s.rel;
      ASSERT_TRUE(fs::exists(out)) << out;
      EXPECT_EQ(readFile(out), readFile(s.path)) << out;
      EXPECT_EQ(assetcheck::checkFile(out.string()), std::vector<std::string>{}) << out;
    }
  }
}

TEST(Published, StringsPlistHoldsEveryRowOfEveryTable) {
  fs::path out = destOf("shared") / "Strings.plist";
  engine::Value root = engine::FileSystem::readPlistData(readFile(out), out.string());
  ASSERT_EQ(root.getType(), engine::Value::Type::Map) << out;
  // at() throws when a key is absent, and googletest reports the exception as a failure of the
  // test.
  const auto& list = root.asValueMap().at("translations").asValueVector();
  std::map<std::string, engine::ValueMap> byKey;
  for (const engine::Value& e : list) {
    ASSERT_EQ(e.getType(), engine::Value::Type::Map);
    // A key that occurs more than once keeps its last entry here. That is enough, as the loop
    // below only asks whether the key exists.
    byKey[e.asValueMap().at("key").asString()] = e.asValueMap().at("translations").asValueMap();
  }
  for (const Source& t : sourcesWith(".tsv")) {
    if (t.rel.filename() != "strings.tsv") continue;
    // The plist holds a real line break where the table has a backslash and an n, so the key is
    // unescaped before the lookup.
    for (const auto& row : tableRows(t.path))
      EXPECT_TRUE(byKey.count(unescaped(row[0])))
          << t.path << ": " << row[0] << " is not in " << out;
  }
}

// ---- the tools on bad and tricky sources ----

TEST(AssetTools, StringTablesMergeIntoTheLocalizationPlist) {
  TempDir dir;
  writeFile(dir.path / "a.tsv",
            "# English key\tzh-Hans\tja\n"
            "Play\t开始\tプレイ\n"
            "Best: %d\t最高: %d\n"  // no Japanese
            "\n"
            "Two\\nlines\t两\\n行\t\n"  // escapes
            "A & <b>\t\"引号\"\t'\n");  // XML characters
  writeFile(dir.path / "b.tsv", "Play\t玩\tあそぶ\nOnly key\n");
  fs::path out = dir.path / "out" / "Strings.plist";
  std::string err;
  // A repeated key is only a warning: the tool must still succeed, and name the second place on
  // stderr.
  ASSERT_EQ(runTool({"strings", out.string(), (dir.path / "a.tsv").string(),
                     (dir.path / "b.tsv").string()},
                    err),
            0)
      << err;
  EXPECT_NE(err.find("b.tsv:1: key 'Play' also at"), std::string::npos) << err;

  engine::Value root = engine::FileSystem::readPlistData(readFile(out), out.string());
  const auto& list = root.asValueMap().at("translations").asValueVector();
  struct Want {
    std::string key;
    std::map<std::string, std::string> texts;
  };
  // Entries keep the order of the tables and of their rows, and both entries for Play stay, each
  // with its own texts. An empty or absent cell leaves its language out of the map.
  const std::vector<Want> want = {
      {"Play", {{"zh-Hans", "开始"}, {"ja", "プレイ"}}},
      {"Best: %d", {{"zh-Hans", "最高: %d"}}},
      {"Two\nlines", {{"zh-Hans", "两\n行"}}},
      {"A & <b>", {{"zh-Hans", "\"引号\""}, {"ja", "'"}}},
      {"Play", {{"zh-Hans", "玩"}, {"ja", "あそぶ"}}},
      {"Only key", {}},
  };
  // Stops on a wrong count, so that the loop below cannot index past the end of the list.
  ASSERT_EQ(list.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& entry = list[i].asValueMap();
    EXPECT_EQ(entry.at("key").asString(), want[i].key) << i;
    std::map<std::string, std::string> texts;
    for (const auto& [lang, text] : entry.at("translations").asValueMap())
      texts[lang] = text.asString();
    EXPECT_EQ(texts, want[i].texts) << want[i].key;
  }
}

TEST(AssetTools, BadSourcesFailNamingTheFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
    std::vector<std::string> args;  // "@" stands for the source, "#" for an output
    const char* message;
  };
  // Line numbers in the messages count every line of the source: wide.tsv fails at 3 because its
  // blank second line counts. The fault of empty.sound belongs to the whole file, so that message
  // has no line number.
  const Case cases[] = {
      {"cm.svg",
       "<svg xmlns='http://www.w3.org/2000/svg' width='4cm' height='2cm'/>",
       {"svg", "@", "#.png"},
       "width='4cm' must be a plain number of points"},
      {"broken.svg", "<svg width='4' height=", {"svg", "@", "#.png"}, "not a readable SVG"},
      {"nosize.svg",
       "<svg xmlns='http://www.w3.org/2000/svg'/>",
       {"svg", "@", "#.png"},
       "no width/height and no viewBox"},
      {"odd.sound",
       "kind effect\nnote synth 0.1 sine 440\nplay loud\n",
       {"sound", "@", "#.mp3"},
       "odd.sound:3: unknown line 'play'"},
      {"bad.sound",
       "note synth 0.1 wobble 440\n",
       {"sound", "@", "#.mp3"},
       "bad.sound:1: sox failed"},
      {"empty.sound",
       "# nothing\nkind music\n",
       {"sound", "@", "#.mp3"},
       "empty.sound: no note lines"},
      {"kind.sound",
       "kind loud\nnote synth 0.1 sine 440\n",
       {"sound", "@", "#.mp3"},
       "kind.sound:1: kind must be effect or music"},
      {"wide.tsv",
       "Play\ta\tb\n\nToo\tmany\tcells\there\n",
       {"strings", "#.plist", "@"},
       "wide.tsv:3: 4 columns, at most 3"},
      {"esc.tsv", "Bad \\q escape\n", {"strings", "#.plist", "@"}, "esc.tsv:1: unknown escape \\q"},
      {"fonts.tsv",
       "gone.ttf\t/usr/share/fonts/none/Gone.ttf\n",
       {"font", "@", "gone.ttf", "#.ttf"},
       "fonts.tsv:1: font file /usr/share/fonts/none/Gone.ttf is not installed"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::path src = dir.path / c.file;
    fs::path out = dir.path / "out" / "result";
    writeFile(src, c.text);
    std::vector<std::string> args;
    // "@" becomes the source path and "#.png" becomes ".../out/result.png"; other arguments go to
    // the tool as they stand. None may be empty, as the first character is looked at.
    for (const std::string& a : c.args)
      args.push_back(a == "@" ? src.string() : a[0] == '#' ? out.string() + a.substr(1) : a);
    std::string err;
    EXPECT_NE(runTool(args, err), 0) << c.file;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.file << ": " << err;
    EXPECT_NE(err.find(c.file), std::string::npos) << c.file << ": " << err;
    // A failed step leaves no output behind.
    EXPECT_TRUE(!fs::exists(out.parent_path()) || fs::is_empty(out.parent_path())) << c.file;
  }
}

// ---- the table check ----

// A small publish tree with a shared scene file, a Prism version of it, and broken files.
class TableCheck : public ::testing::Test {
 protected:
  // Builds a new tree for each test. The folders are made before the pictures are copied, because
  // copy_file does not create them.
  void SetUp() override {
    fs::path shared = dir.path / "resources-iphonehd";
    fs::path prism = dir.path / "prism" / "resources-iphonehd";
    // A published picture serves as the sample PNG, so the fixture needs the published folder to
    // be in place.
    fs::path star = destOf("shared") / "demo" / "star.png";
    fs::create_directories(shared / "other");
    fs::create_directories(prism);
    fs::copy_file(star, shared / "pic.png");
    fs::copy_file(star, shared / "other" / "sub.png");
    fs::copy_file(star, prism / "only_prism.png");
    // Includes part.ccbi through a file node, so tag 21, the button and the timeline "spin" count
    // as part of panel.ccbi when it is checked.
    writeFile(shared / "panel.ccbi", R"({"root": {"kind": "node", "children": [
        {"kind": "sprite", "tag": 5, "file": "pic.png"},
        {"class": "ScoreBoard", "kind": "label", "tag": 9},
        {"kind": "file", "file": "part.ccbi", "tag": 11}]},
      "timelines": [{"name": "Default Timeline", "duration": 1, "tracks": []}]})");
    writeFile(shared / "part.ccbi", R"({"root": {"kind": "node", "children": [
        {"kind": "button", "tag": 21}]}, "timelines": [{"name": "spin", "duration": 2}]})");
    // Has the same name as the shared panel but another tag and timeline, so a case can tell which
    // of the two was resolved.
    writeFile(prism / "panel.ccbi", R"({"root": {"kind": "layer", "children": [
        {"kind": "label", "tag": 7}]}, "timelines": [{"name": "show", "duration": 1}]})");
    // Three ways for a scene to fail follow: JSON that stops early, a document without a root, and
    // a file that includes itself.
    writeFile(shared / "broken.ccbi", R"({"root": {"kind": "node", "children": [)");
    writeFile(shared / "noroot.ccbi", R"({"timelines": []})");
    writeFile(shared / "loop.ccbi", R"({"root": {"kind": "file", "file": "loop.ccbi"}})");
    writeFile(shared / "bad.png", "not a picture");
    writeFile(shared / "bad.plist", "<plist><dict><key>a</key>");
    // Chinese twins: one that holds what its English file holds, one that does not, and a
    // picture twin that does not decode.
    const char* result = R"({"root": {"kind": "node", "children": [
        {"kind": "label", "tag": 5}, {"kind": "sprite", "tag": 9, "file": "pic.png"}]},
      "timelines": [{"name": "show", "duration": 1}]})";
    writeFile(shared / "result.ccbi", result);
    writeFile(shared / "result_cn.ccbi", result);
    writeFile(shared / "end.ccbi", result);
    // Differs from end.ccbi on each point the cases ask for: tag 5 is a sprite, and there is no
    // tag 9 and no timeline.
    writeFile(shared / "end_cn.ccbi", R"({"root": {"kind": "node", "children": [
        {"kind": "sprite", "tag": 5}]}})");
    fs::copy_file(star, shared / "word.png");
    writeFile(shared / "word_cn.png", "not a picture");
    // Prism gets the plain file but no twin, so its lookup of end_cn.ccbi falls through to the
    // shared one, which does not match.
    writeFile(prism / "end.ccbi", result);
    writeFile(shared / "spark.plist", R"(<plist version="1.0"><dict>
        <key>mode</key><string>gravity</string><key>rate</key><real>40</real>
        <key>gravity</key><dict><key>speed</key><real>60</real></dict></dict></plist>)");
    // Well-formed as a plist; the rate given as text and the key "sped" only show as faults when
    // it is read as a particle file.
    writeFile(shared / "typo.plist", R"(<plist version="1.0"><dict>
        <key>mode</key><string>gravity</string><key>rate</key><string>fast</string>
        <key>gravity</key><dict><key>sped</key><real>60</real></dict></dict></plist>)");
    // The root is an array, which is fine for a plist without requirements but a fault under
    // "particles".
    writeFile(shared / "points.plist", R"(<plist version="1.0"><array>
        <string>{1,2}</string></array></plist>)");
    // Tightrope's folder has sheets: a half-transparent 6x6 picture at 3,3 on a 12x12 sheet,
    // edges extruded; one listed at the wrong place, one alone, one not listed at all.
    fs::path rope = dir.path / "tightrope" / "resources-iphonehd";
    fs::create_directories(rope);
    std::vector<uint8_t> pic(6 * 6 * 4), sheet(12 * 12 * 4, 0);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        uint8_t* p = &pic[(y * 6 + x) * 4];
        // Green grows with the column and blue with the row, so a picture placed one pixel off
        // differs. Alpha 128 makes premultiplied colour differ from plain colour: red 200 becomes
        // 100 on the sheet.
        p[0] = 200, p[1] = (uint8_t)(x * 40), p[2] = (uint8_t)(y * 40), p[3] = 128;
      }
    // Paints a 10x10 block, the picture plus two repeated pixels on each side, onto pixels 1 to 10
    // of the sheet, with the rounding that checkSheetPicture expects.
    for (int y = -2; y < 8; ++y)
      for (int x = -2; x < 8; ++x) {
        const uint8_t* p = &pic[(std::clamp(y, 0, 5) * 6 + std::clamp(x, 0, 5)) * 4];
        uint8_t* q = &sheet[((y + 3) * 12 + x + 3) * 4];
        for (int k = 0; k < 3; ++k) q[k] = (uint8_t)((p[k] * p[3] + 127) / 255);
        q[3] = p[3];
      }
    // Four names get the same pixels; only the index written below sets them apart.
    ASSERT_TRUE(engine::Image::save((rope / "pic6.png").string(), pic.data(), 6, 6));
    ASSERT_TRUE(engine::Image::save((rope / "moved.png").string(), pic.data(), 6, 6));
    ASSERT_TRUE(engine::Image::save((rope / "big.png").string(), pic.data(), 6, 6));
    ASSERT_TRUE(engine::Image::save((rope / "stray.png").string(), pic.data(), 6, 6));
    ASSERT_TRUE(
        engine::Image::save((rope / "sheet-tightrope-0.png").string(), sheet.data(), 12, 12));
    // At 4,3 the picture and its edges still fit, since 4 + 6 + 2 is 12, so moved.png gets as far
    // as the pixel comparison. ghost.png names a sheet that has no line of its own, and stray.png
    // is left out.
    writeFile(rope / "sheets.atlas",
              "# fixture\nsheet\tsheet-tightrope-0.png\ttightrope\t0\t12\t12\t-1\t-1\n"
              "picture\tpic6.png\tsheet-tightrope-0.png\t3\t3\t6\t6\n"
              "picture\tmoved.png\tsheet-tightrope-0.png\t4\t3\t6\t6\n"
              "picture\tghost.png\tsheet-tightrope-9.png\t3\t3\t6\t6\n"
              "alone\tbig.png\n");
    fs::copy_file(rope / "pic6.png", rope / "ghost.png");
  }
  TempDir dir;
};

// Each table is checked under the name "t", so "t:2:" in an expected problem means the second line
// of that case's table, with comments and blank lines counted.
TEST_F(TableCheck, ResolvesThroughEachGamesPathsAndChecksWhatScenesHold) {
  struct Case {
    const char* game;
    const char* table;
    std::vector<std::string> problems;  // a part of each expected problem, in order
  };
  const Case cases[] = {
      {"hover",
       "pic.png\nother/sub.png\n# a comment\n\npanel.ccbi\n  kind sprite\n  kind Label\n"
       "  kind ScoreBoard\n  tag 5\n  node 5 Sprite\n  node 9 ScoreBoard\n"
       "  timeline Default Timeline\n  node 21 button\n  timeline spin\n",
       {}},
      {"hover", "only_prism.png\n", {"t:1: only_prism.png: not found for hover"}},
      {"tuber", "only_prism.png\npic.png\n", {"t:1: only_prism.png: not found for tuber"}},
      {"circle", "only_prism.png\npic.png\n", {}},
      {"nebula", "only_prism.png\n", {}},
      // Prism's own panel wins over the shared one.
      {"prism", "panel.ccbi\n  tag 7\n  timeline show\n  kind layer\n", {}},
      {"prism",
       "panel.ccbi\n  tag 5\n  timeline Default Timeline\n",
       {"t:2: panel.ccbi: no node tagged 5", "t:3: panel.ccbi: no timeline Default Timeline"}},
      {"circle", "panel.ccbi\n  tag 7\n", {}},
      {"hover",
       "panel.ccbi\n  tag 7\n  node 5 label\n  kind particles\n  timeline Show\n",
       {"t:2: panel.ccbi: no node tagged 7", "t:3: panel.ccbi: the node tagged 5 is not a label",
        "t:4: panel.ccbi: no node of kind particles", "t:5: panel.ccbi: no timeline Show"}},
      {"hover",
       "panel.ccbi\n  colour red\n  tag five\n",
       {"t:2: panel.ccbi: unknown requirement \"colour\"", "t:3: panel.ccbi: \"tag\" needs a tag"}},
      {"hover",
       "broken.ccbi\n  tag 1\nnoroot.ccbi\nloop.ccbi\n",
       {"t:1: broken.ccbi: ", "t:3: noroot.ccbi: ", "no \"root\" node",
        "t:4: loop.ccbi: ", "includes itself"}},
      {"hover",
       "bad.png\nbad.plist\npic.png\n  tag 1\n",
       {"t:1: bad.png: ", "does not decode as a PNG",
        "t:2: bad.plist: ", "t:4: pic.png: requirements only go under scene files and plists"}},
      {"hover", "spark.plist\n  particles\npoints.plist\n", {}},
      {"hover",
       "typo.plist\n  particles\npoints.plist\n  particles\nspark.plist\n  tag 3\n",
       {"t:2: typo.plist: ", "\"rate\" is not a number", "t:2: typo.plist: ", "\"gravity.sped\"",
        "t:4: points.plist: not a particle file",
        "t:6: spark.plist: a plist takes only \"particles\""}},
      {"hover", "  tag 1\n", {"t:1: a requirement before any name"}},
      {"hover", "result.ccbi\n  node 5 label\n  tag 9\n  timeline show\n", {}},
      {"hover",
       "end.ccbi\n  node 5 label\n  tag 9\n  timeline show\n",
       {"t:2: end_cn.ccbi: the node tagged 5 is not a label", "t:3: end_cn.ccbi: no node tagged 9",
        "t:4: end_cn.ccbi: no timeline show"}},
      // Prism's own English panel is fine, but on a Chinese device the shared twin wins.
      {"prism", "end.ccbi\n  tag 9\n", {"t:2: end_cn.ccbi: no node tagged 9"}},
      {"hover", "word.png\n", {"t:1: word_cn.png: ", "does not decode as a PNG"}},
      {"arcade", "pic.png\n", {"t: arcade is not a game"}},
      // Sheets: a name resolves from its sheet (checked pixel for pixel) or alone; a folder
      // without sheets takes every picture alone.
      {"tightrope", "pic6.png\nbig.png\npic.png\n", {}},
      {"tightrope",
       "moved.png\nstray.png\nghost.png\n",
       {"t:1: moved.png: ", "the sheet does not hold the picture at 4,3",
        "t:2: stray.png: ", "stray.png is neither on a sheet nor alone",
        "t:3: ghost.png: ", "sheet sheet-tightrope-9.png is not listed"}},
  };
  for (const Case& c : cases) {
    auto got = assetcheck::checkTable(c.game, c.table, "t", dir.path.string());
    std::string all = joined(got);
    // Having problems at all must agree with the case. A problem beyond the listed parts does not
    // fail a case that expects some.
    EXPECT_EQ(got.empty(), c.problems.empty()) << c.game << " / " << c.table << all;
    // The search goes on from where the last part began, so parts must come in order and two may
    // lie in one line. The prefix listed twice for typo.plist needs two lines, because the part
    // between them has moved the start past the first.
    size_t from = 0;
    for (const std::string& part : c.problems) {
      size_t at = all.find(part, from);
      EXPECT_NE(at, std::string::npos) << c.game << ": expected \"" << part << "\" in" << all;
      if (at != std::string::npos) from = at;
    }
  }
}

// The game tables: every *.txt in tests/assets/ but the build file, named after its game.
std::vector<std::string> gameTables() {
  std::vector<std::string> names;
  // The folder is read when the test program runs, so a new table is picked up without a change
  // here. Directory order is unspecified, which is why the names are sorted afterwards.
  for (const auto& e : fs::directory_iterator(ARCADE_CHECK_TABLES_DIR))
    if (e.path().extension() == ".txt" && e.path().filename() != "CMakeLists.txt")
      names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The parameter is a table's file name without its extension, and doubles as the game's name for
// checkTable.
class GameTable : public ::testing::TestWithParam<std::string> {};

// A table named after no game fails here too ("... is not a game").
TEST_P(GameTable, EveryNameTheGameLoadsIsPublished) {
  fs::path table = fs::path(ARCADE_CHECK_TABLES_DIR) / (GetParam() + ".txt");
  // The full path serves as the table's name, so a problem points to the file and line to edit.
  auto problems = assetcheck::checkTable(GetParam(), readFile(table), table.string(), Publish);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s):" << joined(problems);
}

// The parameter ends the name of the test, so a table's file name may hold only letters, digits
// and underscores, as googletest asks of such names.
INSTANTIATE_TEST_SUITE_P(Games, GameTable, ::testing::ValuesIn(gameTables()),
                         [](const auto& row) { return row.param; });
// Without this, googletest adds a failing test when the suite gets no parameters, as with a folder
// that holds no tables.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GameTable);

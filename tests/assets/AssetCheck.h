#pragma once
// The asset check: resolves the names a game loads through that game's search paths and checks
// that each file reads, and that scene files hold the kinds, tags and timelines the code relies
// on. Table format in docs/assets.md.
#include <string>
#include <vector>

namespace assetcheck {

// The search paths of a game, most specific first; empty for a name that is not a game.
std::vector<std::string> searchPathsFor(const std::string& game, const std::string& publishDir);

// Every problem with one table, each "<table>:<line>: <name>: <what>"; empty when all is well.
std::vector<std::string> checkTable(const std::string& game, const std::string& tableText,
                                    const std::string& tableName, const std::string& publishDir);

// Problems with one published file read as its kind (by extension): a picture that does not
// decode, a scene file that does not read, a font FreeType cannot open, a plist that does not
// parse, an mp3 without a frame.
std::vector<std::string> checkFile(const std::string& path);

// Problems with a picture in a folder with sheets ("sheets.atlas", docs/assets.md): it must be
// listed alone, or lie on a listed sheet that holds it, premultiplied, with its edges extruded.
// folder ends with '/'. Nothing to say about a folder without sheets.
std::vector<std::string> checkSheetPicture(const std::string& folder, const std::string& name);

// The characters of `chars` that the font at `path` has no glyph for (all of them when it does
// not open).
std::u32string missingGlyphs(const std::string& path, const std::u32string& chars);

// Size of a PNG in pixels, decoded as the engine's textures decode it; false when it does not.
bool pngSize(const std::string& path, int& w, int& h);

// An SVG's width and height in points, as the picture tool reads them; false when missing.
bool svgSize(const std::string& path, double& w, double& h);

// A published sound as the game's decoder gives it, in dBFS: its peak, its RMS from the first to
// the last audible sample, and the peak of its last 5 ms. False when it does not decode.
struct SoundLevels {
  double peakDb = 0, rmsDb = 0, endDb = 0;
};
bool soundLevels(const std::string& path, SoundLevels& out);

}  // namespace assetcheck

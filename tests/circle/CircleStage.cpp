/*
 * Prepares the stage the Circle suites run on and lets them swap the level chunks. The constructor
 * hands a setup to the base stage, then makes a chunk folder and puts it first in the search
 * paths. writeChunks fills that folder with one text under each name, so call it before creating
 * the scene that should read it.
 */
#include "CircleStage.h"

#include <stdlib.h>

#include <fstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"

using namespace engine;

namespace {

support::GameStage::Setup circleSetup(Platform platform, const std::string& language, long seed) {
  support::GameStage::Setup s = support::GameStage::Setup::game("circle", platform, language, seed);
  s.folders = {"circle", "prism"};
  return s;
}

}  // namespace

CircleStage::CircleStage(Platform platform, const std::string& language, long seed)
    : support::GameStage(circleSetup(platform, language, seed)) {
  chunkDir = dataDir() + "/chunks";
  const std::string mk = "mkdir -p '" + chunkDir + "/resources-iphonehd'";
  if (system(mk.c_str()) != 0) ELOG_WARN("test", "could not make %s", chunkDir.c_str());
  FileSystem& files = FileSystem::instance();
  std::vector<std::string> paths = files.getSearchPaths();
  // At the front, a written chunk is found before a published one of the same name.
  paths.insert(paths.begin(), chunkDir);
  files.setSearchPaths(paths);
}

void CircleStage::writeChunks(const std::string& json) {
  for (const char* name : {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11",
                           "l12", "l13", "l14", "l15", "l16", "l18", "l19", "l20"}) {
    std::ofstream out(chunkDir + "/resources-iphonehd/" + name + ".ccbi");
    out << json;
    if (!out) ELOG_WARN("test", "could not write the chunk %s", name);
  }
}

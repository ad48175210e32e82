/*
 * Starts the stage on which the Corsair cases run and gives them the live ship catalogue to edit.
 * The fixture folder goes first in the search paths, so a file from writeFile is found before an
 * asset of the same name. The catalogue belongs to the helper and outlasts a stage, so the
 * constructor copies it before a case can edit it and the destructor puts the copy back.
 */
#include "CorsairStage.h"

#include <cstdio>
#include <cstdlib>

#include "Shared/QMHelper.h"
#include "engine/files/FileSystem.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

support::GameStage::Setup corsairSetup(Platform platform, const std::string& language) {
  support::GameStage::Setup s =
      support::GameStage::Setup::game("corsair", platform, language, 12345);
  s.service = support::GameStage::Service::TextsLoaded;
  return s;
}

// Reaches the helper's catalogue through a pointer to its protected member.
struct CatalogueAccess : QMHelper {
  static std::vector<ShipInfo>& of(QMHelper* helper) {
    // Naming the member through the derived class satisfies the protected access check, yet the
    // pointer's type belongs to QMHelper, so it applies to a helper that is no CatalogueAccess.
    constexpr std::vector<ShipInfo> QMHelper::*member = &CatalogueAccess::shipInfos;
    return helper->*member;
  }
};

}  // namespace

CorsairStage::CorsairStage(Platform platform, const std::string& language)
    : support::GameStage(corsairSetup(platform, language)) {
  FileSystem& files = FileSystem::instance();
  std::vector<std::string> paths = files.getSearchPaths();
  paths.insert(paths.begin(), dataDir() + "/fixtures");
  files.setSearchPaths(paths);
  builtInShips = ships();
  Settings::instance().setBool("sU:0", true);
}

CorsairStage::~CorsairStage() { ships() = builtInShips; }

std::vector<ShipInfo>& CorsairStage::ships() {
  return CatalogueAccess::of(QMHelper::getInstance());
}

void CorsairStage::writeFile(const std::string& name, const std::string& text) {
  const std::string folder = dataDir() + "/fixtures/resources-iphonehd";
  const std::string cmd = "mkdir -p '" + folder + "'";
  // A failure here or in fopen is silent: the case then runs without its file.
  if (system(cmd.c_str()) != 0) return;
  if (FILE* f = fopen((folder + "/" + name).c_str(), "w")) {
    fputs(text.c_str(), f);
    fclose(f);
  }
}

// The share item saves the screen as "share.jpg" in the writable folder and names it with the
// score in "popShare"; rank and rate send their bare messages.
#include <fstream>
#include <iterator>

#include "DodgeGame.h"

using namespace engine;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(DodgeGame, ShareSavesTheScreenAndNamesItWithTheScore) {
  start({""}, Platform::IOS);
  hold(51);
  release();
  dieAndShowEnd();
  stage->clearSent();
  const std::string path = FileSystem::instance().writableDir() + "share.jpg";
  const std::string expected =
      R"({"calling_method_name":"popShare","calling_method_params":{"dir":")" + path +
      R"(","score":"3"}})";
  for (int i = 0; i < 2; ++i) {  // the second share overwrites the first picture
    SCOPED_TRACE(i);
    if (i == 1) std::remove(path.c_str()), std::ofstream(path) << "old";
    game->shareButtonTapped(nullptr);
    ASSERT_EQ(stage->sent().size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(stage->sent()[static_cast<size_t>(i)], expected);
    const std::string jpeg = readFile(path);
    ASSERT_GT(jpeg.size(), 1000u);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
  }
  stage->clearSent();
  game->rankButtonTapped(nullptr);
  game->rateButtonTapped(nullptr);
  EXPECT_EQ(stage->sent(), (std::vector<std::string>{R"({"calling_method_name":"popRank"})",
                                                     R"({"calling_method_name":"popRate"})"}));
}

TEST_F(DodgeGame, AShareThatCannotBeSavedSendsNothing) {
  start();
  startAndRelease();
  // The writable folder is a file: no picture can be written there.
  const std::string blocked = stage->dataDir() + "/blocked";
  std::ofstream(blocked) << "a file";
  FileSystem::instance().setWritableDir(blocked + "/");
  game->shareButtonTapped(nullptr);
  EXPECT_TRUE(stage->sent().empty());
  EXPECT_TRUE(stage->loggedLine("share.jpg"));
}

// Localized texts from a strings plist, and the "_cn" variants of file names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Shared/GameShare.h"
#include "SharedTestSupport.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"

using shared_test::fixture;
using shared_test::LogCapture;

namespace {

class Localization : public shared_test::ServiceTest {
 protected:
  void TearDown() override { engine::Device::setLanguage("en"); }
};

TEST_F(Localization, TextsByDeviceLanguage) {
  struct Row {
    const char* key;
    const char* en;
    const char* zh;
    const char* ja;
  };
  const Row rows[] = {
      {"Play", "Play", "开始", "プレイ"},
      {"Empty in Chinese", "Empty in Chinese", "Empty in Chinese", "日本語だけ"},
      {"No translations", "No translations", "No translations", "No translations"},
      // The later entry replaces the earlier one, also where it lacks the language.
      {"Twice", "Twice", "第二", "Twice"},
      {"Score: %d", "Score: %d", "得分：%d", "スコア：%d"},
      // Translations whose conversions differ from the key's are not used.
      {"Best %d of %s", "Best %d of %s", "Best %d of %s", "Best %d of %s"},
      {"Wait %dm%ds to refill", "Wait %dm%ds to refill", "%i分%i秒后恢复", "Wait %dm%ds to refill"},
      {"100%% sure", "100%% sure", "百分之百", "100%% sure"},
      {"Not in the table", "Not in the table", "Not in the table", "Not in the table"},
      {"", "", "", ""},
  };
  struct Lang {
    const char* code;
    int column;  // 0 en, 1 zh, 2 ja
  };
  for (Lang lang :
       {Lang{"en", 0}, Lang{"fr", 0}, Lang{"zh-Hans", 1}, Lang{"zh-Hant", 1}, Lang{"ja", 2}}) {
    SCOPED_TRACE(lang.code);
    engine::Device::setLanguage(lang.code);
    helper->loadStrings(fixture("strings_basic.plist"));
    for (const Row& r : rows) {
      const char* want = lang.column == 0 ? r.en : lang.column == 1 ? r.zh : r.ja;
      EXPECT_EQ(helper->localizedString(r.key), want) << r.key;
    }
  }
}

TEST_F(Localization, AMismatchedTranslationIsLoggedByKey) {
  engine::Device::setLanguage("zh-Hans");
  LogCapture log;
  helper->loadStrings(fixture("strings_basic.plist"));
  EXPECT_TRUE(log.has("Best %d of %s"));
  EXPECT_FALSE(log.has("Score: %d"));
  EXPECT_TRUE(log.has("without a \"key\""));
}

// A share text's translation must read the score, the title and the link in that order: one
// with the right count of conversions but swapped kinds would read the score as a string. It
// is refused when the texts load, and logged, exactly like one with a wrong count.
TEST_F(Localization, AShareTextWithSwappedConversionsIsRefusedLikeAWrongCount) {
  struct Row {
    const char* translation;
    bool used;
  } rows[] = {
      {"天哪！我得了%d分，就在#%s#！立即下载：%s", true},
      {"#%s# 天哪！我得了%d分！立即下载：%s", false},  // swapped: an int read as a string
      {"立即下载：%s #%s# 天哪！我得了%d分", false},
      {"天哪！我得了%d分，就在#%s#！", false},                 // one short
      {"天哪！我得了%d分，就在#%s#！立即下载：%s %s", false},  // one more
  };
  const std::string path = stage.dataDir() + "share_strings.plist";
  engine::Device::setLanguage("zh-Hans");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.translation);
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<plist version=\"1.0\"><dict><key>translations</key><array><dict>"
                           "<key>key</key><string>"
                        << GameShare::kScoreFormat
                        << "</string><key>translations</key><dict><key>zh-Hans</key><string>"
                        << r.translation << "</string></dict></dict></array></dict></plist>\n";
    LogCapture log;
    helper->loadStrings(path);
    const std::string loaded = helper->localizedString(GameShare::kScoreFormat);
    const std::string english = "Oh my GOD!I get 12 pts in #Title# Download NOW:L";
    if (r.used) {
      EXPECT_EQ(loaded, r.translation);
      EXPECT_TRUE(log.lines.empty()) << log.lines.front();
      EXPECT_EQ(GameShare::scoreText("kit", GameShare::kScoreFormat, 12, "Title", "L"),
                "天哪！我得了12分，就在#Title#！立即下载：L");
      continue;
    }
    EXPECT_TRUE(log.has(std::string("the zh-Hans text of \"") + GameShare::kScoreFormat +
                        "\" has other conversions than its key; the key is used"));
    // Filling a format that was let through would read the score as a string.
    ASSERT_EQ(loaded, GameShare::kScoreFormat) << "a broken translation was kept";
    EXPECT_EQ(GameShare::scoreText("kit", GameShare::kScoreFormat, 12, "Title", "L"), english);
  }
}

TEST_F(Localization, MissingFileOrArrayLeavesEverythingInEnglish) {
  engine::Device::setLanguage("zh-Hans");
  for (const char* file : {"strings_no_translations.plist", "no_such_file.plist"}) {
    SCOPED_TRACE(file);
    LogCapture log;
    helper->loadStrings(fixture(file));
    EXPECT_TRUE(log.has(file));
    EXPECT_EQ(helper->localizedString("Play"), "Play");
    EXPECT_TRUE(helper->getMissions().empty());
  }
}

TEST_F(Localization, FormattingATranslatedTextStaysInItsArguments) {
  engine::Device::setLanguage("zh-Hans");
  helper->loadStrings(fixture("strings_basic.plist"));
  std::string shown =
      engine::formatString(helper->localizedString("Wait %dm%ds to refill").c_str(), 9, 59);
  EXPECT_EQ(shown, "9分59秒后恢复");
}

class LocalFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = stage.dataDir() + "files/";
    std::string mk = "mkdir -p '" + dir + "'";
    ASSERT_EQ(std::system(mk.c_str()), 0);
    for (const char* f :
         {"endNode.ccbi", "endNode_cn.ccbi", "only.ccbi", "a_cn.b.ccbi", "a.b.ccbi", "plain"}) {
      std::ofstream(dir + f) << "x";
    }
    saved = engine::FileSystem::instance().getSearchPaths();
    engine::FileSystem::instance().setSearchPaths({dir});
  }
  void TearDown() override {
    engine::FileSystem::instance().setSearchPaths(saved);
    engine::Device::setLanguage("en");
  }
  support::TestStage stage;
  std::string dir;
  std::vector<std::string> saved;
};

TEST_F(LocalFiles, ChineseDevicesGetTheCnVariantWhenItExists) {
  struct Case {
    const char* lang;
    const char* name;
    const char* result;
  };
  const Case cases[] = {
      {"zh-Hans", "endNode.ccbi", "endNode_cn.ccbi"},
      {"zh-Hant", "endNode.ccbi", "endNode_cn.ccbi"},
      {"zh-Hans", "only.ccbi", "only.ccbi"},   // no variant
      {"zh-Hans", "a.b.ccbi", "a_cn.b.ccbi"},  // before the first dot
      {"zh-Hans", "plain", "plain"},           // no dot
      {"zh-Hans", "missing.png", "missing.png"},
      {"ja", "endNode.ccbi", "endNode.ccbi"},
      {"en", "endNode.ccbi", "endNode.ccbi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.name);
    engine::Device::setLanguage(c.lang);
    EXPECT_EQ(QMHelper::convertToLocalFile(c.name), c.result);
  }
}

}  // namespace

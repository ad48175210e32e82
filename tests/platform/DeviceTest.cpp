/*
 * Checks the platform, language and clock that engine code reads through Device. Values go in
 * through static setters and come back through the matching getters, so what one test sets can
 * outlast it. Locale parsing is checked apart from that, as a plain table from text to code.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/device/Device.h"

using engine::Device;
using engine::Platform;

// The first check needs a platform nobody has changed yet, and the last switch puts Android back.
TEST(Device, PlatformDefaultsToAndroidAndSwitches) {
  EXPECT_EQ(Device::platform(), Platform::Android);
  Device::setPlatform(Platform::IOS);
  EXPECT_EQ(Device::platform(), Platform::IOS);
  Device::setPlatform(Platform::Android);
  EXPECT_EQ(Device::platform(), Platform::Android);
}

TEST(Device, LanguageCodesFromLocales) {
  struct Case {
    const char* locale;
    const char* code;
  } cases[] = {
      {"zh_CN.UTF-8", "zh-Hans"},
      {"zh_SG", "zh-Hans"},
      {"zh", "zh-Hans"},
      {"zh_TW.Big5", "zh-Hant"},
      {"zh_HK", "zh-Hant"},
      {"zh-Hant-CN", "zh-Hant"},
      {"zh-Hans-TW", "zh-Hans"},
      {"ja_JP.UTF-8", "ja"},
      {"ko_KR", "ko"},
      {"fr_FR@euro", "fr"},
      {"en_US.UTF-8", "en"},
      {"DE_de", "de"},
      {"C", ""},
      {"POSIX", ""},
      {"C.UTF-8", ""},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(Device::languageFromLocale(c.locale), c.code) << c.locale;
}

TEST(Device, LanguageSetterWins) {
  for (const char* code : {"ja", "zh-Hant", "en"}) {
    Device::setLanguage(code);
    EXPECT_EQ(Device::language(), code);
  }
}

// Whole seconds round down, not towards zero: -0.5 gives -1.
TEST(Device, ClockSourcesAndWholeSeconds) {
  struct Case {
    double at;
    int64_t whole;
  } cases[] = {{1234.567891, 1234},        {1.000001, 1}, {59.999999, 59}, {0.0, 0}, {-0.5, -1},
               {1893456000.25, 1893456000}};
  for (auto& c : cases) {
    Device::setFixedClock(c.at);
    EXPECT_DOUBLE_EQ(Device::now(), c.at);
    EXPECT_EQ(Device::nowSeconds(), c.whole) << c.at;
  }

  // A replaceable source is asked on every read.
  double t = 10.0;
  // The source holds a reference to the local t, so it must be replaced before the test returns.
  Device::setClock([&t] { return t += 0.000001; });
  double a = Device::now();
  double b = Device::now();
  EXPECT_NEAR(b - a, 0.000001, 1e-9);

  // Empty gives the system clock back.
  Device::setClock(nullptr);
  // The margins allow for a second turning over between the two reads.
  double sys = static_cast<double>(std::time(nullptr));
  EXPECT_GE(Device::now(), sys - 1);
  EXPECT_LE(Device::now(), sys + 2);
}

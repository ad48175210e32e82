// The scrambler and the scrambled store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/EncrytionUtil.h"
#include "Shared/UserEncrytionUtil.h"
#include "engine/store/Settings.h"
#include "support/TestStage.h"

namespace {

// What the scrambler must do to each byte, written out independently of it.
std::string expectedScramble(const std::string& text, const std::string& key) {
  std::string out = text;
  for (size_t i = 0; i < text.size(); ++i) {
    // The key must not be empty here, or the remainder would divide by zero.
    char k = key[i % key.size()];
    char c = static_cast<char>(text[i] ^ k);
    // Keeping the key byte in place of a zero also makes the rule its own inverse: a text byte
    // equal to k is stored as k, and k ^ k gives 0 again, which turns back into k. Only a zero
    // byte in the text is lost, since it comes back as k.
    out[i] = c == 0 ? k : c;
  }
  return out;
}

TEST(Scrambler, KeyIsTheBuildSetting) {
  EXPECT_EQ(EncrytionUtil::storeKey(), std::string(ARCADE_SCRAMBLE_KEY_FOR_TESTS));
  EXPECT_EQ(EncrytionUtil::storeKey().size(), 11u);
}

TEST(Scrambler, ScramblesByteWiseAndRoundTrips) {
  const std::string key = "Ab3#xYz!9Qk";
  struct Case {
    const char* what;
    std::string text;
  };
  // The key has 11 bytes, so the 32-byte text starts it again at bytes 11 and 22. In the middle
  // case key[2] sits at index 2, where it meets itself.
  const std::vector<Case> cases = {
      {"one byte", "a"},
      {"shorter than the key", "heart"},
      {"exactly the key: every byte equals its key byte", key},
      {"longer than the key: the key restarts", "nextTimeToGenerateHeart and more"},
      {"a key-equal byte in the middle", std::string("xx") + key[2] + "yy"},
      {"digits and sign", "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string s = c.text;
    ASSERT_EQ(EncrytionUtil::Encryt(s, key), 0);
    EXPECT_EQ(s, expectedScramble(c.text, key));
    EXPECT_EQ(s.find('\0'), std::string::npos);
    ASSERT_EQ(EncrytionUtil::Decrpt(s, key), 0);
    EXPECT_EQ(s, c.text);
  }
}

TEST(Scrambler, AZeroByteIsNeverStored) {
  // Zero bytes in the text, and bytes equal to their key byte, both come out non-zero.
  const std::string key = "Ab3#xYz!9Qk";
  // The literal is split because "\03" would be read as one octal escape, and the length is given
  // because the constructor would otherwise stop at the zero. The four bytes are 'a', 0, '3' and
  // '#'. There is no round trip here: the zero becomes 'b' and would decode as 'b'.
  std::string text(
      "a\0"
      "3#",
      4);
  std::string s = text;
  EncrytionUtil::Encryt(s, key);
  EXPECT_EQ(s.find('\0'), std::string::npos);
  EXPECT_EQ(s, expectedScramble(text, key));
  EXPECT_EQ(s[2], key[2]);  // '3' ^ '3' would be 0: the key byte is kept
  EXPECT_EQ(s[3], key[3]);
}

TEST(Scrambler, EachStringStartsTheKeyAfresh) {
  const std::string key = "Ab3#xYz!9Qk";
  // The first text is longer than the key and stops at key index 5, so a position carried over to
  // the second string would show in its first byte.
  std::string first = "abcdefghijklmnop", second = "abc";
  EncrytionUtil::Encryt(first, key);
  EncrytionUtil::Encryt(second, key);
  EXPECT_EQ(first.substr(0, 3), second);
}

TEST(Scrambler, RangeFormsTouchOnlyTheirRange) {
  const std::string key = "Ab3#xYz!9Qk";
  std::string s = "0123456789";
  // Both ends are included: 3 to 5 covers the three characters "345".
  ASSERT_EQ(EncrytionUtil::Encryt(s, 3, 5, key), 0);
  EXPECT_EQ(s.substr(0, 3), "012");
  EXPECT_EQ(s.substr(6), "6789");
  EXPECT_EQ(s.substr(3, 3), expectedScramble("345", key));  // the key starts at the range
  ASSERT_EQ(EncrytionUtil::Decrpt(s, 3, 5, key), 0);
  EXPECT_EQ(s, "0123456789");
}

TEST(Scrambler, BadRangesAndEmptyKeyLeaveTheTextAlone) {
  struct Case {
    const char* what;
    std::string text;
    int begin, end;
    std::string key;
  };
  // Since the end is included, 3 is already one past "abc", while 0 to 2 is valid, so the empty
  // key alone fails that row. Empty text has no valid index, not even 0.
  const std::vector<Case> cases = {
      {"negative begin", "abc", -1, 1, "k"}, {"end past the text", "abc", 0, 3, "k"},
      {"begin after end", "abc", 2, 1, "k"}, {"empty key", "abc", 0, 2, ""},
      {"empty text", "", 0, 0, "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string s = c.text;
    EXPECT_EQ(EncrytionUtil::XORM(s, c.begin, c.end, c.key), -1);
    EXPECT_EQ(s, c.text);
  }
  std::string empty;
  EncrytionUtil::Encryt(empty, "key");
  EXPECT_EQ(empty, "");
}

// Members are built in the order they are declared, so the test stage exists before the settings
// and the key are fetched.
class ScrambledStore : public ::testing::Test {
 protected:
  support::TestStage stage;
  engine::Settings* store = &engine::Settings::instance();
  const std::string& key = EncrytionUtil::storeKey();
};

TEST_F(ScrambledStore, EveryByteValueSurvivesTheRealStore) {
  std::string all;
  // Starts at 1 because a zero byte does not survive the scrambler.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  UserEncrytionUtil::setStringForKey(store, "bytes", all, key);
  EXPECT_EQ(UserEncrytionUtil::getStringForKey(store, "bytes", key), all);
  // A name made of every byte value too.
  UserEncrytionUtil::setStringForKey(store, all, "v", key);
  EXPECT_EQ(UserEncrytionUtil::getStringForKey(store, all, key), "v");
}

TEST_F(ScrambledStore, HoldsNeitherThePlainNameNorThePlainValue) {
  UserEncrytionUtil::setIntegerForKey(store, "heart", 1234, key);
  EXPECT_FALSE(store->has("heart"));
  // Names are scrambled with the same key as values, each from the first key byte, so the entry
  // can only be found under the scrambled name.
  std::string scrambledName = "heart";
  EncrytionUtil::Encryt(scrambledName, key);
  ASSERT_TRUE(store->has(scrambledName));
  std::string stored = store->getString(scrambledName);
  EXPECT_NE(stored, "1234");
  EXPECT_EQ(stored, expectedScramble("1234", key));
  EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "heart", key), 1234);
}

TEST_F(ScrambledStore, IntegersReadTheirLeadingDigits) {
  struct Case {
    std::string stored;
    int value;
  };
  // Reading stops at the first character that is not a digit, after an optional sign; with no
  // digits at all the result is 0. The last two rows are the limits of an int.
  const std::vector<Case> cases = {
      {"-3", -3},
      {"42", 42},
      {"12abc", 12},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    UserEncrytionUtil::setStringForKey(store, "n", c.stored, key);
    EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "n", key), c.value);
  }
  // A missing name reads just like a stored 0 or an empty text, so a caller cannot tell them apart
  // by value.
  EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "never written", key), 0);
  EXPECT_EQ(UserEncrytionUtil::getStringForKey(store, "never written", key), "");
}

TEST_F(ScrambledStore, ANullStoreReadsEmptyAndIgnoresWrites) {
  UserEncrytionUtil::setIntegerForKey(nullptr, "x", 5, key);
  EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(nullptr, "x", key), 0);
  EXPECT_EQ(UserEncrytionUtil::getStringForKey(nullptr, "x", key), "");
  // The write to the null store must not have landed in the real one either.
  EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "x", key), 0);
}

TEST_F(ScrambledStore, AnotherKeyReadsNothingBack) {
  UserEncrytionUtil::setIntegerForKey(store, "coins", 77, key);
  // The name is scrambled with the other key too, so the lookup goes to a different entry and
  // finds none.
  EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(store, "coins", "zzzzzzzzzzz"), 0);
}

}  // namespace

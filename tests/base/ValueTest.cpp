#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/AllocCount.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"

using namespace engine;

TEST(Value, ScalarConversions) {
  EXPECT_EQ(Value("42").asInt(), 42);
  EXPECT_EQ(Value(3.9).asInt(), 3);
  EXPECT_EQ(Value(7).asString(), "7");
  EXPECT_TRUE(Value("yes").asBool());
  EXPECT_FALSE(Value("0").asBool());
  EXPECT_FALSE(Value().asBool());
  EXPECT_DOUBLE_EQ(Value("2.5").asDouble(), 2.5);
  EXPECT_EQ(Value(ValueVector{1, 2}).asInt(), 0);
}

// Out-of-range numbers saturate instead of wrapping (or worse), and doubles print as the
// shortest text that reads back the same.
TEST(Value, ConversionsAtTheEdges) {
  struct Case {
    const char* name;
    Value v;
    int asInt;
    int64_t asInt64;
    std::string asString;
  };
  const Case cases[] = {
      {"a tenth", Value(0.1), 0, 0, "0.1"},
      {"a third", Value(1.0 / 3), 0, 0, "0.3333333333333333"},
      {"a whole double", Value(2.0), 2, 2, "2"},
      {"negative", Value(-2.75), -2, -2, "-2.75"},
      {"huge double", Value(1e300), INT_MAX, INT64_MAX, "1e+300"},
      {"huge negative double", Value(-1e300), INT_MIN, INT64_MIN, "-1e+300"},
      {"not a number", Value(std::nan("")), 0, 0, "nan"},
      {"big integer", Value(int64_t(5000000000)), INT_MAX, 5000000000, "5000000000"},
      {"big text", Value("99999999999"), INT_MAX, 99999999999, "99999999999"},
      {"big negative text", Value("-99999999999999999999"), INT_MIN, INT64_MIN,
       "-99999999999999999999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.asInt(), c.asInt) << c.name;
    EXPECT_EQ(c.v.asInt64(), c.asInt64) << c.name;
    EXPECT_EQ(c.v.asString(), c.asString) << c.name;
  }
  EXPECT_EQ(Value(Value(0.1).asString()).asDouble(), 0.1) << "the text reads back";
}

TEST(Value, ContainersCopyDeepAndCompare) {
  ValueMap m{{"a", 1}, {"list", ValueVector{"x", 2.5}}};
  Value v(m);
  Value copy = v;
  copy.asValueMap()["a"] = 2;
  EXPECT_EQ(v.asValueMap().at("a").asInt(), 1);
  EXPECT_NE(v, copy);
  EXPECT_EQ(v.describe(), "{\"a\": 1, \"list\": [\"x\", 2.5]}");
  Value s("text");
  EXPECT_TRUE(s.asValueMap().empty());  // a string read as a map is an empty one
  EXPECT_EQ(Value(std::move(copy)).asValueMap().at("a"), Value(2));
}

TEST(Log, CaptureSinkGetsFormattedTextUnderTag) {
  std::string seenTag, seenText;
  auto old = setLogSink([&](LogLevel, const std::string& tag, const std::string& text) {
    seenTag = tag;
    seenText = text;
  });
  ELOG("main", "touch began %lu", 3ul);
  setLogSink(old);
  EXPECT_EQ(seenTag, "main");
  EXPECT_EQ(seenText, "touch began 3");
  EXPECT_EQ(formatString("%05d|%s", 42, "ok"), "00042|ok");
}

TEST(Log, ALineLoggedFromInsideTheSinkLeavesTheOuterLineWhole) {
  // The sink logs again while it holds the outer line; lines past the stack buffer are whole.
  const std::string longText(300, 'x');
  std::vector<std::string> seen;
  std::string outerAfter;
  auto old = setLogSink([&](LogLevel, const std::string& tag, const std::string& text) {
    if (tag == "outer") {
      ELOG("inner", "%s", "nested line");
      outerAfter = text;
    }
    seen.push_back(tag + ": " + text);
  });
  ELOG("outer", "first %s", longText.c_str());
  ELOG("outer", "second %d", 2);
  setLogSink(old);
  const std::vector<std::string> want = {"inner: nested line", "outer: first " + longText,
                                         "inner: nested line", "outer: second 2"};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(outerAfter, "second 2");
  EXPECT_EQ(formatString("%s!", longText.c_str()), longText + "!");
}

// A thread's kept line has room for any line the stack buffer takes: a line longer than every
// one before it, up to that length, takes nothing from the heap. On a thread of its own, so
// that no earlier test has grown the line already.
TEST(Log, ALongerLineThanAnyBeforeTakesNoHeapUpToTheShortLength) {
  if (!benchalloc::counting()) GTEST_SKIP() << "the sanitizers' allocator is not counted";
  const std::string longest(240, 'y');
  size_t lines = 0, lastSize = 0;
  auto old = setLogSink([&](LogLevel, const std::string&, const std::string& text) {
    ++lines;
    lastSize = text.size();
  });
  uint64_t news = 0;
  std::thread([&] {
    ELOG("main", "short");
    const uint64_t before = benchalloc::newsThisThread();
    ELOG("main", "long %s", longest.c_str());
    news = benchalloc::newsThisThread() - before;
  }).join();
  setLogSink(old);
  EXPECT_EQ(lines, 2u);
  EXPECT_EQ(lastSize, longest.size() + 5);
  EXPECT_EQ(news, 0u);
}

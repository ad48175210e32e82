#include <gtest/gtest.h>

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

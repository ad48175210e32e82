/*
 * Checks the text form of bridge messages in both directions, and the two desktop helpers built on
 * it. An envelope is a JSON object with a method name and optional parameters; BridgeCodec writes
 * it and takes replies apart into a BridgeReply. BridgeReplies maps a message name to canned reply
 * envelopes read from text, and BridgeLog appends envelopes to a file, one a line. The expected
 * texts are compared byte for byte, so key order, escapes and number formats are all part of the
 * contract.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "engine/bridge/BridgeCodec.h"
#include "engine/bridge/BridgeLog.h"
#include "engine/bridge/BridgeReplies.h"

using engine::BridgeCodec;
using engine::BridgeReply;
using engine::Value;
using engine::ValueMap;

namespace {

TEST(BridgeCodec, EnvelopesByteForByte) {
  using P = BridgeCodec::Params;
  // No parameters and empty parameters are different messages: nullopt leaves the params key out,
  // while an empty map writes it as {}.
  struct Case {
    const char* name;
    std::optional<P> params;
    const char* text;
  } cases[] = {
      {"showBanner", std::nullopt, R"({"calling_method_name":"showBanner"})"},
      {"reportScore", P{}, R"({"calling_method_name":"reportScore","calling_method_params":{}})"},
      {"reportScore", P{{"best", "12"}},
       R"({"calling_method_name":"reportScore","calling_method_params":{"best":"12"}})"},
      // Parameters sorted by key; slashes as they are.
      {"popShare", P{{"score", "3"}, {"dir", "/data/w/share.jpg"}},
       R"({"calling_method_name":"popShare","calling_method_params":{"dir":"/data/w/share.jpg","score":"3"}})"},
      // Everything outside ASCII escaped, astral characters as surrogate pairs.
      {"popShare", P{{"word", "最佳 ベスト é 😀"}},
       R"({"calling_method_name":"popShare","calling_method_params":{"word":"\u6700\u4F73 \u30D9\u30B9\u30C8 \u00E9 \uD83D\uDE00"}})"},
      {"popShare", P{{"wörd", "x"}},
       R"({"calling_method_name":"popShare","calling_method_params":{"w\u00F6rd":"x"}})"},
      // JSON's own escapes.
      {"popShare", P{{"word", "a\"b\\c\n\t\x01"}},
       R"({"calling_method_name":"popShare","calling_method_params":{"word":"a\"b\\c\n\t\u0001"}})"},
  };
  for (auto& c : cases) {
    // The codec takes a pointer, and null stands for "no parameters"; &*c.params gives the address
    // of the map inside the optional.
    EXPECT_EQ(BridgeCodec::envelope(c.name, c.params ? &*c.params : nullptr), c.text) << c.name;
  }
}

// Scalars in a reply all become text: true is "1", false is "0" and 2.0 is "2". Null, arrays and
// nested objects are left out of the data. 9007199254740993 is 2^53 + 1, which a double cannot
// hold, so whole numbers must not pass through one. A top-level array counts as having no name,
// while a name of null or 7 is present but not a string.
TEST(BridgeCodec, RepliesTakenApart) {
  using R = BridgeCodec::Result;
  struct Case {
    const char* text;
    R result;
    const char* name;
    bool hasData;
    ValueMap data;
  } cases[] = {
      {R"({"calling_method_name":"callBackFromNative"})", R::Ok, "callBackFromNative", false, {}},
      {R"({"calling_method_name":"receiveOnlinParams","calling_method_params":{}})",
       R::Ok,
       "receiveOnlinParams",
       true,
       {}},
      {R"({"calling_method_params":{"a":"b"},"calling_method_name":"r"})",
       R::Ok,
       "r",
       true,
       {{"a", Value("b")}}},
      {R"({"calling_method_name":"r","calling_method_params":{"s":"\u00e9x","i":-42,"big":9007199254740993,"f":0.1,"g":2.0,"t":true,"n":false,"z":null,"a":[1],"o":{"k":"v"}}})",
       R::Ok,
       "r",
       true,
       {{"s", Value("éx")},
        {"i", Value("-42")},
        {"big", Value("9007199254740993")},
        {"f", Value("0.1")},
        {"g", Value("2")},
        {"t", Value("1")},
        {"n", Value("0")}}},
      // Parameters that are not an object give no data.
      {R"({"calling_method_name":"r","calling_method_params":"x=1"})", R::Ok, "r", false, {}},
      {R"({"calling_method_name":"r","calling_method_params":[["a","b"]]})", R::Ok, "r", false, {}},
      {R"({"calling_method_params":{}})", R::NoName, "", false, {}},
      {R"([{"calling_method_name":"r"}])", R::NoName, "", false, {}},
      {R"({"calling_method_name":7})", R::NameNotString, "", false, {}},
      {R"({"calling_method_name":null})", R::NameNotString, "", false, {}},
      {R"({"calling_method_name":"r")", R::BadJson, "", false, {}},
      {"", R::BadJson, "", false, {}},
      {"calling_method_name", R::BadJson, "", false, {}},
  };
  for (auto& c : cases) {
    BridgeReply r;
    // The reply starts out dirty, so the checks below also prove that parseReply() clears the old
    // name and data, even when it fails.
    r.name = "stale";
    r.data["stale"] = Value(1);
    EXPECT_EQ(BridgeCodec::parseReply(c.text, r), c.result) << c.text;
    EXPECT_EQ(r.name, c.name) << c.text;
    EXPECT_EQ(r.hasData, c.hasData) << c.text;
    EXPECT_EQ(Value(r.data), Value(c.data)) << c.text << "\n" << Value(r.data).describe();
  }
}

// Lines count from 1: the brace is on the first, the name on the second and the stray word on the
// third.
TEST(BridgeCodec, BadJsonSaysWhere) {
  BridgeReply r;
  int line = 0;
  std::string error;
  EXPECT_EQ(BridgeCodec::parseReply("{\n\"calling_method_name\": \"r\",\n oops}", r, &line, &error),
            BridgeCodec::Result::BadJson);
  EXPECT_EQ(line, 3);
  EXPECT_FALSE(error.empty());
}

// The text is the shortest that reads back as the same double, so 0.1 does not grow a tail of
// digits and a whole number has no ".0".
TEST(BridgeCodec, RealsAsShortestDecimalText) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0.1, "0.1"},
               {2.0, "2"},
               {-1.5, "-1.5"},
               {1.0 / 3.0, "0.3333333333333333"},
               {123456789.125, "123456789.125"},
               {1e20, "1e+20"},
               {0.0, "0"}};
  for (auto& c : cases) EXPECT_EQ(BridgeCodec::realText(c.v), c.text) << c.text;
}

TEST(BridgeReplies, FileLinesByMessageName) {
  engine::BridgeReplies replies;
  // The text mixes what a hand-edited file may hold: comments, a blank line, a CRLF ending, a tab
  // as separator, a repeated name and a name with no reply.
  replies.loadText(
      "# answers for the desktop host\n"
      "\n"
      "getOnlineParams "
      "{\"calling_method_name\":\"receiveOnlinParams\",\"calling_method_params\":{\"a "
      "b\":\"1\"}}\r\n"
      "popWindow\t{\"calling_method_name\":\"callBackFromNative\"}\n"
      "popWindow {\"calling_method_name\":\"second\"}\n"
      "lonelyName\n"
      "   # indented comment\n");
  // Only the first white space splits the name from the reply, so the space inside "a b" survives,
  // and the carriage return is gone from the end.
  EXPECT_EQ(replies.repliesFor("getOnlineParams"),
            (std::vector<std::string>{"{\"calling_method_name\":\"receiveOnlinParams\",\"calling_"
                                      "method_params\":{\"a b\":\"1\"}}"}));
  // answer() takes a whole envelope and looks up the name inside it. A name listed twice gives
  // both replies, in file order.
  EXPECT_EQ(replies.answer(R"({"calling_method_name":"popWindow"})"),
            (std::vector<std::string>{R"({"calling_method_name":"callBackFromNative"})",
                                      R"({"calling_method_name":"second"})"}));
  EXPECT_TRUE(replies.repliesFor("lonelyName").empty());
  EXPECT_TRUE(replies.repliesFor("#").empty());
  EXPECT_TRUE(replies.answer("not json").empty());
  EXPECT_FALSE(replies.load("/nonexistent/replies.txt"));
}

TEST(BridgeLog, OneEnvelopeALineExactly) {
  // The process id keeps test processes running at the same time off each other's file.
  std::string path = testing::TempDir() + std::to_string(::getpid()) + "-bridge-log-test.txt";
  const std::string lines[] = {
      R"({"calling_method_name":"showBanner"})",
      R"({"calling_method_name":"popShare","calling_method_params":{"word":"\u6700"}})"};
  {
    engine::BridgeLog log;
    ASSERT_TRUE(log.open(path));
    for (auto& l : lines) log.write(l);
    // Readable while still open.
    std::ifstream in(path, std::ios::binary);
    // The log is still open here, so write() must have pushed each line out to the file and not
    // left it in a buffer.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, lines[0] + "\n" + lines[1] + "\n");
  }
  engine::BridgeLog again;
  ASSERT_TRUE(again.open(path));  // starts afresh
  again.close();
  std::ifstream in(path, std::ios::binary);
  // Nothing to read at once means that opening the log again emptied it.
  EXPECT_EQ(in.peek(), EOF);
  std::remove(path.c_str());
  EXPECT_FALSE(again.open("/nonexistent/dir/log.txt"));
}

}  // namespace

// The host's command line and input script.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/bridge/BridgeReplies.h"
#include "engine/host/HostOptions.h"
#include "engine/host/InputScript.h"
#include "engine/host/WindowFit.h"

using namespace engine;

// Text goes into the host's parsers and the fields, events, return values and log lines that come
// out are compared with tables. HostOptions reports trouble by returning false with a message,
// while InputScript counts refused lines and logs one line for each. The log tests swap in a sink
// that fills a local vector and restore the old sink before their checks, since a failed ASSERT
// leaves the test at once and the sink must not outlive the vector it refers to. The window sizing
// test is plain arithmetic and needs no screen.
TEST(HostOptions, ParsesEveryOptionAndRejectsBadValues) {
  HostOptions o;
  std::string err;
  ASSERT_TRUE(o.parse({"--headless",
                       "--size",
                       "640x960",
                       "--frames",
                       "120",
                       "--input",
                       "in.txt",
                       "--lang",
                       "zh-Hans",
                       "--platform",
                       "ios",
                       "--clock",
                       "1500.5",
                       "--data-dir",
                       "d",
                       "--out",
                       "o",
                       "--game",
                       "prism",
                       "--bridge-log",
                       "b.log",
                       "--bridge-replies",
                       "r.json",
                       "--stats",
                       "--check-loads",
                       "--window-scale",
                       "0.75"},
                      err))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 960);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.inputFile, "in.txt");
  EXPECT_EQ(o.lang, "zh-Hans");
  EXPECT_EQ(o.platform, "ios");
  EXPECT_TRUE(o.hasClock);
  EXPECT_DOUBLE_EQ(o.clockMs, 1500.5);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.outDir, "o");
  EXPECT_EQ(o.game, "prism");
  EXPECT_EQ(o.bridgeLog, "b.log");
  EXPECT_EQ(o.bridgeReplies, "r.json");
  EXPECT_TRUE(o.stats);
  EXPECT_TRUE(o.checkLoads);
  EXPECT_FLOAT_EQ(o.windowScale, 0.75f);

  struct Bad {
    std::vector<std::string> args;
    // Text the error must contain. For most rows the option's name is enough; the two folder rows
    // also pin the wording.
    const char* mentions;
  };
  // Each row fails for its own reason: "0x10" has a zero width, a closing "--frames" has no value,
  // and "nan" and "inf" read as numbers but are no usable time. 1e300 is finite, so a finiteness
  // check alone would let it through. The folder rows need /tmp to exist on the test machine.
  const Bad bad[] = {
      {{"--size", "640"}, "--size"},
      {{"--size", "0x10"}, "--size"},
      {{"--size", "axb"}, "--size"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames"}, "--frames"},
      {{"--platform", "web"}, "--platform"},
      {{"--clock", "soon"}, "--clock"},
      {{"--wat"}, "--wat"},
      {{"--window-scale", "0"}, "--window-scale"},
      {{"--window-scale", "2x"}, "--window-scale"},
      {{"--window-scale"}, "--window-scale"},
      {{"--clock", "nan"}, "--clock"},
      {{"--clock", "inf"}, "--clock"},
      {{"--clock", "1e300"}, "--clock"},
      {{"--input", "/tmp"}, "--input wants a file, not the folder"},
      {{"--bridge-replies", "/tmp/"}, "--bridge-replies wants a file, not the folder"},
  };
  for (const Bad& b : bad) {
    // A fresh object for each row, so nothing set by an earlier parse can affect the result.
    HostOptions x;
    std::string e;
    EXPECT_FALSE(x.parse(b.args, e)) << b.args[0];
    EXPECT_NE(e.find(b.mentions), std::string::npos) << e;
  }
  // An empty command line is valid and leaves the defaults.
  HostOptions d;
  ASSERT_TRUE(d.parse(std::vector<std::string>{}, err));
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 1136);
  EXPECT_EQ(d.frames, -1);
  EXPECT_EQ(d.outDir, "out");
  // Zero stands for no chosen scale, the same value the WindowFit cases pass for it. The command
  // line cannot produce it, because "--window-scale 0" is refused above.
  EXPECT_EQ(d.windowScale, 0.0f);
}

// The window for a surface: as asked when the screen holds it, else the largest of the same
// aspect that fits; a chosen scale is taken as it is.
TEST(WindowFit, FitsTheScreenKeepingTheAspect) {
  // A chosen of 0 leaves the fit to the screen. Fractions are dropped, not rounded: for a height
  // of 1024 the width is 640 * 1024 / 1136 = 576.9, which gives 576.
  struct Case {
    int w, h, screenW, screenH;
    float chosen;
    int outW, outH;
  } cases[] = {
      {640, 1136, 1920, 1200, 0, 640, 1136},  // room enough
      {640, 1136, 1280, 1024, 0, 576, 1024},  // too tall: height fills, aspect kept
      {640, 1136, 1920, 1080, 0, 608, 1080},  // a 1080p screen cuts it too
      {640, 1136, 500, 2000, 0, 500, 887},    // too wide
      {640, 1136, 0, 0, 0, 640, 1136},        // no screen known: as asked
      {640, 1136, 1280, 1024, 0.5f, 320, 568},
      {640, 1136, 1280, 1024, 1.5f, 960, 1704},  // chosen: even past the screen
  };
  for (const Case& c : cases) {
    WindowFit::Result r = WindowFit::size(c.w, c.h, c.screenW, c.screenH, c.chosen);
    EXPECT_EQ(r.width, c.outW) << c.screenW << "x" << c.screenH << " " << c.chosen;
    EXPECT_EQ(r.height, c.outH) << c.screenW << "x" << c.screenH << " " << c.chosen;
    // Dropping fractions shifts the aspect slightly: 576 / 1024 is 0.5625 against 0.5634 for 640 /
    // 1136, well within 0.002. The casts matter, as integer division would give 0 on both sides.
    EXPECT_LE(std::abs(float(r.width) / r.height - float(c.w) / c.h), 0.002f);
  }
}

// Touches off the screen's numbers and shots outside --out are logged and skipped.
TEST(InputScript, RefusesNonFiniteTouchesAndShotsOutsideTheOutputFolder) {
  // 1e39 is an ordinary number in the text but exceeds the largest float, about 3.4e38, so it is
  // refused like an infinity. "..x.png" is taken because only a whole ".." path part climbs out of
  // the folder, while "a/../../x.png" goes down one level and up two.
  struct Case {
    const char* line;
    bool taken;
  } cases[] = {
      {"1 tap nan 10", false},    {"1 tap 10 inf", false},         {"1 down 1 -inf 2", false},
      {"1 move 1 1 NaN", false},  {"1 up 1 1e39 2", false},        {"1 tap -5.5 1e3", true},
      {"1 shot ../x.png", false}, {"1 shot a/../../x.png", false}, {"1 shot /tmp/x.png", false},
      {"1 shot ..", false},       {"1 shot sub/x.png", true},      {"1 shot ..x.png", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> logged;
    LogSink old = setLogSink(
        [&](LogLevel, const std::string&, const std::string& text) { logged.push_back(text); });
    InputScript s;
    int bad = s.parse(c.line, "in.txt");
    // Restored inside the loop, because the sink refers to this pass's vector.
    setLogSink(old);
    EXPECT_EQ(s.getEvents().size(), c.taken ? 1u : 0u) << c.line;
    EXPECT_EQ(bad, c.taken ? 0 : 1) << c.line;
    if (!c.taken) {
      // Must stop here on a mismatch, or logged[0] could read an empty vector.
      ASSERT_EQ(logged.size(), 1u) << c.line;
      EXPECT_NE(logged[0].find("in.txt:1"), std::string::npos) << logged[0];
    }
  }
}

// A folder named as a file is refused with a line, not read as an empty file.
TEST(InputScript, AFolderIsNotAScript) {
  std::vector<std::string> logged;
  LogSink old = setLogSink(
      [&](LogLevel, const std::string&, const std::string& text) { logged.push_back(text); });
  InputScript s;
  EXPECT_FALSE(s.load("/tmp"));
  // The replies file follows the same rule; its line is the second one logged.
  BridgeReplies r;
  EXPECT_FALSE(r.load("/tmp"));
  setLogSink(old);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("is a folder"), std::string::npos) << logged[0];
  EXPECT_NE(logged[1].find("is a folder"), std::string::npos) << logged[1];
}

TEST(InputScript, ParsesEventsInFrameOrderAndReportsBadLines) {
  std::vector<std::string> logged;
  LogSink old = setLogSink(
      [&](LogLevel, const std::string&, const std::string& text) { logged.push_back(text); });
  InputScript s;
  int bad = s.parse(
      "# a comment\n"
      "5 tap 160 240\n"
      "2 shot demo.png\n"
      "\n"
      "3 down 1 10.5 20\n"
      "3 move 1 11 21\n"
      "4 up 1 12 22\n"
      "6 background\n"
      "7 foreground\n"
      "8 reply {\"calling_method_name\": \"x\", \"a\": 1}\n"
      "x tap 1 2\n"
      "9 tap 1\n"
      "9 down a 1 2\n"
      "9 dance\n"
      "9 shot\n"
      "9 background now\n",
      "script.txt");
  setLogSink(old);
  EXPECT_EQ(bad, 6);
  ASSERT_EQ(logged.size(), 6u);
  EXPECT_NE(logged[0].find("script.txt:11"), std::string::npos) << logged[0];
  // The fourth bad line is the unknown event "9 dance".
  EXPECT_NE(logged[3].find("script.txt:14"), std::string::npos) << logged[3];

  using K = InputEvent::Kind;
  // What an event should hold; fields its kind does not use stay zero or empty.
  struct Want {
    int frame;
    K kind;
    int id;
    float x, y;
    std::string text;
  };
  // Sorted by frame, not by place in the script: the tap of frame 5 is written before the shot of
  // frame 2 but comes after it here. Events of one frame keep their written order, so the down of
  // frame 3 stays ahead of its move.
  const Want want[] = {
      {2, K::Shot, 0, 0, 0, "demo.png"},
      {3, K::Down, 1, 10.5f, 20, ""},
      {3, K::Move, 1, 11, 21, ""},
      {4, K::Up, 1, 12, 22, ""},
      {5, K::Tap, 0, 160, 240, ""},
      {6, K::Background, 0, 0, 0, ""},
      {7, K::Foreground, 0, 0, 0, ""},
      {8, K::Reply, 0, 0, 0, "{\"calling_method_name\": \"x\", \"a\": 1}"},
  };
  const auto& ev = s.getEvents();
  // The loop below indexes want by ev's size, so a longer list must stop the test here.
  ASSERT_EQ(ev.size(), sizeof(want) / sizeof(want[0]));
  for (size_t i = 0; i < ev.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ev[i].frame, want[i].frame);
    EXPECT_EQ(ev[i].kind, want[i].kind);
    EXPECT_EQ(ev[i].id, want[i].id);
    EXPECT_FLOAT_EQ(ev[i].point.x, want[i].x);
    EXPECT_FLOAT_EQ(ev[i].point.y, want[i].y);
    EXPECT_EQ(ev[i].text, want[i].text);
  }
  EXPECT_EQ(s.eventsAt(3).size(), 2u);
  EXPECT_EQ(s.eventsAt(3)[0].kind, K::Down);
  EXPECT_TRUE(s.eventsAt(1).empty());
  // The refused lines all but one name frame 9, yet the last frame is 8: a bad line does not
  // lengthen the script.
  EXPECT_EQ(s.lastFrame(), 8);
}

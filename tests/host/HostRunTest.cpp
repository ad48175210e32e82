// A headless run of the demo through the host runner: screenshots, taps reaching the bridge,
// lifecycle keys stopping and restarting the frame loop.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/host/DemoApp.h"
#include "engine/host/FrameLoop.h"
#include "engine/host/Host.h"
#include "engine/host/HostRunner.h"
#include "engine/host/SoftwareRaster.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    char t[] = "/tmp/hostrun-XXXXXX";
    path = mkdtemp(t) ? t : "/tmp";
  }
  ~TempDir() {
    std::string cmd = "rm -rf '" + path + "'";
    if (system(cmd.c_str()) != 0) {
    }
  }
};

// Counts frames the Stage really stepped (the loop stops in the background).
class CountingApp : public DemoApp {
 public:
  int backgrounds = 0, foregrounds = 0;
  void enterBackground() override {
    ++backgrounds;
    DemoApp::enterBackground();
  }
  void enterForeground() override {
    ++foregrounds;
    DemoApp::enterForeground();
  }
};

bool decodePng(const std::string& path, std::vector<uint8_t>& px, int& w, int& h) {
  std::string bytes;
  return Image::readFile(path, bytes) && Image::decode(bytes, path, px, w, h);
}

}  // namespace

TEST(HostRun, DemoShotsTapsAndLifecycle) {
  TempDir dir;
  std::string script = dir.path + "/in.txt";
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs(
      "2 shot demo.png\n"
      "3 tap 40 300\n"
      "4 background\n"
      "6 foreground\n"
      "7 shot later.png\n",
      f);
  fclose(f);

  std::vector<std::string> sent;
  Bridge::instance().setSink([&](const std::string& text) { sent.push_back(text); });
  HostOptions o;
  std::string err;
  ASSERT_TRUE(o.parse({"--headless", "--size", "640x1136", "--frames", "8", "--input", script,
                       "--out", dir.path + "/out", "--data-dir", dir.path + "/data"},
                      err));
  HostRunner runner(o);
  uint64_t stepped = 0;
  runner.hooks().shutdown = [&] { stepped = Stage::instance().getFrameCount(); };
  CountingApp app;
  int code = runner.run(app);
  Bridge::instance().setSink(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 1);
  // Frames 4 and 5 ran in the background, with the loop stopped.
  EXPECT_EQ(stepped, 8u - 2u);

  for (const char* name : {"demo.png", "later.png"}) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(decodePng(dir.path + "/out/" + name, px, w, h)) << name;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 1136);
    // Top-down rows. The background colour fills an empty strip; the title area is not empty.
    auto at = [&](int x, int y) {
      const uint8_t* p = &px[((size_t)y * w + x) * 4];
      return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(4, 1000), Color4B(28, 32, 48, 255)) << name;
    int distinct = 0;
    Color4B bg(28, 32, 48, 255);
    for (int y = 0; y < h; y += 8)
      for (int x = 0; x < w; x += 8)
        if (at(x, y) != bg) ++distinct;
    // Every node kind draws something: well over a tenth of the probes differ from the fill.
    EXPECT_GT(distinct, (w / 8) * (h / 8) / 10) << name;
  }
  bool tapped = false;
  for (auto& s : sent)
    if (s.find("demoTap") != std::string::npos && s.find("40.0") != std::string::npos)
      tapped = true;
  EXPECT_TRUE(tapped) << (sent.empty() ? "nothing sent" : sent[0]);
}

TEST(HostRun, MissingScriptFailsCleanly) {
  HostOptions o;
  std::string err;
  ASSERT_TRUE(o.parse({"--headless", "--frames", "1", "--input", "/nonexistent/in.txt"}, err));
  HostRunner runner(o);
  DemoApp app;
  EXPECT_EQ(runner.run(app), 1);
}

// A screenshot the script asks for and that cannot be written fails the run, with a line;
// the frames after it still run.
TEST(HostRun, AScreenshotThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  const std::string script = dir.path + "/in.txt";
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("1 shot no-such-folder/s.png\n2 shot ok.png\n", f);
  fclose(f);
  HostOptions o;
  std::string err;
  ASSERT_TRUE(o.parse({"--headless", "--frames", "3", "--input", script, "--out", dir.path}, err));
  std::vector<std::string> logged;
  LogSink old =
      setLogSink([&](LogLevel, const std::string&, const std::string& t) { logged.push_back(t); });
  HostRunner runner(o);
  DemoApp app;
  const int status = runner.run(app);
  setLogSink(old);
  EXPECT_EQ(status, 1);
  bool said = false;
  for (const auto& l : logged)
    said |= l.find("no-such-folder/s.png not written") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_EQ(access((dir.path + "/ok.png").c_str(), F_OK), 0);
}

// A display named but not answering: SDL would open an unseen window and run for ever. The run
// says so and goes on headless, ending after its frames.
TEST(HostRun, ADisplayThatDoesNotAnswerRunsHeadlessAndEnds) {
  TempDir dir;
  const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  setenv("DISPLAY", ":253", 1);  // no server there
  unsetenv("SDL_VIDEODRIVER");
  HostOptions o;
  std::string err;
  ASSERT_TRUE(o.parse({"--out", dir.path}, err));
  std::vector<std::string> logged;
  LogSink old =
      setLogSink([&](LogLevel, const std::string&, const std::string& t) { logged.push_back(t); });
  HostRunner runner(o);
  CountingApp app;
  const int status = runner.run(app);
  setLogSink(old);
  if (display.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(status, 0);
  std::string all;
  for (const auto& l : logged) all += l + "\n";
  EXPECT_NE(all.find("no display answers (DISPLAY=:253)"), std::string::npos) << all;
  EXPECT_NE(all.find("running headless"), std::string::npos) << all;
}

// A run headless from the start prepares on a thread of its own while the GL surface opens, and
// the launch waits for it, with the settings store open; a run that tried a window first gets
// no such call. What the run stored is on the disk when it has ended (the store closes beside
// the surface).
TEST(HostRun, AHeadlessRunPreparesBesideTheSurfaceOpening) {
  const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "--headless" : "a display that does not answer");
    TempDir dir;
    if (!headless) setenv("DISPLAY", ":253", 1);  // no server there
    unsetenv("SDL_VIDEODRIVER");
    HostOptions o;
    std::string err;
    std::vector<std::string> args = {"--out", dir.path, "--frames", "2"};
    if (headless) args.push_back("--headless");
    ASSERT_TRUE(o.parse(args, err)) << err;
    HostRunner runner(o);
    std::thread::id prepared;
    bool preparedHeadless = false, finished = false, finishedFirst = false, storeOpen = false;
    runner.hooks().prepare = [&](const HostOptions& seen) {
      prepared = std::this_thread::get_id();
      preparedHeadless = seen.headless;
      // Slower than the surface: the launch still waits for it.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      finished = true;
    };
    runner.hooks().beforeLaunch = [&](const HostOptions&) {
      finishedFirst = finished;
      storeOpen = Settings::instance().isOpen();
      Settings::instance().setString("prepared", "yes");
    };
    CountingApp app;
    EXPECT_EQ(runner.run(app), 0);
    if (display.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display.c_str(), 1);
    EXPECT_TRUE(storeOpen);
    if (headless) {
      EXPECT_NE(prepared, std::thread::id());
      EXPECT_NE(prepared, std::this_thread::get_id());
      EXPECT_TRUE(preparedHeadless);
      EXPECT_TRUE(finishedFirst);
    } else {
      EXPECT_EQ(prepared, std::thread::id()) << "no preparation beside a window";
    }
    EXPECT_FALSE(Settings::instance().isOpen());
    Settings::instance().open(dir.path + "/data");
    EXPECT_EQ(Settings::instance().getString("prepared"), "yes");
    Settings::instance().close();
  }
}

// A surface larger than GL takes is refused before GL is asked for it: exit status 2, logged.
TEST(HostRun, SurfaceLargerThanGLTakesIsRefused) {
  for (const char* size : {"1000000000x1000000000", "640x1000000000", "100000x64"}) {
    TempDir dir;
    HostOptions o;
    std::string err;
    ASSERT_TRUE(o.parse({"--headless", "--frames", "1", "--size", size, "--out", dir.path}, err));
    std::vector<std::string> logged;
    LogSink old = setLogSink(
        [&](LogLevel, const std::string&, const std::string& t) { logged.push_back(t); });
    HostRunner runner(o);
    DemoApp app;
    int status = runner.run(app);
    setLogSink(old);
    EXPECT_EQ(status, 2) << size;
    bool said = false;
    for (const auto& l : logged) said |= l.find("larger than GL takes") != std::string::npos;
    EXPECT_TRUE(said) << size;
  }
}

TEST(HostRun, StatisticsOnlyWhenSwitchedOn) {
  for (bool on : {false, true}) {
    TempDir dir;
    std::string script = dir.path + "/in.txt";
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("1 shot s.png\n", f);
    fclose(f);
    std::vector<std::string> args = {"--headless", "--size", "640x960", "--frames", "1",
                                     "--input",    script,   "--out",   dir.path};
    if (on) args.push_back("--stats");
    HostOptions o;
    std::string err;
    ASSERT_TRUE(o.parse(args, err));
    HostRunner runner(o);
    DemoApp app;
    ASSERT_EQ(runner.run(app), 0);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(decodePng(dir.path + "/s.png", px, w, h));
    // The demo leaves the bottom-left corner to the background; the digits are white.
    int white = 0;
    for (int y = h - 40; y < h; ++y)
      for (int x = 0; x < 120; ++x) {
        const uint8_t* p = &px[((size_t)y * w + x) * 4];
        if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
      }
    if (on)
      EXPECT_GT(white, 100);
    else
      EXPECT_EQ(white, 0);
  }
}

// The corner shows what the whole last frame cost, overlay included, not the calls counted so
// far in the frame being drawn.
TEST(HostRun, StatisticsShowTheDrawCallsOfTheFrameBefore) {
  std::unique_ptr<Host> host = Host::createHeadless();
  ASSERT_TRUE(host->open(640, 960, "stats"));
  FrameLoop loop;
  loop.open(host->framebuffer(), host->pixelsWide(), host->pixelsHigh());
  DemoApp app;
  ASSERT_TRUE(loop.launch(app));
  Stage::instance().setStatsShown(true);
  loop.frame(1.0f / 60);
  for (int i = 0; i < 3; ++i) {
    const unsigned before = Renderer::instance()->getLastFrameStats().drawCalls;
    loop.frame(1.0f / 60);
    EXPECT_GT(before, 1u);
    EXPECT_EQ(loop.getStatsDisplay().getShownDrawCalls(), before) << "frame " << i + 2;
  }
  loop.close();
  host->close();
}

namespace {

// The software rasterizer's threads in this process.
int rasterThreads() {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("llvmpipe", 0) == 0) ++n;
  }
  return n;
}

constexpr int kNotLlvmpipe = 200;

// In a fresh process: LP_NUM_THREADS as given (null: unset), a headless host opened and one
// frame drawn; exits with the rasterizer's thread count (kNotLlvmpipe under another driver).
void openAndExitWithRasterThreads(const char* preset) {
  if (preset)
    setenv("LP_NUM_THREADS", preset, 1);
  else
    unsetenv("LP_NUM_THREADS");
  auto host = Host::createHeadless();
  if (!host->open(64, 64, "")) _exit(kNotLlvmpipe + 1);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer || !strstr(renderer, "llvmpipe")) _exit(kNotLlvmpipe);
  glClear(GL_COLOR_BUFFER_BIT);
  host->present();
  _exit(rasterThreads());
}

int exitCode = -1;
bool keepExitCode(int status) {
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

}  // namespace

// Mesa's software rasterizer runs on a few threads, not one a core, unless LP_NUM_THREADS asks
// for a count. Each case runs in a process of its own: the driver reads the count once.
TEST(HostRun, TheSoftwareRasterizerRunsOnFewThreadsUnlessAskedForMore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const unsigned cores = std::thread::hardware_concurrency();
  // With one core the rasterizer draws on the calling thread.
  const int byDefault = cores > SoftwareRaster::kThreads ? int(SoftwareRaster::kThreads)
                                                         : (cores > 1 ? int(cores) : 0);
  const struct {
    const char* preset;
    int threads;
  } cases[] = {{nullptr, byDefault}, {"7", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset ? c.preset : "unset");
    EXPECT_EXIT(openAndExitWithRasterThreads(c.preset), keepExitCode, "");
    if (exitCode == kNotLlvmpipe) GTEST_SKIP() << "the GL driver is not llvmpipe";
    EXPECT_EQ(exitCode, c.threads);
  }
}

// The app glue as the Android view feeds it, before any frame applies what it queued: floods of
// events stay bounded, touches that are not at a finite position are dropped, a pause writes
// what the store held back (and says when the disk still refuses it), and a memory trim
// releases what no running scene holds while the frame draws as before.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/files/FileSystem.h"
#include "engine/host/AppGlue.h"
#include "engine/host/FrameLoop.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "engine/text/FontCache.h"
#include "support/GLTestStage.h"

using namespace engine;
using support::GLTestStage;

namespace {

// Captures log lines for as long as it lives and puts the previous sink back when destroyed. The
// sink keeps a pointer to this object, so it must stay where it was built and not be copied.
struct Lines {
  std::vector<std::string> all;
  LogSink previous;
  Lines() {
    previous = setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
      all.push_back(tag + ": " + text);
    });
  }
  ~Lines() { setLogSink(previous); }
  // Counts lines, not occurrences: a line that holds the part twice still adds one. The tag is
  // joined in front of the text, so a part may match either.
  int count(const std::string& part) const {
    int n = 0;
    for (const std::string& l : all) n += l.find(part) != std::string::npos;
    return n;
  }
};

using Kind = AppGlue::TouchKind;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(GlueQueue, FloodsOfEventsStayBoundedUntilTheNextFrame) {
  struct Case {
    const char* name;
    std::function<void(AppGlue&, int i)> send;  // one round of the flood
    size_t most;                                // events queued after 10,000 rounds
    // Checked exactly, while the queue length is checked as an upper bound.
    int overflowLines;
  } cases[] = {
      {"moves of two touches merge into one",
       [](AppGlue& g, int i) {
         g.touches(Kind::Moved, {{0, 10.f + i % 50, 20}, {1, 30, 40.f + i % 7}});
       },
       1, 0},
      {"a pause and the resume after it cancel out",
       [](AppGlue& g, int) {
         g.pause();
         g.resume();
       },
       0, 0},
      {"pauses and resumes between moves",
       [](AppGlue& g, int i) {
         // One move comes before the pause and one between it and the resume. At most one event
         // may remain, so neither the pair nor the second move may leave an entry of its own.
         g.touches(Kind::Moved, {{0, 1.f * i, 5}});
         g.pause();
         g.touches(Kind::Moved, {{0, 2.f * i, 5}});
         g.resume();
       },
       1, 0},
      {"a trim already waiting takes the next", [](AppGlue& g, int) { g.trimMemory(); }, 1, 0},
      {"taps past the bound are dropped, said once",
       [](AppGlue& g, int i) {
         // Each round makes two calls, so 20,000 reach a queue that no frame empties, yet a single
         // log line is expected for all the drops.
         g.touches(Kind::Began, {{i % 5, 1, 1}});
         g.touches(Kind::Ended, {{i % 5, 1, 1}});
       },
       AppGlue::kMaxQueued, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines log;
    // Declared after the log, so the glue is destroyed first, while its lines are still captured.
    AppGlue glue;
    for (int i = 0; i < 10000; ++i) c.send(glue, i);
    EXPECT_LE(glue.queuedEvents(), c.most);
    EXPECT_EQ(log.count("touches dropped"), c.overflowLines);
  }
}

TEST(GlueQueue, TouchesAtNoFinitePositionAreLoggedAndDropped) {
  struct Case {
    std::vector<AppGlue::TouchPoint> points;
    // Counts events, not points: the two finite points of the mixed case travel in one call and
    // make one event.
    size_t queued;
    int dropped;
  } cases[] = {
      {{{0, kNaN, 10}}, 0, 1},
      {{{0, 10, kInf}}, 0, 1},
      {{{0, -kInf, kNaN}}, 0, 1},
      {{{0, 10, 10}, {1, kNaN, 10}, {2, 30, 30}}, 1, 1},  // the finite ones still go
      {{{0, 10, 10}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.size());
    Lines log;
    AppGlue glue;
    glue.touches(Kind::Began, c.points);
    EXPECT_EQ(glue.queuedEvents(), c.queued);
    EXPECT_EQ(log.count("not a finite position"), c.dropped);
  }
}

// A pause writes again what the store holds back; on a disk that still refuses, it says so.
TEST(GluePause, WritesWhatTheStoreHeldBackAndLogsADiskThatRefuses) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs; skipped";
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/glue-pause-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  // A mount of its own can be turned read-only and back without touching the rest of /tmp.
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs (" << std::strerror(errno) << "); skipped";
  Settings& s = Settings::instance();
  s.open(dir);
  s.setInt("best", 1);
  // Closed before the remount, because Linux refuses to make a mount read-only while a file on it
  // is open for writing.
  s.close();
  ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0)
      << std::strerror(errno);
  s.open(dir);
  s.setInt("best", 2);  // held: the disk refuses it
  ASSERT_FALSE(s.isSaved());
  {
    Lines log;
    AppGlue glue;
    glue.pause();
    // This count rules out a second refusal line; the next check ties the one line to the path of
    // the store.
    EXPECT_EQ(log.count("pause: the disk refused"), 1);
    EXPECT_EQ(
        log.count("pause: the disk refused the settings store's writes (" + dir + "/settings.db)"),
        1);
  }
  // Leaving out MS_RDONLY makes the mount writable again while the store is still open and holding
  // its write.
  ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT, "size=256k"), 0);
  {
    Lines log;
    AppGlue glue;
    glue.pause();
    EXPECT_TRUE(s.isSaved());
    EXPECT_EQ(log.count("pause:"), 0);
  }
  // Opened anew before the read, so getting 2 instead of the earlier 1 shows that the held write
  // reached the file.
  s.close();
  s.open(dir);
  EXPECT_EQ(s.getInt("best"), 2);
  s.close();
  ::umount2(dir.c_str(), MNT_DETACH);
  ::rmdir(dir.c_str());
}

TEST(GlueTrim, ReleasesTexturesAndFontAtlasesNoRunningSceneHoldsAndTheFrameDrawsAsBefore) {
  GLTestStage gl;
  ASSERT_TRUE(gl.ok());
  FileSystem& files = FileSystem::instance();
  // The file system object is shared by the whole process, so its search paths are kept here and
  // put back at the end.
  const auto saved = files.getSearchPaths();
  files.setSearchPaths({gl.tempDir(), ARCADE_PUBLISH_DIR});
  files.setResolutionOrder({"resources-iphonehd"});
  gl.writePng("held.png", 40, 40, [](int, int) { return Color4B(250, 20, 20, 255); });
  gl.writePng("loose.png", 40, 40, [](int, int) { return Color4B(20, 20, 250, 255); });
  TextureCache& cache = TextureCache::instance();
  FontCache& fonts = FontCache::instance();

  Scene* scene = Scene::create();
  Sprite* sprite = Sprite::create("held.png");
  ASSERT_NE(sprite, nullptr);
  sprite->setPosition(60, 60);
  scene->addChild(sprite);
  Label* label = Label::createWithSystemFont("88", 40);
  label->setPosition(200, 200);
  scene->addChild(label);
  ASSERT_NE(cache.addImage("loose.png"), nullptr);  // loaded, then no longer shown
  ASSERT_NE(fonts.atlas("", 77, 0), nullptr);       // an atlas no label uses
  gl.run(scene);
  gl.step(2);
  const Color4B spriteBefore = gl.at(60, 60);
  // Counts samples with red above 200 in a 60 by 40 window around the label's position. Requiring
  // more than 20 keeps the later comparison from passing as zero against zero.
  int bright = 0;
  for (float y = 180; y < 220; y += 1)
    for (float x = 170; x < 230; x += 1) bright += gl.at(x, y).r > 200;
  ASSERT_GT(bright, 20) << "the label is drawn";

  Lines log;
  FrameLoop loop;
  // The loose texture and the spare atlas make two; the caches may hold other unused entries, so
  // more is accepted.
  EXPECT_GE(loop.releaseUnused(), 2);
  EXPECT_EQ(cache.getTextureForKey("loose.png"), nullptr);
  EXPECT_NE(cache.getTextureForKey("held.png"), nullptr);
  EXPECT_GE(label->getFontAtlas()->getReferenceCount(), 2);
  EXPECT_EQ(log.count("memory trim:"), 1);

  // New frames have to be drawn after the release, or the probes below would read pixels from
  // before it.
  gl.step(2);
  EXPECT_EQ(gl.at(60, 60), spriteBefore);
  int after = 0;
  for (float y = 180; y < 220; y += 1)
    for (float x = 170; x < 230; x += 1) after += gl.at(x, y).r > 200;
  EXPECT_EQ(after, bright);
  // What stayed was not made again.
  EXPECT_EQ(gl.getRenderer()->getLastFrameStats().textureUploads, 0u);
  files.setSearchPaths(saved);
}

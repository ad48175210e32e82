// Test hooks for the JVM run of the glue (arcade.enginetest.TestHooks): an EGL context on the
// caller's thread, a fixed dt, recorded audio, a log capture and probes of the engine's state.
// Built into games_jni_test, which uses the engine inside games_jni.
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>

#include "AppDelegate.h"
#include "Hover/HoverGameScene.h"
#include "Hover/HoverOpenScene.h"
#include "JniBridge.h"
#include "Tightrope/TightropeMain.h"
#include "engine/audio/Audio.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/audio/recorder/RecorderAudio.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"
#include "engine/host/AppGlue.h"
#include "engine/host/egl/EglHost.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

namespace {

const char* kGroup = "glueTestSelectors";

struct State {
  std::mutex lock;
  std::unique_ptr<engine::EglHost> host;
  engine::RecorderAudio* audio = nullptr;
  // The loopback device's samples since the last ask: how many, and the loudest.
  long soundFrames = 0;
  float soundPeak = 0;
  std::string log, replies;
  std::atomic<double> time{0};
};

State& state() {
  static State s;
  return s;
}

jstring str(JNIEnv* env, const std::string& s) { return engine::JniBridge::toJava(env, s); }

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_arcade_enginetest_TestHooks_makeContext(JNIEnv*, jclass, jint w,
                                                                        jint h) {
  auto host = std::make_unique<engine::EglHost>();
  if (!host->open(w, h, "")) return JNI_FALSE;
  state().host = std::move(host);
  return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_arcade_enginetest_TestHooks_replaceContext(JNIEnv*, jclass) {
  return state().host && state().host->replaceContext() ? JNI_TRUE : JNI_FALSE;
}

// The context goes as Android takes it when the activity is destroyed: the glue is not told
// (the next surface it is given comes with a new context).
JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_dropContext(JNIEnv*, jclass) {
  if (state().host) state().host->close();
  state().host.reset();
}

// The glue's clock and the device's wall clock both read the time set by setTime (seconds).
JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_useTestClock(JNIEnv*, jclass) {
  engine::AppGlue::instance().setClock([] { return state().time.load(); });
  engine::Device::setClock([] { return 1767225600.0 + state().time.load(); });
}

JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_setTime(JNIEnv*, jclass, jdouble t) {
  state().time = t;
}

JNIEXPORT jlong JNICALL Java_arcade_enginetest_TestHooks_steps(JNIEnv*, jclass) {
  return static_cast<jlong>(engine::AppGlue::instance().getSteps());
}

JNIEXPORT jint JNICALL Java_arcade_enginetest_TestHooks_queuedEvents(JNIEnv*, jclass) {
  return static_cast<jint>(engine::AppGlue::instance().queuedEvents());
}

// The running scene's tree, one node a line: its kind, position, rotation, scale, opacity and
// visibility; what a game's state shows on screen.
JNIEXPORT jstring JNICALL Java_arcade_enginetest_TestHooks_sceneDigest(JNIEnv* env, jclass) {
  std::string out;
  std::function<void(engine::Node*, int)> walk = [&](engine::Node* n, int depth) {
    char line[256];
    std::snprintf(line, sizeof line, "%d %s %.3f %.3f r%.3f s%.3f,%.3f o%d v%d\n", depth,
                  typeid(*n).name(), n->getPositionX(), n->getPositionY(), n->getRotation(),
                  n->getScaleX(), n->getScaleY(), (int)n->getOpacity(), n->isVisible() ? 1 : 0);
    out += line;
    for (engine::Node* c : n->getChildren()) walk(c, depth + 1);
  };
  if (engine::Scene* scene = engine::Stage::instance().getRunningScene()) walk(scene, 0);
  return str(env, out);
}

// A message sent from a thread the JVM has never seen (as a decoder or network thread would).
JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_sendFromNativeThread(JNIEnv* env, jclass,
                                                                             jstring name) {
  std::string message = engine::JniBridge::toUtf8(env, name);
  std::thread t([message] { engine::Bridge::instance().send(message); });
  t.join();
}

JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_closeContext(JNIEnv*, jclass) {
  engine::AppGlue::instance().reset();
  if (state().host) state().host->close();
  state().host.reset();
}

JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_useFixedDt(JNIEnv*, jclass, jfloat dt) {
  engine::AppGlue::instance().setFixedDt(dt);
}

JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_useRecorderAudio(JNIEnv*, jclass) {
  auto audio = std::make_unique<engine::RecorderAudio>();
  state().audio = audio.get();
  engine::Audio::setInstance(std::move(audio));
}

// The OpenAL backend on a loopback device: each frame's samples are kept for soundPeak().
JNIEXPORT jboolean JNICALL Java_arcade_enginetest_TestHooks_useLoopbackAudio(JNIEnv*, jclass) {
  auto audio = engine::OpenAlAudio::openLoopback();
  if (!audio) return JNI_FALSE;
  audio->setCapture([](const float* stereo, int frames) {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    s.soundFrames += frames;
    for (int i = 0; i < 2 * frames; ++i) s.soundPeak = std::max(s.soundPeak, std::fabs(stereo[i]));
  });
  state().audio = nullptr;
  engine::Audio::setInstance(std::move(audio));
  return JNI_TRUE;
}

// The loudest sample rendered since the last ask, or -1 when none was rendered.
JNIEXPORT jfloat JNICALL Java_arcade_enginetest_TestHooks_soundPeak(JNIEnv*, jclass) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  const float peak = s.soundFrames > 0 ? s.soundPeak : -1.0f;
  s.soundFrames = 0;
  s.soundPeak = 0;
  return peak;
}

// The audio calls since the last ask, by name, one space apart.
JNIEXPORT jstring JNICALL Java_arcade_enginetest_TestHooks_audioCalls(JNIEnv* env, jclass) {
  std::string out;
  if (engine::RecorderAudio* a = state().audio) {
    for (const auto& c : a->calls())
      out += std::string(out.empty() ? "" : " ") + engine::AudioCall::opName(c.op);
    a->clearCalls();
  }
  return str(env, out);
}

JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_captureLog(JNIEnv*, jclass) {
  engine::setLogSink([](engine::LogLevel, const std::string& tag, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", tag.c_str(), text.c_str());
    std::lock_guard<std::mutex> g(state().lock);
    state().log += tag + ": " + text + "\n";
  });
}

JNIEXPORT jstring JNICALL Java_arcade_enginetest_TestHooks_log(JNIEnv* env, jclass) {
  std::lock_guard<std::mutex> g(state().lock);
  return str(env, state().log);
}

JNIEXPORT jlong JNICALL Java_arcade_enginetest_TestHooks_app(JNIEnv*, jclass) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(AppDelegate::instance()));
}

JNIEXPORT jstring JNICALL Java_arcade_enginetest_TestHooks_language(JNIEnv* env, jclass) {
  return str(env, engine::Device::language());
}

JNIEXPORT jstring JNICALL Java_arcade_enginetest_TestHooks_fullPath(JNIEnv* env, jclass,
                                                                    jstring name) {
  return str(env, engine::FileSystem::instance().fullPathFor(engine::JniBridge::toUtf8(env, name)));
}

// The running scene's layer: "HoverOpenScene", "HoverGameScene", "other" or "none".
JNIEXPORT jstring JNICALL Java_arcade_enginetest_TestHooks_runningLayer(JNIEnv* env, jclass) {
  engine::Scene* scene = engine::Stage::instance().getRunningScene();
  if (!scene) return str(env, "none");
  for (engine::Node* child : scene->getChildren()) {
    if (dynamic_cast<HoverOpenScene*>(child)) return str(env, "HoverOpenScene");
    if (dynamic_cast<HoverGameScene*>(child)) return str(env, "HoverGameScene");
    if (dynamic_cast<TightropeMain*>(child)) return str(env, "TightropeMain");
  }
  return str(env, "other");
}

JNIEXPORT jboolean JNICALL Java_arcade_enginetest_TestHooks_loopRunning(JNIEnv*, jclass) {
  return engine::Stage::instance().isLoopRunning() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jfloat JNICALL Java_arcade_enginetest_TestHooks_lastDt(JNIEnv*, jclass) {
  return engine::Stage::instance().getDeltaTime();
}

JNIEXPORT jlong JNICALL Java_arcade_enginetest_TestHooks_frames(JNIEnv*, jclass) {
  return static_cast<jlong>(engine::Stage::instance().getFrameCount());
}

// Distinct colours on a 16-pixel grid of the last frame.
JNIEXPORT jint JNICALL Java_arcade_enginetest_TestHooks_distinctColours(JNIEnv*, jclass) {
  engine::Renderer* r = engine::Renderer::instance();
  if (!r) return 0;
  std::vector<uint8_t> px = r->readFrame();
  int w = r->getFramePixelsWide(), h = r->getFramePixelsHigh();
  std::set<uint32_t> seen;
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; x += 16) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  return static_cast<jint>(seen.size());
}

// The last frame's pixels, RGBA rows bottom-up.
JNIEXPORT jbyteArray JNICALL Java_arcade_enginetest_TestHooks_frame(JNIEnv* env, jclass) {
  engine::Renderer* r = engine::Renderer::instance();
  std::vector<uint8_t> px;
  if (r) px = r->readFrame();
  jbyteArray out = env->NewByteArray(static_cast<jsize>(px.size()));
  env->SetByteArrayRegion(out, 0, static_cast<jsize>(px.size()),
                          reinterpret_cast<const jbyte*>(px.data()));
  return out;
}

// A handler for the reply name on the running scene; each run adds "key=value,...\n".
JNIEXPORT void JNICALL Java_arcade_enginetest_TestHooks_expectReply(JNIEnv* env, jclass,
                                                                    jstring name) {
  engine::Bridge::instance().removeGroup(kGroup);
  engine::Bridge::instance().addHandler(
      engine::JniBridge::toUtf8(env, name), kGroup, engine::Stage::instance().getRunningScene(),
      [](engine::Node*, const engine::ValueMap* data) {
        std::string line;
        if (data)
          for (auto& kv : *data)
            line += (line.empty() ? "" : ",") + kv.first + "=" + kv.second.asString();
        std::lock_guard<std::mutex> g(state().lock);
        state().replies += line + "\n";
      });
}

JNIEXPORT jstring JNICALL Java_arcade_enginetest_TestHooks_replies(JNIEnv* env, jclass) {
  std::lock_guard<std::mutex> g(state().lock);
  return str(env, state().replies);
}

}  // extern "C"

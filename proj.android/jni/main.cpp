// The native entry the app's Java side calls once when it brings up the library.
#include <jni.h>

#include <mutex>
#include <string>

#include "AndroidLog.h"
#include "AppDelegate.h"
#include "GameList.h"
#include "JniBridge.h"
#include "engine/archive/AssetSource.h"
#include "engine/audio/Audio.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"
#include "engine/host/AppGlue.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/Settings.h"

extern "C" JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeInit(
    JNIEnv* env, jclass, jstring writableDir, jstring assetSource, jstring locale, jstring game) {
  static std::once_flag logOnce;
  std::call_once(logOnce, AndroidLog::install);
  ELOG_DEBUG("main", "Java_arcade_engine_EngineNatives_nativeInit");
  static std::mutex lock;
  static bool done = false;
  std::lock_guard<std::mutex> g(lock);
  if (done) {
    // An activity made again (or a new launch) while the process lives: the library goes on
    // as it is; only a game the launch names is opened, at the next frame.
    const std::string name = engine::JniBridge::toUtf8(env, game);
    if (name.empty()) {
      ELOG_WARN("main", "nativeInit: the library is already running; this call does nothing");
      return;
    }
    ELOG("main", "nativeInit: the library is already running; opening the game %s", name.c_str());
    engine::AppGlue::instance().post([name] { GameList::switchTo(name); });
    return;
  }
  done = true;

  using namespace engine;
  std::string dir = JniBridge::toUtf8(env, writableDir);
  if (dir.empty()) {
    ELOG_ERROR("main", "nativeInit: no writable folder; the settings are not kept");
    Settings::instance().openInMemory();
  } else {
    FileSystem::instance().setWritableDir(dir);
    Settings::instance().open(dir);
  }
  std::string assets = JniBridge::toUtf8(env, assetSource);
  if (!assets.empty()) AssetSource::use(assets);
  std::string lang = Device::languageFromLocale(JniBridge::toUtf8(env, locale));
  Device::setLanguage(lang.empty() ? "en" : lang);
  JniBridge::attach(env);
  // Sound through OpenAL Soft on the default output (OpenSL ES on a device); without one the
  // backend says why and the app runs silent. A backend the app chose before stays.
  if (!Audio::ifSet()) Audio::setInstance(OpenAlAudio::openDevice());

  // A part of the runtime (which lives until the process ends); AppDelegate::instance() finds
  // it through the glue's setApp.
  AppDelegate& app = Runtime::get().part<AppDelegate>();
  app.setFirstGame(JniBridge::toUtf8(env, game));
  AppGlue::instance().setApp(&app);
}

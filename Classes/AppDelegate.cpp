#include "AppDelegate.h"

#include "GameList.h"
#include "Hover/HoverOpenScene.h"
#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Shared/SoundSwitch.h"
#include "Shared/StoreKeys.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"

using namespace engine;

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

AppDelegate* AppDelegate::instance() {
  Runtime* runtime = Runtime::find();
  return runtime ? dynamic_cast<AppDelegate*>(runtime->app()) : nullptr;
}

bool AppDelegate::launch() {
  Stage& stage = Stage::instance();
  // The host has made the view (titled kTitle) before it launches the app.
  stage.setDesignResolution(Size(320, 480));
  stage.setContentScale(2.0f);

  FileSystem& files = FileSystem::instance();
  files.addSearchPath("publish");
  std::vector<std::string> order = files.getResolutionOrder();
  order.push_back("resources-iphonehd");
  files.setResolutionOrder(order);

  // The texts file the helper reads when it is first made: a return to the foreground makes it
  // in whatever scene is running.
  QMHelper::preloadStrings();

  stage.setStatsShown(false);
  stage.setFrameInterval(1.0 / 60);
  if (firstGame.empty() || firstGame == GameList::kStartGame || !GameList::open(firstGame))
    stage.runWithScene(HoverOpenScene::createScene());

  Settings& settings = Settings::instance();
  Audio::instance().setEffectsVolume(SoundSwitch::soundOn() ? 0.4f : 0.0f);
  Audio::instance().setMusicVolume(SoundSwitch::musicOn() ? 1.0f : 0.0f);
  settings.setBool(formatString(StoreKeys::kCorsairOwnedFormat, 0), true);
  return true;
}

void AppDelegate::enterBackground() {
  Stage::instance().stopLoop();
  Audio::instance().pauseMusic();
  Audio::instance().pauseAllEffects();
}

void AppDelegate::enterForeground() {
  Stage::instance().startLoop();
  QMHelper* helper = QMHelper::getInstance();
  if (helper->getIsPopToRate()) {
    // Synchronous: the listener grants its reward before the flag is cleared.
    EventDispatcher::instance().dispatchCustom(CustomEvents::kRateBack, nullptr);
    helper->setIsPopToRate(false);
  }
  Audio::instance().resumeMusic();
  Audio::instance().resumeAllEffects();
}

/*
 * Prepares share texts and pictures and passes them to the app side over the bridge. Text goes
 * from checkedFormat through scoreText to a string that send delivers; a screenshot is drawn,
 * saved to a file and sent as a path. A failed save ends the flow before any message goes out.
 */
#include "Shared/GameShare.h"

#include <cmath>

#include "Shared/Messages.h"
#include "Shared/PrintfFormat.h"
#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/device/Device.h"
#include "engine/draw/RenderTexture.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

using namespace engine;

// Compares just the first two letters, so "zh-Hans" and "zh-Hant" both match.
bool GameShare::chinese() { return Device::language().compare(0, 2, "zh") == 0; }

bool GameShare::japanese() { return Device::language().compare(0, 2, "ja") == 0; }

bool GameShare::onAndroid() { return Device::platform() == Platform::Android; }

std::string GameShare::checkedFormat(const char* tag, const std::string& key,
                                     const std::string& signature) {
  std::string fmt = QMHelper::getInstance()->localizedString(key);
  if (PrintfFormat::takes(fmt, signature)) return fmt;
  ELOG_ERROR(tag, "Strings.plist: \"%s\" for \"%s\" does not fit its arguments", fmt.c_str(),
             key.c_str());
  // Callers use the result as a format, so the key itself must also fit the signature.
  return key;
}

std::string GameShare::scoreText(const char* tag, const std::string& key, int score,
                                 const std::string& title, const std::string& link) {
  const std::string fmt = checkedFormat(tag, key, "dss");
  return formatString(fmt.c_str(), score, title.c_str(), link.c_str());
}

void GameShare::send(const std::string& text) {
  Bridge::instance().send(Messages::kPopShare, {{MessageParams::kWord, text}});
}

bool GameShare::sendScreenshot(const char* tag, int score) {
  const Size win = Stage::instance().getWinSize();
  const std::string path = FileSystem::instance().writableDir() + "share.jpg";
  // Window sizes can be fractional: 320.5 becomes a texture 320 wide.
  RefPtr<RenderTexture> shot(RenderTexture::create(std::floor(win.width), std::floor(win.height)));
  bool saved = false;
  if (shot) {
    shot->beginWithClear(Color4F(0, 0, 0, 0));
    if (Scene* scene = Stage::instance().getRunningScene()) shot->drawNode(scene);
    // Drawing has to be finished before the texture is saved.
    shot->end();
    saved = shot->saveToFile(path);
  }
  if (!saved) {
    ELOG_ERROR(tag, "could not save %s: nothing shared", path.c_str());
    return false;
  }
  Bridge::instance().send(
      Messages::kPopShare,
      {{MessageParams::kDir, path}, {MessageParams::kScore, formatString("%d", score)}});
  return true;
}

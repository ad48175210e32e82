// Replies from the app side: the input is a replies file ("<message name> <reply JSON>" lines)
// and, whole, one reply text. Every reply goes through Bridge::receive and a frame, with the
// games' own handlers registered on a running scene: the shared service's and the Tuber home's
// "receiveOnlinParams", the Tuber carrot shop's "shareDoneCallBack" and the Tightrope game's
// "callBackFromNative".
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "Shared/Messages.h"
#include "Shared/QMHelper.h"
#include "Tightrope/TightropeMain.h"
#include "Tuber/TuberMain.h"
#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/bridge/BridgeReplies.h"
#include "engine/files/FileSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "support/GameStage.h"

using namespace engine;

namespace {

Runtime* runtime = nullptr;

support::GameStage* stage = nullptr;
TuberMain* tuber = nullptr;
size_t tuberChildren = 0;  // as built

// A fresh Tuber home in place of the old one: each paid share leaves two faded carrots in it.
void freshTuber() {
  if (tuber) {
    tuber->removeFromParent();
    tuber->release();
  }
  tuber = TuberMain::create();
  tuber->retain();
  tuberChildren = tuber->getChildrenCount();
  stage->runningScene()->addChild(tuber);
}

// Registers every handler that a handled reply took away, through the games' own calls.
void registerHandlers() {
  Bridge& bridge = Bridge::instance();
  if (tuber->getChildrenCount() > tuberChildren + 64) {
    freshTuber();
    bridge.removeGroup(ReplyGroups::kQMHelperSelectors);
    bridge.removeGroup(ReplyGroups::kSharingSelectors);
  }
  if (bridge.registrationCount() >= 4) return;
  bridge.removeGroup(ReplyGroups::kQMHelperSelectors);
  bridge.removeGroup(ReplyGroups::kSharingSelectors);
  // The Tuber home registers a moment after it enters; the service when it asks.
  tuber->removeFromParent(false);
  stage->runningScene()->addChild(tuber);
  Stage::instance().step(0.8f);  // one long frame: past the home's 0.7 s
  QMHelper::getInstance()->updateOnlinParams();
  tuber->shareToGetHeartButtonTapped(nullptr, ButtonEvent::UpInside);
  stage->clearSent();
}

void removeStaleFolders() {
  DIR* d = ::opendir("/dev/shm");
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    int pid = 0;
    if (std::sscanf(e->d_name, "fuzz-bridge-%d", &pid) != 1 || pid <= 0) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::string cmd = std::string("rm -rf '/dev/shm/") + e->d_name + "'";
    if (std::system(cmd.c_str()) != 0) break;
  }
  ::closedir(d);
}

void setUp() {
  // The runtime every input runs in; fuzzTeardown ends it before the leak check.
  runtime = new Runtime();
  support::GameStage::Setup setup = support::GameStage::Setup::game("tuber", Platform::IOS);
  setup.name = "fuzz-bridge";
  setup.folders = {"tuber", "tightrope"};
  stage = new support::GameStage(setup);  // torn down by fuzzTeardown()
  setLogSink([](LogLevel, const std::string&, const std::string&) {});
  // The games write their counters as replies come: into memory, not through a disk's sync.
  // libFuzzer ends with _Exit: a folder named by the process id, and those of processes gone
  // removed here, keep /dev/shm clean. The stage's own temp folder is not used.
  removeStaleFolders();
  std::string dir = "/dev/shm/fuzz-bridge-" + std::to_string(::getpid());
  ::mkdir(dir.c_str(), 0700);
  Settings::instance().open(dir);
  FileSystem::instance().setWritableDir(dir + "/");
  std::string cmd = "rm -rf '" + stage->dataDir() + "'";
  if (std::system(cmd.c_str()) != 0) return;
  Scene* scene = Scene::create();
  scene->addChild(TightropeMain::create());
  stage->run(scene);
  freshTuber();
  stage->step(2);
  registerHandlers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!stage) setUp();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Bridge& bridge = Bridge::instance();
  BridgeReplies replies;
  replies.loadText(text, "fuzz");
  // The replies of each message named at the start of a line, at most 16 in all.
  int sent = 0;
  std::set<std::string> names;
  size_t at = 0;
  while (at < text.size() && sent < 16) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    std::string name = line.substr(start, line.find_first_of(" \t", start) - start);
    if (!names.insert(name).second) continue;
    for (const std::string& reply : replies.repliesFor(name)) {
      bridge.receive(reply);
      if (++sent >= 16) break;
    }
  }
  bridge.receive(text);
  // Queued replies become actions in one frame and run in the next; one long frame then ends
  // what they started (fades, popups), so nothing piles up from one input to the next.
  stage->step(2);
  Stage::instance().step(5.0f);
  stage->clearSent();
  registerHandlers();
  return 0;
}

// The corpus runner's leak check wants the stage gone before the process ends.
extern "C" void fuzzTeardown() {
  Stage::instance().reset();
  if (tuber) tuber->release();
  tuber = nullptr;
  delete stage;
  stage = nullptr;
  Settings::instance().close();
  delete runtime;
  runtime = nullptr;
  std::string cmd = "rm -rf '/dev/shm/fuzz-bridge-" + std::to_string(::getpid()) + "'";
  if (std::system(cmd.c_str()) != 0) return;
}

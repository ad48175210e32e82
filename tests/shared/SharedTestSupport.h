#pragma once
// What the shared-service suites share: a fresh store and clock per test, the service with its
// texts from a fixture, and a recorder of custom events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Mission.h"
#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "support/LogCapture.h"
#include "support/TestStage.h"

namespace shared_test {

inline std::string fixture(const std::string& name) {
  return std::string(SHARED_FIXTURES_DIR) + "/" + name;
}

// Every "missionCompleted" seen, with the counter's stored value at that moment.
class MissionRecorder {
 public:
  explicit MissionRecorder(const std::string& watchedCounter) {
    listener = engine::CustomListener::create(
        "missionCompleted", [this, watchedCounter](engine::CustomEvent& e) {
          auto* m = static_cast<Mission*>(e.getUserData());
          missions.push_back(m ? *m : Mission{});
          valuesSeen.push_back(QMHelper::getInstance()->getCountOfThings(watchedCounter));
        });
    engine::EventDispatcher::instance().addListener(listener, 1);
  }
  ~MissionRecorder() { engine::EventDispatcher::instance().removeListener(listener); }
  std::vector<Mission> missions;
  std::vector<int> valuesSeen;

 private:
  engine::CustomListener* listener;
};

using support::LogCapture;

// A fresh store, the fixed clock and the service's texts and missions from the basic fixture.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    helper = QMHelper::getInstance();
    helper->loadStrings(fixture("strings_basic.plist"));
  }
  support::TestStage stage;
  QMHelper* helper = nullptr;
};

}  // namespace shared_test

// Scrambled counters, missions and level records.
#include <gtest/gtest.h>

#include "Shared/EncrytionUtil.h"
#include "Shared/UserEncrytionUtil.h"
#include "SharedTestSupport.h"
#include "engine/store/Settings.h"

using shared_test::MissionRecorder;

namespace {

class Counters : public shared_test::ServiceTest {};

// Each value is read back twice, through the helper and straight from the settings with the same
// key, so both paths must agree on the stored form.
TEST_F(Counters, ReadBackWhatWasWrittenInTheScrambledForm) {
  EXPECT_EQ(helper->getCountOfThings("never written"), 0);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, and the
  // list needs all its elements to have one type.
  for (int v : {-3, 0, 1, 600, -2147483647 - 1, 2147483647}) {
    helper->setCountOfThings("heart", v);
    EXPECT_EQ(helper->getCountOfThings("heart"), v);
    EXPECT_EQ(UserEncrytionUtil::getIntegerForKey(&engine::Settings::instance(), "heart",
                                                  EncrytionUtil::storeKey()),
              v);
  }
  // The plain name must not appear as a key, since the name is scrambled as well as the value.
  EXPECT_FALSE(engine::Settings::instance().has("heart"));
}

// 2 - 5 = -3 is stored as it is, and the next change starts from there: -3 + 10 = 7. Stopping at
// zero would have given 10.
TEST_F(Counters, ChangeAddsWithoutClamping) {
  helper->setCountOfThings("carrots", 2);
  helper->changeCountOfThings("carrots", -5);
  EXPECT_EQ(helper->getCountOfThings("carrots"), -3);
  helper->changeCountOfThings("carrots", 10);
  EXPECT_EQ(helper->getCountOfThings("carrots"), 7);
}

TEST_F(Counters, TheBuiltInMissionCompletesOnceWhenFirstEnterBecomesOne) {
  ASSERT_EQ(helper->getMissions().size(), 1u);
  MissionRecorder recorder("First Enter");
  struct Step {
    int value;
    size_t dispatchedSoFar;
    int completionMark;
  };
  // Each row gives the value written, the dispatches so far and the completion mark. Only the
  // first write of 1 completes the mission; writing 5 and then 1 again does not repeat it.
  const Step steps[] = {{2, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {5, 1, 1}, {1, 1, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    helper->setCountOfThings("First Enter", s.value);
    EXPECT_EQ(recorder.missions.size(), s.dispatchedSoFar);
    EXPECT_EQ(helper->getCountOfThings("mission:First Enter"), s.completionMark);
    EXPECT_EQ(helper->getCountOfThings("First Enter"), s.value);
  }
  ASSERT_EQ(recorder.missions.size(), 1u);
  EXPECT_EQ(recorder.missions[0].name, "First Enter");
  EXPECT_EQ(recorder.missions[0].description, "Enter the first time");
  // Listeners run before the counter itself is written: they see the value before.
  EXPECT_EQ(recorder.valuesSeen[0], 0);
}

TEST_F(Counters, MissionComparisons) {
  struct Case {
    const char* what;
    Mission mission;
    int value;
    bool passes;
  };
  // The two flags ask for equal and for greater, in that order. With both false the value must be
  // below the target, and with both true only equality counts, so 9 against 4 fails. Reaching the
  // target exactly passes only for equal.
  const Case cases[] = {
      {"below: above the target", {"lives", "", 3, false, false}, 5, false},
      {"below: at the target", {"lives", "", 3, false, false}, 3, false},
      {"below: under the target", {"lives", "", 3, false, false}, 2, true},
      {"above: at the target", {"coins", "", 10, false, true}, 10, false},
      {"above: over the target", {"coins", "", 10, false, true}, 11, true},
      {"equal wins over greater", {"gems", "", 4, true, true}, 9, false},
      {"equal", {"gems", "", 4, true, true}, 4, true},
      {"another counter", {"gems", "", 4, true, false}, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    helper->loadStrings(shared_test::fixture("strings_basic.plist"));
    // The completion mark outlives a case. The "equal" case leaves it at 1 for gems, and the next
    // case, also on gems, has to start from 0.
    UserEncrytionUtil::setIntegerForKey(&engine::Settings::instance(), "mission:" + c.mission.name,
                                        0, EncrytionUtil::storeKey());
    helper->addMission(c.mission);
    MissionRecorder recorder(c.mission.name);
    // Here 4 matches the target but is written to a different counter, so only the name can keep
    // the mission from passing.
    std::string counter = std::string(c.what) == "another counter" ? "rubies" : c.mission.name;
    helper->setCountOfThings(counter, c.value);
    EXPECT_EQ(recorder.missions.size(), c.passes ? 1u : 0u);
    EXPECT_EQ(helper->getCountOfThings("mission:" + c.mission.name), c.passes ? 1 : 0);
  }
}

// The change brings the counter to 1, the very value that completes the mission when it is set,
// but only setCountOfThings tests missions.
TEST_F(Counters, ChangeNeverTestsMissions) {
  MissionRecorder recorder("First Enter");
  helper->changeCountOfThings("First Enter", 1);
  EXPECT_EQ(helper->getCountOfThings("First Enter"), 1);
  EXPECT_TRUE(recorder.missions.empty());
  EXPECT_EQ(helper->getCountOfThings("mission:First Enter"), 0);
}

TEST_F(Counters, NoMissionsWithoutTranslations) {
  helper->loadStrings(shared_test::fixture("strings_no_translations.plist"));
  EXPECT_TRUE(helper->getMissions().empty());
  MissionRecorder recorder("First Enter");
  helper->setCountOfThings("First Enter", 1);
  EXPECT_TRUE(recorder.missions.empty());
}

// Unlocking only ever raises the record: 3 leaves it at 5, 7 moves it up. A level is unlocked when
// it is not above the record, so 5 is and 6 is not.
TEST_F(Counters, LevelRecords) {
  helper->setLevelUnlockedTo(5, "endure");
  helper->unlockLevel(3, "endure");
  EXPECT_EQ(helper->getCountOfThings("latestLevelIndex:endure"), 5);
  struct Case {
    int level;
    bool unlocked;
  };
  for (Case c : {Case{0, true}, Case{4, true}, Case{5, true}, Case{6, false}}) {
    EXPECT_EQ(helper->hasLevelUnlocked(c.level, "endure"), c.unlocked) << c.level;
  }
  EXPECT_FALSE(helper->hasLevelUnlocked(1, "circle"));  // records are per game
  helper->unlockLevel(7, "endure");
  EXPECT_EQ(helper->getCountOfThings("latestLevelIndex:endure"), 7);

  helper->setRatingsForLevel(2, "endure", 3);
  EXPECT_EQ(helper->getRatingsForLevel(2, "endure"), 3);
  EXPECT_EQ(helper->getRatingsForLevel(3, "endure"), 0);
  // The spelling of this key is part of the stored data: changing it would lose the ratings
  // already saved.
  EXPECT_EQ(helper->getCountOfThings("ratins:endure-2"), 3);
}

}  // namespace

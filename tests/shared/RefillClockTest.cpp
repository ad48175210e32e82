// The play refill clock on a fixed wall clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "Shared/EncrytionUtil.h"
#include "Shared/UserEncrytionUtil.h"
#include "SharedTestSupport.h"
#include "engine/store/Settings.h"

namespace {

// Pins the stage clock, writes the play count and the due time straight into the scrambled store,
// calls the helper, then reads both values back. The two stored integers are all the state
// involved: "playNumRemain" holds the count and "nextTimeToGenerateHeart" the absolute second of
// the next play. The clock has to be set before each helper call under test, since due times are
// worked out from it. Polling is not a pure read: once the due time has come it adds plays and
// moves the due time.
const int64_t kNow = 1767225600;  // whole seconds
// Lies far outside the offsets in the table, so it cannot be mistaken for a real one.
const int kUnset = -999999;

class RefillClock : public shared_test::ServiceTest {
 protected:
  // Raw writes, bypassing the helper's own rules.
  void store(const char* name, int v) {
    UserEncrytionUtil::setIntegerForKey(&engine::Settings::instance(), name, v,
                                        EncrytionUtil::storeKey());
  }
};

TEST_F(RefillClock, SpendingAndPolling) {
  enum class Op { Spend, Poll, AddFive };
  struct Case {
    const char* what;
    int count;
    int dueOffset;  // from now; kUnset: never set (0)
    Op op;
    int returned;        // for Poll
    int countAfter;      // stored "playNumRemain"
    int dueAfterOffset;  // from now; kUnset: stays as it was
  };
  // A poll gives one play for the due time plus one for each whole 600 s since, up to 5. Due 1500
  // s ago: 1 + 1500 / 600 = 3, so 2 becomes 5. Due 3000 s ago would give 6, but a count of 4 has
  // room for one.
  const Case cases[] = {
      {"count 5, spend one: the clock restarts", 5, -50, Op::Spend, 0, 4, 600},
      {"count 4, spend one: the running clock stays", 4, 300, Op::Spend, 0, 3, kUnset},
      {"count 2, due 1500 s ago: three plays", 2, -1500, Op::Poll, 0, 5, 600},
      {"count 4, due 3000 s ago: capped at one", 4, -3000, Op::Poll, 0, 5, 600},
      {"count 7, due passed: brought down to 5", 7, -10, Op::Poll, 0, 5, 600},
      {"due 250 s ahead: nothing changes", 3, 250, Op::Poll, 250, 3, kUnset},
      {"due exactly now: one play", 1, 0, Op::Poll, 0, 2, 600},
      {"never started: fills up to 5", 0, kUnset, Op::Poll, 0, 5, 600},
      {"a stored -2 plus 5 stores 3", -2, 100, Op::AddFive, 0, 3, kUnset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage.setClock(static_cast<double>(kNow) + 0.75);  // fractions of a second are dropped
    store("playNumRemain", c.count);
    int due = c.dueOffset == kUnset ? 0 : static_cast<int>(kNow + c.dueOffset);
    store("nextTimeToGenerateHeart", due);

    int returned = 0;
    switch (c.op) {
      case Op::Spend:
        helper->changeTimesRemainToPlayByValue(-1);
        break;
      case Op::Poll:
        returned = helper->secondsRemainToGenerateNewPlayTime();
        break;
      case Op::AddFive:
        helper->changeTimesRemainToPlayByValue(5);
        break;
    }
    EXPECT_EQ(returned, c.returned);
    EXPECT_EQ(helper->getCountOfThings("playNumRemain"), c.countAfter);
    // An untouched clock must still hold exactly the value written above, including 0.
    int dueAfter = c.dueAfterOffset == kUnset ? due : static_cast<int>(kNow + c.dueAfterOffset);
    EXPECT_EQ(helper->getCountOfThings("nextTimeToGenerateHeart"), dueAfter);
  }
}

TEST_F(RefillClock, NegativeCountsReadAsZero) {
  for (int stored : {-2, -1, 0, 3}) {
    store("playNumRemain", stored);
    EXPECT_EQ(helper->timesRemainToPlay(), stored < 0 ? 0 : stored);
    // The clamp is in the reading only: a stored -2 reads as 0 and stays -2.
    EXPECT_EQ(helper->getCountOfThings("playNumRemain"), stored);
  }
}

TEST_F(RefillClock, ChangesAreUnclampedAndWrapLikeEveryCounter) {
  stage.setClock(static_cast<double>(kNow));
  struct Case {
    int stored, delta, after;
  };
  // The lowest int is written as a subtraction because 2147483648 itself does not fit an int.
  const Case cases[] = {
      {-2, 5, 3},
      {9, -20, -11},
      {2147483647, 1, -2147483647 - 1},
      {-2147483647 - 1, -1, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store("playNumRemain", c.stored);
    store("nextTimeToGenerateHeart", 7);
    helper->changeTimesRemainToPlayByValue(c.delta);
    EXPECT_EQ(helper->getCountOfThings("playNumRemain"), c.after);
    EXPECT_EQ(helper->getCountOfThings("nextTimeToGenerateHeart"), 7);  // never 4 after a spend
  }
}

TEST_F(RefillClock, PlaysRegenerateWhileTheAppIsClosed) {
  stage.setClock(static_cast<double>(kNow));
  store("playNumRemain", 5);
  // The first spend, 5 to 4, sets the due time to kNow + 600; the next two leave it there.
  helper->changeTimesRemainToPlayByValue(-1);
  helper->changeTimesRemainToPlayByValue(-1);
  helper->changeTimesRemainToPlayByValue(-1);
  EXPECT_EQ(helper->timesRemainToPlay(), 2);
  stage.setClock(static_cast<double>(kNow + 599));
  EXPECT_EQ(helper->secondsRemainToGenerateNewPlayTime(), 1);
  EXPECT_EQ(helper->timesRemainToPlay(), 2);
  stage.setClock(static_cast<double>(kNow + 1300));  // one period past the due time and 100 s more
  // A poll that adds plays returns 0, not the new wait; the poll after it reports that.
  EXPECT_EQ(helper->secondsRemainToGenerateNewPlayTime(), 0);
  EXPECT_EQ(helper->timesRemainToPlay(), 4);
  // The 100 s past the due time are dropped: the next play is a whole period away.
  EXPECT_EQ(helper->secondsRemainToGenerateNewPlayTime(), 600);
}

}  // namespace

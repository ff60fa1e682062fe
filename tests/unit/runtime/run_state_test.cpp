#include "runtime/run_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"

namespace torv::runtime {
namespace {

std::vector<std::string>& Ended() {
  static std::vector<std::string> ended;
  return ended;
}

struct Counter {
  int value = 0;
};
struct First {
  ~First() { Ended().push_back("first"); }
};
// Its end uses First, which ends before it (made after it): the run makes it again and ends
// it in turn rather than handing out a dead one.
struct Second {
  Second() { PerRun<First>(); }
  ~Second() { Ended().push_back("second"); }
};
struct Third {
  ~Third() {
    Ended().push_back("third");
    PerRun<Counter>().value = 7;
  }
};

TEST(RunStateTest, AFreshRunHoldsNothingOfTheOuterOneAndPutsItBack) {
  RunScope outer;
  PerRun<Counter>().value = 3;
  EXPECT_EQ(&PerRun<Counter>(), &PerRun<Counter>());
  {
    RunScope inner;
    EXPECT_EQ(PerRun<Counter>().value, 0);
    PerRun<Counter>().value = 5;
  }
  EXPECT_EQ(PerRun<Counter>().value, 3);
  EXPECT_EQ(&RunState::Current(), &outer.Run());
}

TEST(RunStateTest, EndsTheLatestMadeFirstEvenWhatAnEndMakesAgain) {
  Ended().clear();
  {
    RunScope run;
    PerRun<Third>();
    PerRun<Counter>();
    PerRun<Second>();  // makes First before itself
    Log::EnableLog = false;
    Log::IsProSkin = true;
  }
  // Second made last ends first; First before Third; Third's end makes a Counter again,
  // which the run ends too.
  EXPECT_EQ(Ended(), (std::vector<std::string>{"second", "first", "third"}));
  EXPECT_TRUE(Log::EnableLog);
  EXPECT_FALSE(Log::IsProSkin);
  EXPECT_EQ(PerRun<Counter>().value, 0) << "the process's own run is current again, untouched";
}

TEST(RunStateTest, AClearedRunStartsAgainFromNothing) {
  RunState run;
  run.Get<Counter>().value = 4;
  run.Clear();
  EXPECT_EQ(run.Get<Counter>().value, 0);
}

}  // namespace
}  // namespace torv::runtime

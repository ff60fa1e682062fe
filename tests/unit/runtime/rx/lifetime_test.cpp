/*
 * Checks that callbacks wrapped by Lifetime::Guard() turn into no-ops once their owner has gone,
 * has ended its lifetime or has restarted it. The check happens at each call, not when the
 * callback is handed out, so copies and work already queued for the main thread are covered too.
 */
#include "runtime/rx/lifetime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/rx/subject.h"
#include "runtime/runtime.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::rx {
namespace {

// An owner the way screens and view models are: it hands out callbacks that touch `this`.
struct Owner {
  std::vector<std::string>* log;
  explicit Owner(std::vector<std::string>* l) : log(l) {}
  std::function<void(int)> Reply() {
    // The lambda holds a bare this, so only the guard keeps a late call from reaching a destroyed
    // owner.
    return life.Guard([this](int v) { log->push_back("reply " + std::to_string(v)); });
  }
  Lifetime life;
};

TEST(LifetimeTest, GuardedCallbackRunsWhileTheOwnerLivesAndNotAfter) {
  std::vector<std::string> log;
  auto owner = std::make_unique<Owner>(&log);
  auto reply = owner->Reply();
  auto copy = reply;  // copies share the owner's fate
  reply(1);
  LifetimeWatch watch = owner->life.Watch();
  EXPECT_TRUE(watch.Alive());
  owner.reset();
  reply(2);
  copy(3);
  EXPECT_FALSE(watch.Alive());
  EXPECT_EQ(log, (std::vector<std::string>{"reply 1"}));
}

TEST(LifetimeTest, OwnerDestroyedInsideItsCallbackStopsTheRestButFinishesTheBody) {
  std::vector<std::string> log;
  auto owner = std::make_unique<Owner>(&log);
  Subject<int> pushes;
  // Kept apart from the unique_ptr, which is null after the reset inside the callback.
  Owner* raw = owner.get();
  auto first = pushes.Subscribe(raw->life.Guard([&, raw](int v) {
    log.push_back("first " + std::to_string(v));
    // Copied out first, because raw dangles after the reset on the next line while the body still
    // has to write to the log.
    std::vector<std::string>* out = raw->log;
    owner.reset();  // e.g. the screen closes on this push
    out->push_back("after close");
  }));
  auto second = pushes.Subscribe(raw->Reply());
  // The first observer destroys the owner, so the second one's guard already refuses the same
  // push. The 8 that follows reaches neither.
  pushes.OnNext(7);
  pushes.OnNext(8);
  EXPECT_EQ(log, (std::vector<std::string>{"first 7", "after close"}));
  first.Dispose();
  second.Dispose();
}

TEST(LifetimeTest, RestartDropsWhatWasHandedOutBeforeAndEndStopsEverything) {
  std::vector<std::string> log;
  Owner owner(&log);
  auto old = owner.Reply();
  // Callbacks guarded before this stay dead for good, while those guarded afterwards work until
  // End().
  owner.life.Restart();
  auto fresh = owner.Reply();
  old(1);
  fresh(2);
  owner.life.End();
  fresh(3);
  EXPECT_FALSE(owner.life.Alive());
  EXPECT_EQ(log, (std::vector<std::string>{"reply 2"}));
  // A default watch has never seen an owner.
  EXPECT_FALSE(LifetimeWatch().Alive());
}

TEST(LifetimeTest, WorkPostedFromAnotherThreadMeetsTheGuardOnTheMainThread) {
  runtime::testing::ManualRuntime world;
  std::vector<std::string> log;
  auto kept = std::make_unique<Owner>(&log);
  auto gone = std::make_unique<Owner>(&log);
  auto keptReply = kept->Reply();
  auto goneReply = gone->Reply();
  std::thread worker([&] {
    world.runtime.Post([keptReply] { keptReply(1); });
    world.runtime.Post([goneReply] { goneReply(2); });
  });
  worker.join();
  EXPECT_TRUE(log.empty());  // nothing runs off the main thread
  // Happens after the reply was posted but before the frame that runs it, so the queued call finds
  // its owner gone.
  gone.reset();
  world.runtime.Advance(1.0 / 30.0);
  EXPECT_EQ(log, (std::vector<std::string>{"reply 1"}));
}

}  // namespace
}  // namespace torv::rx

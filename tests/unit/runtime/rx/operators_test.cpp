/*
 * Checks the stream operators by recording each value, error and completion as a labelled line and
 * comparing the whole list. Values pass down the chain in the same call as OnNext(), except in
 * Debounce, which holds them until the runtime's time has moved on. When a chain ends, by
 * completion, error or disposal, it must also let go of its source, which HasObservers() shows.
 */
#include "runtime/rx/observable.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "unit/runtime/manual_runtime.h"
#include "unit/runtime/rx/record.h"

namespace torv::rx {
namespace {

using testing::Events;
using testing::Record;

TEST(OperatorsTest, WhereSelectAndDistinctUntilChanged) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.Where([](int v) { return v % 2 == 0; })
      .Select([](int v) { return "n" + std::to_string(v); })
      .DistinctUntilChanged()
      .Subscribe(Record<std::string>(events, "a")).AddTo(subs);
  // Where leaves 2, 2, 4, 4, 2 and the repeats then drop out. The final 2 passes because it is
  // compared with the value just before it, not with all earlier ones.
  for (int v : {1, 2, 2, 3, 4, 4, 2}) s.OnNext(v);
  s.OnCompleted();
  EXPECT_EQ(events, (Events{"a:n2", "a:n4", "a:n2", "a:done"}));
}

TEST(OperatorsTest, AThrowingSelectorBecomesAnErrorAndUnsubscribes) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.Select([](int v) -> int {
     // The operator catches this and passes it down as the stream's error. That ends the
     // subscription, so the 3 sent later is not seen.
     if (v == 2) throw std::invalid_argument("bad value");
     return v * 10;
   }).Subscribe(Record<int>(events, "a")).AddTo(subs);
  s.OnNext(1);
  s.OnNext(2);
  s.OnNext(3);
  EXPECT_EQ(events, (Events{"a:10", "a:error bad value"}));
  EXPECT_FALSE(s.HasObservers());
}

TEST(OperatorsTest, FirstTakesOneValueAndUnsubscribes) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.First().Subscribe(Record<int>(events, "first")).AddTo(subs);
  // Passes over the 3, takes the 7 and ends, so the 9 finds no observer.
  s.First([](int v) { return v > 5; }).Subscribe(Record<int>(events, "big")).AddTo(subs);
  s.OnNext(3);
  s.OnNext(7);
  s.OnNext(9);
  EXPECT_EQ(events, (Events{"first:3", "first:done", "big:7", "big:done"}));
  EXPECT_FALSE(s.HasObservers());
}

TEST(OperatorsTest, FirstOnAStreamThatCompletesEmptyIsAnError) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.First().Subscribe(Record<int>(events, "a")).AddTo(subs);
  s.OnCompleted();
  // This source completes while Subscribe is still running, unlike the subject above, and has to
  // give the same error.
  Observable<int>::Empty().First().Subscribe(Record<int>(events, "b")).AddTo(subs);
  EXPECT_EQ(events, (Events{"a:error sequence contains no elements", "b:error sequence contains no elements"}));
}

TEST(OperatorsTest, FirstOnAPropertyGetsTheCurrentValueDuringSubscribe) {
  // The value arrives before Subscribe has returned the upstream handle: it must still be dropped.
  ReactiveProperty<int> p(4);
  Events events;
  Disposable d = p.First().Subscribe(Record<int>(events, "a"));
  // Nobody is listening any more: the property sent 4 during Subscribe and First ended there.
  p.SetValue(5);
  EXPECT_EQ(events, (Events{"a:4", "a:done"}));
  EXPECT_FALSE(p.HasObservers());
}

TEST(OperatorsTest, AStreamEndingBeforeItsSubscriberComesStillEndsForIt) {
  CompositeDisposable subs;
  Subject<int> s;
  s.OnCompleted();
  Events events;
  // The subject remembers that it completed and tells a late subscriber at once, through both
  // operators.
  s.Where([](int) { return true; }).Select([](int v) { return v; }).Subscribe(Record<int>(events, "a")).AddTo(subs);
  Observable<int>::Return(8).Skip(0).Take(1).Subscribe(Record<int>(events, "b")).AddTo(subs);
  EXPECT_EQ(events, (Events{"a:done", "b:8", "b:done"}));
}

TEST(OperatorsTest, SkipAndTake) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  // Skip swallows the 1, then Take passes 2 and 3 and completes together with the 3, without
  // waiting for a fourth value.
  s.Skip(1).Take(2).Subscribe(Record<int>(events, "a")).AddTo(subs);
  for (int v : {1, 2, 3, 4}) s.OnNext(v);
  EXPECT_EQ(events, (Events{"a:2", "a:3", "a:done"}));
  EXPECT_FALSE(s.HasObservers());
}

TEST(OperatorsTest, MergeCompletesWhenAllDoAndStopsAtTheFirstError) {
  CompositeDisposable subs;
  Subject<int> a, b;
  Events events;
  Merge(a, b).Subscribe(Record<int>(events, "m")).AddTo(subs);
  a.OnNext(1);
  b.OnNext(2);
  // One source ending does not end the merged stream, so the 3 from the other still arrives.
  a.OnCompleted();
  b.OnNext(3);
  b.OnCompleted();
  EXPECT_EQ(events, (Events{"m:1", "m:2", "m:3", "m:done"}));

  Subject<int> c, d;
  events.clear();
  Merge(c.AsObservable(), d.AsObservable()).Subscribe(Record<int>(events, "m")).AddTo(subs);
  // An error ends the merged stream at once and drops the other source as well, so the 4 goes
  // nowhere.
  c.OnError(std::make_exception_ptr(std::runtime_error("down")));
  d.OnNext(4);
  EXPECT_EQ(events, (Events{"m:error down"}));
  EXPECT_FALSE(d.HasObservers());
}

TEST(OperatorsTest, MergeWithSourcesThatEndWhileItSubscribes) {
  CompositeDisposable subs;
  Events events;
  Subject<int> live;
  // The first source has already completed before the second is subscribed. Merge must not take
  // that for the end of all its sources.
  Merge(Observable<int>::Return(1), live.AsObservable()).Subscribe(Record<int>(events, "m")).AddTo(subs);
  live.OnNext(2);
  live.OnCompleted();
  EXPECT_EQ(events, (Events{"m:1", "m:2", "m:done"}));

  // An error before the later sources are reached: they are never left subscribed.
  events.clear();
  Subject<int> later;
  Merge(Observable<int>::Throw(std::make_exception_ptr(std::runtime_error("at once"))), later.AsObservable())
      .Subscribe(Record<int>(events, "m"))
      .AddTo(subs);
  later.OnNext(3);
  EXPECT_EQ(events, (Events{"m:error at once"}));
  EXPECT_FALSE(later.HasObservers());

  Subject<int> a, b;
  // One handle stands for the subscriptions to both sources, so disposing it releases the two
  // together.
  Disposable merged = Merge(a, b).Subscribe(Record<int>(events, "x"));
  merged.Dispose();
  EXPECT_FALSE(a.HasObservers());
  EXPECT_FALSE(b.HasObservers());
}

TEST(OperatorsTest, DisposingDownstreamUnsubscribesUpstream) {
  Subject<int> s;
  Events events;
  // Disposing the handle at the end of the chain works back through each operator to the subject.
  Disposable d = s.Where([](int) { return true; }).DistinctUntilChanged().Subscribe(Record<int>(events, "a"));
  EXPECT_TRUE(s.HasObservers());
  d.Dispose();
  EXPECT_FALSE(s.HasObservers());
  s.OnNext(1);
  EXPECT_TRUE(events.empty());
}

// Debounce measures its quiet period on the runtime's clock, so each test gets a runtime whose
// time it moves by hand.
class DebounceTest : public ::testing::Test {
 protected:
  runtime::testing::ManualRuntime m;
};

TEST_F(DebounceTest, PassesTheLastValueAfterAQuietPeriod) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.Debounce(0.5).Subscribe(Record<int>(events, "a")).AddTo(subs);
  s.OnNext(1);
  m.runtime.Advance(0.3);
  s.OnNext(2);  // restarts the quiet period
  // Now at 0.7 s. The 1 would have passed at 0.5 s, but the 2 sent at 0.3 s moved the deadline to
  // 0.8 s, which the next advance crosses.
  m.runtime.Advance(0.4);
  EXPECT_TRUE(events.empty());
  m.runtime.Advance(0.2);
  EXPECT_EQ(events, (Events{"a:2"}));
  s.OnNext(3);
  s.OnCompleted();  // completion does not lose the held value
  EXPECT_EQ(events, (Events{"a:2", "a:3", "a:done"}));
  // Runs past the deadline of the 3 that completion already delivered, to show that it does not
  // come a second time.
  m.runtime.Advance(1.0);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(DebounceTest, AnErrorDropsTheHeldValueAndAStreamEndingAtOnceStillPassesItsValue) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.Debounce(0.5).Subscribe(Record<int>(events, "a")).AddTo(subs);
  s.OnNext(1);
  // Unlike completion, an error discards the held 1 instead of passing it first.
  s.OnError(std::make_exception_ptr(std::runtime_error("lost")));
  m.runtime.Advance(1.0);
  EXPECT_EQ(events, (Events{"a:error lost"}));

  events.clear();
  // The source gives its value and completes inside Subscribe, so the 7 comes out without any time
  // passing.
  Observable<int>::Return(7).Debounce(0.5).Subscribe(Record<int>(events, "b")).AddTo(subs);
  EXPECT_EQ(events, (Events{"b:7", "b:done"}));
  m.runtime.Advance(1.0);
  EXPECT_EQ(events, (Events{"b:7", "b:done"}));
}

TEST_F(DebounceTest, FollowsScaledTimeUnlessToldOtherwiseAndDisposingDropsTheHeldValue) {
  CompositeDisposable subs;
  m.clock->SetTimeScale(0.5);
  Subject<int> s;
  Events events;
  s.Debounce(0.5).Subscribe(Record<int>(events, "scaled")).AddTo(subs);
  s.Debounce(0.5, /*scaled=*/false).Subscribe(Record<int>(events, "real")).AddTo(subs);
  Disposable dropped = s.Debounce(0.5).Subscribe(Record<int>(events, "dropped"));
  s.OnNext(1);
  dropped.Dispose();
  // At half speed 0.6 s of real time is 0.3 s of scaled time, so only the real-time stream is due.
  // The next advance brings scaled time to 0.55 s, past the 0.5 s wait.
  m.runtime.Advance(0.6);
  EXPECT_EQ(events, (Events{"real:1"}));
  m.runtime.Advance(0.5);
  EXPECT_EQ(events, (Events{"real:1", "scaled:1"}));
}

}  // namespace
}  // namespace torv::rx

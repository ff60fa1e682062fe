/*
 * Pins down how a subject delivers: who gets a value, in what order, and what happens when a
 * handler subscribes, disposes or emits in the middle of a delivery. Handlers append to one list
 * per test, which is compared as a whole. The last test covers the variant that holds a current
 * value.
 */
#include "runtime/rx/subject.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/rx/observable.h"

namespace torv::rx {
namespace {

using Events = std::vector<std::string>;

// Rethrowing is the only way to reach the message inside an exception_ptr. The errors sent in
// these tests are all std::runtime_error.
std::string What(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  }
}

// An observer that writes "<tag>:<value>", "<tag>:error <what>", "<tag>:done".
template <class T>
Observer<T> Record(Events& events, std::string tag) {
  return Observer<T>{[&events, tag](const T& v) {
                       // The choice is made at compile time, because std::to_string has no
                       // overload for a string and the other branch must not be instantiated.
                       if constexpr (std::is_same_v<T, std::string>)
                         events.push_back(tag + ":" + v);
                       else
                         events.push_back(tag + ":" + std::to_string(v));
                     },
                     [&events, tag](std::exception_ptr e) { events.push_back(tag + ":error " + What(e)); },
                     [&events, tag] { events.push_back(tag + ":done"); }};
}

TEST(SubjectTest, DeliversToCurrentSubscribersAndStopsAtDispose) {
  Subject<int> s;
  Events events;
  Disposable a = s.Subscribe(Record<int>(events, "a"));
  s.OnNext(1);
  // Subscribed after 1 was sent, so "b" starts with 2: a plain subject does not replay values.
  Disposable b = s.Subscribe(Record<int>(events, "b"));
  s.OnNext(2);
  a.Dispose();
  s.OnNext(3);
  b.Dispose();
  EXPECT_FALSE(s.HasObservers());
  s.OnNext(4);
  EXPECT_EQ(events, (Events{"a:1", "a:2", "b:2", "b:3"}));
}

TEST(SubjectTest, AfterAnErrorNothingMoreAndLateSubscribersGetTheErrorAtOnce) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.Subscribe(Record<int>(events, "a")).AddTo(subs);
  s.OnNext(1);
  // The first terminal event wins. The value and the completion sent after it are dropped.
  s.OnError(std::runtime_error("lost"));
  s.OnNext(2);
  s.OnCompleted();
  // A late subscriber gets the stored error during Subscribe, but not the earlier value 1.
  s.Subscribe(Record<int>(events, "late")).AddTo(subs);
  EXPECT_EQ(events, (Events{"a:1", "a:error lost", "late:error lost"}));
  EXPECT_TRUE(s.IsStopped());
}

TEST(SubjectTest, AfterCompletionLateSubscribersGetTheCompletion) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.Subscribe(Record<int>(events, "a")).AddTo(subs);
  s.OnCompleted();
  s.OnError(std::runtime_error("ignored"));
  // The view from AsObservable shares the subject's ended state, so it replays the completion too.
  s.AsObservable().Subscribe(Record<int>(events, "late")).AddTo(subs);
  EXPECT_EQ(events, (Events{"a:done", "late:done"}));
}

TEST(SubjectTest, SubscribingAndUnsubscribingInsideAHandler) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  // Both handles are declared before the handler that captures them by reference. They are filled
  // in later, and the handler reads them only when a value arrives.
  Disposable second;
  Disposable inner;
  // The first observer adds one subscriber on the first value and drops the second observer.
  s.Subscribe([&](int v) {
    events.push_back("first:" + std::to_string(v));
    if (v == 1) {
      inner = s.Subscribe(Record<int>(events, "inner"));
      // "second" is next in line for the value being delivered, so the delivery has to check that
      // a subscriber is still active before calling it.
      second.Dispose();
    }
  }).AddTo(subs);
  second = s.Subscribe(Record<int>(events, "second"));
  s.OnNext(1);  // "inner" starts with the next value; "second" gets nothing more, not even this one
  s.OnNext(2);
  EXPECT_EQ(events, (Events{"first:1", "first:2", "inner:2"}));
}

TEST(SubjectTest, AnObserverDisposingItselfDuringDelivery) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  // Declared apart from its assignment so that the lambda can refer to the handle that Subscribe
  // returns.
  Disposable self;
  self = s.Subscribe([&](int v) {
    events.push_back("self:" + std::to_string(v));
    self.Dispose();
  });
  s.Subscribe(Record<int>(events, "other")).AddTo(subs);
  // Removing "self" during this delivery must not make it skip the next subscriber, so "other"
  // still gets 1.
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(events, (Events{"self:1", "other:1", "other:2"}));
}

TEST(SubjectTest, ReentrantEmissionIsDeliveredInNestedOrder) {
  CompositeDisposable subs;
  Subject<int> s;
  Events events;
  s.Subscribe([&](int v) {
    events.push_back("a:" + std::to_string(v));
    // Sends 2 to everyone before the outer call has reached "b". So "b" sees 2 before 1, and
    // handlers that emit cannot rely on values arriving in the order of the outer calls.
    if (v == 1) s.OnNext(2);
  }).AddTo(subs);
  s.Subscribe(Record<int>(events, "b")).AddTo(subs);
  s.OnNext(1);
  EXPECT_EQ(events, (Events{"a:1", "a:2", "b:2", "b:1"}));
}

TEST(SubjectTest, ASubscriptionOutlivingItsSubjectIsHarmless) {
  Disposable d;
  Events events;
  {
    Subject<int> s;
    d = s.Subscribe(Record<int>(events, "a"));
    s.OnNext(1);
  }
  // The subject is already gone here, so disposing must not reach into it.
  d.Dispose();
  EXPECT_EQ(events, (Events{"a:1"}));
}

TEST(BehaviorSubjectTest, NewSubscribersGetTheCurrentValueFirst) {
  CompositeDisposable subs;
  BehaviorSubject<std::string> s("idle");
  Events events;
  s.Subscribe(Record<std::string>(events, "a")).AddTo(subs);
  s.OnNext("busy");
  s.Subscribe(Record<std::string>(events, "b")).AddTo(subs);
  EXPECT_EQ(s.Value(), "busy");
  s.OnCompleted();
  s.OnNext("ignored");
  // After completion a new subscriber gets only the completion and not the held value, although
  // Value() still returns "busy".
  s.Subscribe(Record<std::string>(events, "late")).AddTo(subs);
  EXPECT_EQ(events, (Events{"a:idle", "a:busy", "b:busy", "a:done", "b:done", "late:done"}));
  EXPECT_EQ(s.Value(), "busy");
}

}  // namespace
}  // namespace torv::rx

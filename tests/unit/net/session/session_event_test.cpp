// The session manager's multicast callbacks: set replaces, add keeps, a handler lasts until
// its handle (or its owner) ends it, a throwing handler stops only itself.

#include "net/session/session_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "support/log_capture.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::net {
namespace {

using Calls = std::vector<std::string>;

// Pins down who hears a raised value when handlers are added, replaced or ended, including in the
// middle of a raise. Most tests append a line to a shared list from each handler and compare the
// whole list, which checks order as well as presence. Handlers end through the handle that Add or
// Set returns, directly or through an owner given to AddTo.
TEST(SessionEventTest, SetReplacesAndAddKeepsTheOthers) {
  SessionEvent<std::string> event;
  Calls calls;
  rx::Disposable replaced = event.Add([&](const std::string& s) { calls.push_back("a:" + s); });
  rx::Disposable queue = event.Set([&](const std::string& s) { calls.push_back("queue:" + s); });
  rx::Disposable service = event.Add([&](const std::string& s) { calls.push_back("service:" + s); });
  event.Raise("x");
  service.Dispose();
  replaced.Dispose();  // already replaced by Set: nothing left to end
  event.Raise("y");
  EXPECT_EQ(calls, (Calls{"queue:x", "service:x", "queue:y"}));
  // Setting an empty handler clears the event, and the handle comes back already disposed because
  // there is nothing to end.
  rx::Disposable none = event.Set({});
  EXPECT_TRUE(event.Empty());
  EXPECT_TRUE(none.IsDisposed());
}

TEST(SessionEventTest, AHandlerEndsWithTheScreenItIsTiedTo) {
  runtime::testing::ManualRuntime m;
  SessionEvent<> disconnected;
  Calls calls;
  runtime::SceneObject& screen = m.runtime.CreateObject("screen");
  disconnected.Add([&] { calls.push_back("screen"); }).AddTo(screen);
  rx::CompositeDisposable service;
  disconnected.Add([&] { calls.push_back("service"); }).AddTo(service);
  disconnected.Raise();
  m.runtime.Destroy(screen);
  // A frame runs between Destroy and the next raise, so the handler is only required to be gone by
  // then.
  m.runtime.Frame();
  disconnected.Raise();
  service.Dispose();
  disconnected.Raise();
  EXPECT_EQ(calls, (Calls{"screen", "service", "service"}));
  EXPECT_TRUE(disconnected.Empty());
}

TEST(SessionEventTest, ChangesWhileRaisingEndAtOnceAndAdditionsWaitForTheNextRaise) {
  SessionEvent<int> event;
  Calls calls;
  // Declared ahead of the handlers that capture them by reference, since the first handler uses
  // both while the event is being raised.
  rx::Disposable second;
  rx::Disposable late;
  rx::Disposable first = event.Add([&](int v) {
    calls.push_back("first:" + std::to_string(v));
    if (v == 1) {
      second.Dispose();  // its owner is going: it must not hear this value either
      late = event.Add([&](int w) { calls.push_back("late:" + std::to_string(w)); });
    }
  });
  second = event.Add([&](int v) { calls.push_back("second:" + std::to_string(v)); });
  rx::Disposable self;
  self = event.Add([&](int v) {
    calls.push_back("self:" + std::to_string(v));
    // A handler may end itself during its own call: it hears 1 and is not called for 2.
    self.Dispose();
  });
  event.Raise(1);
  event.Raise(2);
  // On 1, "second" is ended before its turn and "late" is added too late to hear it. On 2, only
  // "first" and "late" remain.
  EXPECT_EQ(calls, (Calls{"first:1", "self:1", "first:2", "late:2"}));
}

TEST(SessionEventTest, AHandleThatOutlivesTheEventEndsNothing) {
  // Held by pointer so the event can be destroyed while its handle is still alive.
  auto event = std::make_unique<SessionEvent<>>();
  int calls = 0;
  rx::Disposable handle = event->Add([&] { ++calls; });
  event->Raise();
  event.reset();
  handle.Dispose();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(handle.IsDisposed());
}

TEST(SessionEventTest, ThrowingHandlerDoesNotStopTheNextOne) {
  test::LogCapture logs;
  SessionEvent<> event;
  int later = 0;
  rx::CompositeDisposable handlers;
  // Added first, so the count of 1 below shows that the raise carried on past the exception.
  event.Add([] { throw std::runtime_error("screen is gone"); }).AddTo(handlers);
  event.Add([&] { ++later; }).AddTo(handlers);
  EXPECT_NO_THROW(event.Raise());
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(logs.Has(LogLevel::Error, "screen is gone"));
}

}  // namespace
}  // namespace torv::net

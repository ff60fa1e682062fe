// The session manager's multicast callbacks: set replaces, add keeps, a throwing handler
// stops only itself.

#include "net/session/session_event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/log_capture.h"

namespace torv::net {
namespace {

TEST(SessionEventTest, SetReplacesAndAddKeepsTheOthers) {
  SessionEvent<std::string> event;
  std::vector<std::string> calls;
  event.Add([&](const std::string& s) { calls.push_back("a:" + s); });
  event.Set([&](const std::string& s) { calls.push_back("queue:" + s); });
  const auto id = event.Add([&](const std::string& s) { calls.push_back("service:" + s); });
  event.Raise("x");
  event.Remove(id);
  event.Raise("y");
  EXPECT_EQ(calls, (std::vector<std::string>{"queue:x", "service:x", "queue:y"}));
  event.Set({});
  EXPECT_TRUE(event.Empty());
}

TEST(SessionEventTest, ThrowingHandlerDoesNotStopTheNextOne) {
  test::LogCapture logs;
  SessionEvent<> event;
  int later = 0;
  event.Add([] { throw std::runtime_error("screen is gone"); });
  event.Add([&] { ++later; });
  EXPECT_NO_THROW(event.Raise());
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(logs.Has(LogLevel::Error, "screen is gone"));
}

}  // namespace
}  // namespace torv::net

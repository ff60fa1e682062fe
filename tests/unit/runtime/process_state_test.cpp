#include "runtime/process_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"

namespace torv::runtime {
namespace {

// Registrations last for the whole process, so these touch only what the test owns.
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}

TEST(ProcessStateTest, ResetsRunLatestFirstEveryTimeAndTheLogSwitchesComeBack) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    ProcessState::OnReset([] { Order().push_back("earlier"); });
    ProcessState::OnReset([] {
      Order().push_back("later");
      // The first use of another holder during a reset registers it for the next one.
      static const bool inner = (ProcessState::OnReset([] { Order().push_back("inner"); }), true);
      (void)inner;
    });
  }
  Log::EnableLog = false;
  Log::IsProSkin = true;
  Order().clear();
  ProcessState::Reset();
  EXPECT_EQ(Order(), (std::vector<std::string>{"later", "earlier"}));
  EXPECT_TRUE(Log::EnableLog);
  EXPECT_FALSE(Log::IsProSkin);
  Order().clear();
  ProcessState::Reset();
  EXPECT_EQ(Order(), (std::vector<std::string>{"inner", "later", "earlier"}));
}

}  // namespace
}  // namespace torv::runtime

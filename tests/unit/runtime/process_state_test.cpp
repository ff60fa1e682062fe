#include "runtime/process_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"

namespace torv::runtime {
namespace {

// Registrations last for the whole process (and a repeated run of this test adds its own),
// so each lambda records only for the run that registered it.
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}
int gRun = 0;

TEST(ProcessStateTest, ResetsRunLatestFirstEveryTimeAndTheLogSwitchesComeBack) {
  const int run = ++gRun;
  ProcessState::OnReset([run] {
    if (run == gRun) Order().push_back("earlier");
  });
  auto innerAdded = std::make_shared<bool>(false);
  ProcessState::OnReset([run, innerAdded] {
    if (run != gRun) return;
    Order().push_back("later");
    // The first use of another holder during a reset registers it for the next one.
    if (std::exchange(*innerAdded, true)) return;
    ProcessState::OnReset([run] {
      if (run == gRun) Order().push_back("inner");
    });
  });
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

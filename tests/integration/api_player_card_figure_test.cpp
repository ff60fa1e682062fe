// A measured run, not a check of speed: one player card from call to callback against the
// local devserver, 100 times, printed as median and p99 in app time (the manual clock the
// frames advance) and in real time, beside the floor the queue's pacing sets (more than
// 0.4 s of fixed ticks, then a frame for the reply).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "api_actions_fixture.h"
#include "model/account/player_card.h"

namespace torv::integration {
namespace {

class ApiPlayerCardFigure : public ApiActionsFixture {};

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

TEST_F(ApiPlayerCardFigure, OneCardCallToCallback) {
  const auto demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  auto user = SignInUser(demo.mail, demo.password);
  ASSERT_TRUE(user);
  const int id = user->CurrentPlayerId();

  constexpr int kCalls = 100;
  std::vector<double> appSeconds, realSeconds;
  for (int i = 0; i < kCalls; ++i) {
    bool done = false;
    const double appStart = clock->RealTime();
    const auto realStart = std::chrono::steady_clock::now();
    api->GetPlayerCard(id, [&](std::shared_ptr<PlayerCard>) { done = true; });
    ASSERT_TRUE(Until(done));
    appSeconds.push_back(clock->RealTime() - appStart);
    realSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count());
  }
  const double floor = 0.42 + runtime::Runtime::kAdvanceStep;
  std::printf("GetPlayerCard call to callback over %d calls against the local devserver:\n", kCalls);
  std::printf("  app time  median %.3f s  p99 %.3f s  (floor %.3f s: 21 fixed ticks of 0.02 s and one frame;"
              " median/floor %.2f)\n",
              Percentile(appSeconds, 0.5), Percentile(appSeconds, 0.99), floor, Percentile(appSeconds, 0.5) / floor);
  std::printf("  real time median %.2f ms  p99 %.2f ms  (the frames run as fast as the socket answers)\n",
              Percentile(realSeconds, 0.5) * 1000.0, Percentile(realSeconds, 0.99) * 1000.0);
  EXPECT_EQ(appSeconds.size(), static_cast<std::size_t>(kCalls));
}

}  // namespace
}  // namespace torv::integration

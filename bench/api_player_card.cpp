// One player card from call to callback through the request queue, the session and the
// socket worker against the local devserver on loopback, signed in as the demo account.
// Reported per call: real time (the frames run as fast as the socket answers), and app time
// on the manual clock beside the floor the queue's pacing sets (21 fixed ticks of 0.02 s,
// then a frame for the reply).
//
//   bench_api_player_card --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "integration/api_actions_fixture.h"
#include "model/account/player_card.h"

namespace {

// The integration tests' fixture, set up and torn down by hand instead of by GoogleTest.
class PlayerCardWorld : public torv::integration::ApiActionsFixture {
 public:
  bool Start() {
    SetUp();
    if (HasFatalFailure()) return false;
    const auto demo = server->SeedDemo();
    if (!Connect()) return false;
    auto user = SignInUser(demo.mail, demo.password);
    if (!user) return false;
    playerId = user->CurrentPlayerId();
    return true;
  }
  void Stop() { TearDown(); }

  // App seconds from the call to its callback, or a negative number when no reply came.
  double OneCard() {
    bool done = false;
    const double start = clock->RealTime();
    api->GetPlayerCard(playerId, [&](std::shared_ptr<PlayerCard>) { done = true; });
    if (!Until(done)) return -1.0;
    return clock->RealTime() - start;
  }

  int playerId = 0;

 private:
  void TestBody() override {}
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void BM_PlayerCardCallToCallback(benchmark::State& state) {
  PlayerCardWorld world;
  if (!world.Start()) {
    state.SkipWithError("no signed-in session against the devserver");
    world.Stop();
    return;
  }
  std::vector<double> appSeconds;
  for (auto _ : state) {
    const double seconds = world.OneCard();
    if (seconds < 0) {
      state.SkipWithError("no reply to the player card");
      break;
    }
    appSeconds.push_back(seconds);
  }
  world.Stop();

  const double floor = 0.42 + torv::runtime::Runtime::kAdvanceStep;
  const double median = Percentile(appSeconds, 0.5);
  state.counters["app_median_s"] = median;
  state.counters["app_p99_s"] = Percentile(appSeconds, 0.99);
  state.counters["floor_s"] = floor;
  state.counters["median/floor"] = median / floor;
}
// A fixed hundred calls, so the percentiles rest on the same sample from run to run.
BENCHMARK(BM_PlayerCardCallToCallback)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

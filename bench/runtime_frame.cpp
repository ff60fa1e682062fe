// Figures for the frame loop: the cost of one frame of a busy scene, and how fast work
// posted from several threads gets through.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/runtime.h"

namespace {

using namespace torv::runtime;

class Spinner : public Component {
 public:
  float angle = 0.f;
  void Update() override { angle += static_cast<float>(GetRuntime().DeltaTime()) * 90.f; }
};

// One frame with 1,000 objects that each update, and 100 tweens always running.
void BM_FrameBusyScene(benchmark::State& state) {
  auto clock = std::make_shared<ManualClock>();
  Runtime runtime(clock);
  std::vector<float> fields(100);
  for (int i = 0; i < 1000; ++i) runtime.CreateObject("o" + std::to_string(i)).AddComponent<Spinner>();
  SceneObject& panel = runtime.CreateObject("panel");
  for (auto& f : fields) runtime.GetTweens().To(panel.GetRef(), &f, 1.f, 1.0).SetLoops(-1, LoopType::Yoyo);
  for (auto _ : state) {
    clock->Advance(1.0 / 30.0);
    runtime.Frame();
  }
  state.counters["tweens"] = static_cast<double>(runtime.GetTweens().ActiveCount());
}
BENCHMARK(BM_FrameBusyScene)->Unit(benchmark::kMicrosecond);

// Four threads each post a batch; the main thread runs frames until all of it has run.
void BM_PostFromFourThreads(benchmark::State& state) {
  constexpr int kThreads = 4;
  const int perThread = static_cast<int>(state.range(0));
  auto clock = std::make_shared<ManualClock>();
  Runtime runtime(clock);
  std::int64_t total = 0;
  for (auto _ : state) {
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < perThread; ++i) runtime.Post([&done] { done.fetch_add(1, std::memory_order_relaxed); });
      });
    while (done.load() < kThreads * perThread) runtime.Frame();
    for (auto& th : threads) th.join();
    total += kThreads * perThread;
  }
  state.SetItemsProcessed(total);
}
BENCHMARK(BM_PostFromFourThreads)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

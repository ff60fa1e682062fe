// Instructions from a loopback server through the socket reader, the receive worker and the
// main thread's posted work to a listener. The main thread runs the app's main loop, waking
// for posted work as the shell's frame driver does; the `Frames` rows run posted work only in
// frames at 30 fps, as the app did before, for comparison. Reports the rate and the latency
// from the server's write to the listener call; the receive-handle row is the baseline: the
// same messages measured where the socket worker hands them over.
//
//   bench_socket_throughput --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "net/transport/online_net_controller.h"
#include "runtime/main_loop.h"
#include "runtime/runtime.h"
#include "support/scripted_peer.h"
#include "support/test_deployment.h"

// The dispatcher with a real socket worker towards a given address, as the session manager
// makes one for each attempt.
struct BenchController : TBNetCore::OnlineNetController {
  void Connect(const std::string& ip, int port, const std::string& token) { StartSocketWorker(ip, port, token); }
};

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::ordered_json;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Result {
  double seconds = 0;
  std::vector<double> latenciesMs;
};

// What the shell's event loop does for the main loop: sleeps until the time the loop asked
// for, or until the runtime's wake handler fires.
class WakeableWait {
 public:
  void Wake() {
    {
      std::lock_guard lock(mLock);
      mWoken = true;
    }
    mCv.notify_one();
  }
  void Until(torv::runtime::Micros due, const torv::runtime::Clock& clock) {
    std::unique_lock lock(mLock);
    if (due == torv::runtime::Runtime::kNever) {
      mCv.wait_for(lock, std::chrono::milliseconds(100), [&] { return mWoken; });
    } else {
      const auto wait = std::chrono::microseconds(std::max<torv::runtime::Micros>(0, due - clock.RealMicros()));
      mCv.wait_for(lock, wait, [&] { return mWoken; });
    }
    mWoken = false;
  }

 private:
  std::mutex mLock;
  std::condition_variable mCv;
  bool mWoken = false;
};

enum class Loop { Main, Frames };

// Runs the main thread on this thread while the server sends `count` pushes, `perSecond` of
// them a second (0: as fast as it can).
Result Run(int count, int perSecond, Loop loop) {
  torv::runtime::Runtime runtime;
  torv::runtime::Runtime::SetCurrent(&runtime);
  torv::test::InstallTestDeployment();
  auto& net = runtime.CreateObject("CloudNetManager").AddComponent<BenchController>();
  auto& caller = runtime.CreateObject("APICaller");

  Result result;
  result.latenciesMs.reserve(static_cast<size_t>(count));
  net.Reg_Callback("bench.push", caller, [&](const ordered_json& tree) {
    const int64_t sent = tree["data"]["t"].get<int64_t>();
    result.latenciesMs.push_back(static_cast<double>(NowNs() - sent) / 1e6);
  });

  torv::test::ScriptedPeer peer;
  net.Connect(peer.Ip(), peer.Port(), "bench");
  peer.WaitForClient();

  const auto start = Clock::now();
  std::thread server([&] {
    const auto period = perSecond > 0 ? std::chrono::nanoseconds(1'000'000'000 / perSecond) : std::chrono::nanoseconds(0);
    auto next = Clock::now();
    for (int i = 0; i < count; ++i) {
      if (perSecond > 0) {
        std::this_thread::sleep_until(next);
        next += period;
      }
      ordered_json msg{{"ret", 1}, {"data", {{"t", NowNs()}, {"i", i}}}};
      peer.Send("bench.push", msg.dump());
    }
  });

  const auto deadline = Clock::now() + std::chrono::seconds(120);
  if (loop == Loop::Main) {
    torv::runtime::MainLoop mainLoop(runtime);
    WakeableWait wait;
    runtime.SetWakeHandler([&] { wait.Wake(); });
    while (static_cast<int>(result.latenciesMs.size()) < count && Clock::now() < deadline) {
      wait.Until(mainLoop.Service(), runtime.GetClock());
    }
    runtime.SetWakeHandler({});
  } else {
    const auto framePeriod = std::chrono::nanoseconds(1'000'000'000 / 30);
    auto nextFrame = Clock::now();
    while (static_cast<int>(result.latenciesMs.size()) < count && Clock::now() < deadline) {
      runtime.Frame();
      nextFrame += framePeriod;
      std::this_thread::sleep_until(nextFrame);
    }
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  server.join();
  net.Dispose();
  torv::runtime::Runtime::SetCurrent(nullptr);
  return result;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void Report(benchmark::State& state, const Result& r, int count) {
  state.counters["delivered"] = static_cast<double>(r.latenciesMs.size());
  state.counters["inst_per_s"] = static_cast<double>(r.latenciesMs.size()) / r.seconds;
  state.counters["p50_ms"] = Percentile(r.latenciesMs, 0.50);
  state.counters["p99_ms"] = Percentile(r.latenciesMs, 0.99);
  state.counters["max_ms"] = Percentile(r.latenciesMs, 1.0);
  if (static_cast<int>(r.latenciesMs.size()) != count) state.SkipWithError("not everything was delivered");
}

// As fast as the server can write: the rate the pipeline sustains.
void BM_SocketToListenerBurst(benchmark::State& state) {
  Log::EnableLog = false;  // the dispatcher logs every instruction; the figure is the pipeline's
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) Report(state, Run(count, 0, Loop::Main), count);
}
BENCHMARK(BM_SocketToListenerBurst)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A steady stream well below capacity: the latency a single reply sees.
void BM_SocketToListenerPaced(benchmark::State& state) {
  Log::EnableLog = false;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) Report(state, Run(count, 200, Loop::Main), count);
}
BENCHMARK(BM_SocketToListenerPaced)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same stream with posted work run only inside frames at 30 fps.
void BM_SocketToListenerPacedFrames(benchmark::State& state) {
  Log::EnableLog = false;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) Report(state, Run(count, 200, Loop::Frames), count);
}
BENCHMARK(BM_SocketToListenerPacedFrames)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The socket part alone: server write to the receive handler on the receive worker, before
// the hand-over to the frame loop.
class LatencyHandle : public TBNetCore::IReceiveHandle {
 public:
  bool SocketDataCallback(const std::string& action, const std::string& data) override {
    if (action != "bench.push") return true;
    const int64_t sent = nlohmann::json::parse(data)["data"]["t"].get<int64_t>();
    latenciesMs.push_back(static_cast<double>(NowNs() - sent) / 1e6);
    ++delivered;
    return true;
  }
  std::vector<double> latenciesMs;  // only touched by the receive worker until it is joined
  std::atomic<int> delivered{0};
};

void BM_SocketToReceiveHandle(benchmark::State& state) {
  Log::EnableLog = false;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    torv::test::InstallTestDeployment();
    torv::test::ScriptedPeer peer;
    LatencyHandle handle;
    TBNetCore::BridgeSocket socket;
    socket.Init(peer.Ip(), peer.Port(), "bench", &handle);
    peer.WaitForClient();
    const auto start = Clock::now();
    // At the paced rows' 200 a second.
    for (int i = 0; i < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      peer.Send("bench.push", ordered_json{{"ret", 1}, {"data", {{"t", NowNs()}}}}.dump());
    }
    while (handle.delivered < count && Clock::now() - start < std::chrono::seconds(30)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    socket.Dispose();
    Result r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.latenciesMs = handle.latenciesMs;
    Report(state, r, count);
  }
}
BENCHMARK(BM_SocketToReceiveHandle)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

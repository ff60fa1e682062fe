// CPU cost of a connected, idle client: the socket worker's threads with heartbeats every
// 3 s, the dispatcher, and (in the second case) the 30 fps frame loop, over 30 s. The server
// runs in a child process so getrusage counts the client alone.
//
//   bench_socket_idle --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "base/log.h"
#include "net/transport/online_net_controller.h"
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

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A child process serving heartbeats until the parent closes the pipe.
struct ServerProcess {
  pid_t pid = -1;
  int port = 0;
  int keepAlive = -1;

  ServerProcess() {
    int portPipe[2];
    int lifePipe[2];
    if (pipe(portPipe) != 0 || pipe(lifePipe) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(portPipe[0]);
      close(lifePipe[1]);
      {
        torv::test::ScriptedPeer peer;  // answers "heart" with "heart.back"
        const int p = peer.Port();
        [[maybe_unused]] ssize_t w = write(portPipe[1], &p, sizeof p);
        peer.WaitForClient(std::chrono::seconds(10));
        peer.Send("connect.success", R"({"ret":1,"token":"idle"})");
        char c;
        [[maybe_unused]] ssize_t r = read(lifePipe[0], &c, 1);  // returns when the parent closes
      }
      _exit(0);
    }
    close(portPipe[1]);
    close(lifePipe[0]);
    keepAlive = lifePipe[1];
    [[maybe_unused]] ssize_t r = read(portPipe[0], &port, sizeof port);
    close(portPipe[0]);
  }
  ~ServerProcess() {
    if (keepAlive >= 0) close(keepAlive);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

void Idle(benchmark::State& state, bool frameLoop) {
  Log::EnableLog = false;
  const double seconds = static_cast<double>(state.range(0));
  for (auto _ : state) {
    torv::test::InstallTestDeployment();
    ServerProcess server;
    torv::runtime::Runtime runtime;
    torv::runtime::Runtime::SetCurrent(&runtime);
    auto& net = runtime.CreateObject("CloudNetManager").AddComponent<BenchController>();
    int heartBacks = 0;
    net.Reg_Callback("heart.back", runtime.CreateObject("APICaller"),
                     [&](const nlohmann::ordered_json&) { ++heartBacks; });
    net.Connect("127.0.0.1", server.port, "idle");

    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    const auto framePeriod = std::chrono::nanoseconds(1'000'000'000 / 30);
    auto next = start;
    while (Clock::now() < end) {
      if (frameLoop) {
        runtime.Frame();
        next += framePeriod;
        std::this_thread::sleep_until(next);
      } else {
        // Posted work still has to run now and then, or it piles up.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        runtime.Frame();
      }
    }
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    net.Dispose();
    torv::runtime::Runtime::SetCurrent(nullptr);
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["heart_backs"] = heartBacks;
  }
}

void BM_IdleSocketWorker(benchmark::State& state) { Idle(state, false); }
void BM_IdleSocketWithFrameLoop(benchmark::State& state) { Idle(state, true); }
BENCHMARK(BM_IdleSocketWorker)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleSocketWithFrameLoop)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

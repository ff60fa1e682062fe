// Devserver figures: building the play-data reply, and one request's round trip over
// loopback TCP through the whole server (framing, digest, envelope, SQLite, reply).

#include <benchmark/benchmark.h>

#include "base/log.h"
#include "devserver/app_client.h"
#include "devserver/dev_server.h"
#include "devserver/play_data.h"

namespace {

using namespace torv::devserver;

void BM_PlayDataAllReply(benchmark::State& state) {
  const auto data = PlayData::Generate(42, 0.6);
  for (auto _ : state) {
    auto reply = PlayData::AllReply(data, 3, 1);
    benchmark::DoNotOptimize(reply.dump());
  }
}
BENCHMARK(BM_PlayDataAllReply);

void BM_RequestRoundTrip(benchmark::State& state, const char* action) {
  Log::EnableLog = false;
  DevServerOptions options;
  options.passwordIterations = 1000;
  DevServer server(options);
  server.Start();
  const auto demo = server.SeedDemo();
  test::AppClient client(server.SocketPort());
  if (!client.Handshake()) {
    state.SkipWithError("handshake failed");
    return;
  }
  auto login = client.Call("user.login", 0, {{"userNo", demo.mail}, {"password", demo.password}});
  const auto player = demo.ids.playerId;
  if (!login || login->action != "user.login.back") {
    state.SkipWithError("sign-in failed");
    return;
  }
  for (auto _ : state) {
    auto reply = client.Call(action, player, std::string(action) == "player.card"
                                                 ? nlohmann::ordered_json{{"playerId", player}, {"dataType", 2}}
                                                 : nlohmann::ordered_json());
    if (!reply) {
      state.SkipWithError("no reply");
      break;
    }
  }
  server.Stop();
}
BENCHMARK_CAPTURE(BM_RequestRoundTrip, playerdata_all, "playerdata.all")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RequestRoundTrip, player_card, "player.card")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RequestRoundTrip, player_list, "player.list")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

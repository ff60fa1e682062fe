// Devserver figures: building the play-data reply, reading a request's body, and one
// request's round trip over loopback TCP through the whole server (framing, digest,
// envelope, SQLite, reply).
//
// BM_ReadRequestBody reads request bodies as the apps send them (the load tool's envelope,
// then ones with a longer text) with the server's reader (unmasked in place, inflated into
// the thread's buffer, parsed), and in the same iterations inflates the same gzip bytes with
// a kept zlib stream and parses them; `zlib_over_server` is zlib's time over the server's
// (above 1: the server's reader is faster).
//
// BM_PackReply packs real replies (a heartbeat's, the play-data reply of the load mix) into frames as the server sends them, and in the same iterations packs the same
// message into the same frame with the app's codec (its server packing, at the codec's gzip
// level); `codec_over_server` is the codec's time over the server's, `bytes_over_codec` the
// server's frame size over the codec's.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>

#include "base/log.h"
#include "devserver/app_client.h"
#include "devserver/dev_server.h"
#include "devserver/play_data.h"
#include "devserver/wire.h"
#include "net/transport/byte_util.h"
#include "net/transport/protocol_data.h"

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

void BM_ReadRequestBody(benchmark::State& state) {
  const auto dataBytes = static_cast<std::size_t>(state.range(0));
  nlohmann::ordered_json data = {{"playerId", 1042}, {"dataType", 2}};
  if (dataBytes > 0) {
    // Text as people write it: words, not one repeated letter that gzip folds away.
    std::string text;
    for (int i = 0; text.size() < dataBytes; ++i) text += "round " + std::to_string(i * 7919 % 1000) + " bull ";
    data["content"] = text.substr(0, dataBytes);
  }
  auto frame = ClientFrame("zentra.app.action", EnvelopeMessage("playerdata.all", 1042, data),
                           "0123456789abcdef0123456789abcdef");
  if (!frame) {
    state.SkipWithError("no frame");
    return;
  }
  const std::vector<std::uint8_t> body(frame->begin() + 4, frame->end());
  // The gzip bytes as they lie once unmasked, for the zlib side.
  std::vector<std::uint8_t> gzip(body.begin() + 5, body.end());
  TBNetCore::ByteUtil::encrypt(gzip.data(), gzip.size(), static_cast<std::int32_t>(gzip.size()));
  z_stream zs{};
  inflateInit2(&zs, 15 + 16);
  std::vector<std::uint8_t> out(dataBytes + 4096);
  using Clock = std::chrono::steady_clock;
  Clock::duration server{}, zlib{};
  std::vector<std::uint8_t> work;
  for (auto _ : state) {
    work = body;
    const auto t0 = Clock::now();
    auto packet = DecodeClientBody(work, TBNetCore::ByteUtil::kMaxInflatedSize);
    const auto t1 = Clock::now();
    inflateReset(&zs);
    zs.next_in = gzip.data();
    zs.avail_in = static_cast<uInt>(gzip.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    auto reference = TBNetCore::ProtocolData::FromBlock(out.data(), zs.total_out);
    const auto t2 = Clock::now();
    if (!packet || rc != Z_STREAM_END || !reference) {
      state.SkipWithError("a body did not read");
      break;
    }
    benchmark::DoNotOptimize(packet);
    benchmark::DoNotOptimize(reference);
    server += t1 - t0;
    zlib += t2 - t1;
  }
  inflateEnd(&zs);
  const double serverSeconds = std::chrono::duration<double>(server).count();
  state.counters["zlib_over_server"] = serverSeconds > 0 ? std::chrono::duration<double>(zlib).count() / serverSeconds : 0;
  state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ReadRequestBody)->Arg(0)->Arg(200)->Arg(4096)->Arg(60000);

void BM_PackReply(benchmark::State& state) {
  // 0: a heartbeat's reply; otherwise the play-data reply with that many friends.
  const auto friends = state.range(0);
  nlohmann::ordered_json message;
  if (friends == 0) {
    message = OkMessage(nlohmann::ordered_json{{"t", 1766700000000}});
  } else {
    message = OkMessage(PlayData::AllReply(PlayData::Generate(42, 0.6), static_cast<int>(friends), 1));
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration server{}, codec{};
  std::size_t serverBytes = 0, codecBytes = 0, textBytes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto frame = ServerFrame("playerdata.all.back", message);
    const auto t1 = Clock::now();
    const std::string text = message.dump();
    auto reference = TBNetCore::PackServerFrame(
        std::vector<TBNetCore::InstructData>{MakeInstruction("playerdata.all.back", text)});
    const auto t2 = Clock::now();
    if (!frame || !reference) {
      state.SkipWithError("a reply did not pack");
      break;
    }
    serverBytes = frame->size();
    codecBytes = reference->size();
    textBytes = text.size();
    benchmark::DoNotOptimize(frame);
    benchmark::DoNotOptimize(reference);
    server += t1 - t0;
    codec += t2 - t1;
  }
  const double serverSeconds = std::chrono::duration<double>(server).count();
  state.counters["codec_over_server"] =
      serverSeconds > 0 ? std::chrono::duration<double>(codec).count() / serverSeconds : 0;
  state.counters["text_bytes"] = static_cast<double>(textBytes);
  state.counters["bytes_over_codec"] = codecBytes ? static_cast<double>(serverBytes) / static_cast<double>(codecBytes) : 0;
}
BENCHMARK(BM_PackReply)->Arg(0)->Arg(3);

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

// Packing and unpacking one play-data-sized instruction (about 16 KiB of JSON), against plain
// zlib deflate and inflate of the same bytes at the same level. The codec adds framing, the
// gzip wrapper, the mask and the instruction parse; those should cost little next to zlib.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "base/deployment_settings.h"
#include "net/transport/byte_util.h"
#include "net/transport/frame_codec.h"
#include "net/transport/protocol_data.h"

using namespace TBNetCore;

namespace {

// A reply shaped like "playerdata.all": stats, analyses and score histories.
std::string PlayDataJson() {
  std::mt19937 gen(42);
  std::uniform_real_distribution<double> stat(0.0, 120.0);
  std::uniform_int_distribution<int> score(0, 180);
  nlohmann::ordered_json data;
  data["playerId"] = 1234567;
  data["rating"] = 12.34;
  data["rank"] = "AA";
  for (const char* game : {"zeroOne80", "zeroOne100", "cricket80", "cricket100"}) {
    auto& g = data[game];
    for (int i = 0; i < 30; ++i) g.push_back({{"gameId", 900000 + i}, {"stats", stat(gen)}, {"date", "2026-12-01 20:15:00"}});
  }
  for (const char* practice : {"countUp", "halfIt", "eagleEye", "shanghai", "bullShoot", "cricketCount",
                               "targetHorse", "hideCricket", "rotation"}) {
    auto& h = data["scoreHistory"][practice];
    for (int i = 0; i < 12; ++i) h.push_back({{"score", score(gen) * 5}, {"playTime", 1700000000 + i * 3600}});
  }
  std::string text = nlohmann::ordered_json{{"ret", 1}, {"data", data}}.dump();
  text.resize(16 * 1024, ' ');  // exactly 16 KiB, padded like pretty-printed replies
  return text;
}

void Configure() {
  torv::DeploymentSettings s;
  s.messageSalt = std::string(torv::DeploymentSettings::kMessageSaltLength, 'b');
  s.maskThreshold = 1000;
  s.maskMultiplier = 0x01020304;
  ByteUtil::Configure(s);
}

InstructData PlayDataInstruct(bool signedMessage) {
  InstructData d;
  d.action = "playerdata.all.back";
  d.token = std::string(32, 't');
  d.message = PlayDataJson();
  if (signedMessage) d.genKey();
  return d;
}

void BM_CodecPack(benchmark::State& state) {
  Configure();
  const InstructData d = PlayDataInstruct(true);
  for (auto _ : state) {
    ProtocolData p;
    p.addInstructs(d);
    auto frame = p.convert();
    benchmark::DoNotOptimize(frame);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.message->size()));
}
BENCHMARK(BM_CodecPack);

void Unpack(benchmark::State& state, bool signedMessage) {
  Configure();
  const std::vector<std::uint8_t> frame = PackServerFrame({PlayDataInstruct(signedMessage)}).value();
  for (auto _ : state) {
    auto packet = ProtocolData::convert(frame.data() + 4, frame.size() - 4);
    benchmark::DoNotOptimize(packet);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 16 * 1024));
  state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
// With the digest check a received message gets (MD5 over message and salt) ...
void BM_CodecUnpackSigned(benchmark::State& state) { Unpack(state, true); }
// ... and without it, the codec's own work next to inflate.
void BM_CodecUnpackUnsigned(benchmark::State& state) { Unpack(state, false); }
BENCHMARK(BM_CodecUnpackSigned);
BENCHMARK(BM_CodecUnpackUnsigned);

void BM_ZlibDeflate(benchmark::State& state) {
  const std::string text = PlayDataJson();
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(text.size())) + 32);
  for (auto _ : state) {
    z_stream zs{};
    deflateInit2(&zs, ByteUtil::kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ZlibDeflate);

void BM_ZlibInflate(benchmark::State& state) {
  const std::string text = PlayDataJson();
  auto zipped = ByteUtil::zip(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()).value();
  std::vector<std::uint8_t> out(text.size());
  for (auto _ : state) {
    z_stream zs{};
    inflateInit2(&zs, 15 + 16);
    zs.next_in = zipped.data();
    zs.avail_in = static_cast<uInt>(zipped.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["gzip_bytes"] = static_cast<double>(zipped.size());
}
BENCHMARK(BM_ZlibInflate);

}  // namespace

BENCHMARK_MAIN();

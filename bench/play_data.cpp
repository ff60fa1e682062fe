// Reading a "playerdata.all" reply into a player's play data: the JSON parse the dispatcher
// does anyway, the field reader filling the reply records, and applying them to the bundle.
// The data is the demo player's reply as the devserver sends it (recorded under
// tests/fixtures/replies), cut to fewer games to show a newer player; the baselines are the
// parse alone of the same bytes, into the ordered tree the dispatcher uses and into the plain
// nlohmann::json tree.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "records/play_data_records.h"
#include "model/playdata/play_data.h"

namespace {

using Json = nlohmann::ordered_json;

// The recorded reply with at most `games` entries in each last-30 history, on the wire
// without spaces.
std::string ReplyBytes(int games) {
  std::ifstream in(std::string(TORV_SOURCE_DIR) + "/tests/fixtures/replies/playerdata_all.json");
  if (!in) throw std::runtime_error("the recorded play-data reply is missing");
  std::stringstream text;
  text << in.rdbuf();
  Json reply = Json::parse(text.str());
  for (const char* section : {"game01Data", "gamecrData"}) {
    auto& scores = reply["data"][section]["scores"];
    while (static_cast<int>(scores.size()) > games) scores.erase(scores.size() - 1);
  }
  return reply.dump();
}

void ParseOnly(benchmark::State& state) {
  const std::string bytes = ReplyBytes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Json reply = Json::parse(bytes);
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["reply_bytes"] = static_cast<double>(bytes.size());
}

// The same bytes into the plain (unordered) JSON tree, for comparison with the ordered one
// the socket replies arrive in.
void ParsePlainJson(benchmark::State& state) {
  const std::string bytes = ReplyBytes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    nlohmann::json reply = nlohmann::json::parse(bytes);
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void ParseAndReadRecords(benchmark::State& state) {
  const std::string bytes = ReplyBytes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto record = torv::records::ReadReply<torv::records::PlayerDataAllResponse>(Json::parse(bytes));
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The whole way from bytes to the model, as a reply handler does it.
void ParseReadAndApply(benchmark::State& state) {
  const std::string bytes = ReplyBytes(static_cast<int>(state.range(0)));
  PlayData playData;
  for (auto _ : state) {
    const auto record = torv::records::ReadReply<torv::records::PlayerDataAllResponse>(Json::parse(bytes));
    playData.ApplyPlayerDataAll(record.data);
    benchmark::DoNotOptimize(playData.ZeroOnePlayCount);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Applying an already read reply, to show what the model itself adds.
void ApplyOnly(benchmark::State& state) {
  const auto record =
      torv::records::ReadReply<torv::records::PlayerDataAllResponse>(Json::parse(ReplyBytes(static_cast<int>(state.range(0)))));
  PlayData playData;
  for (auto _ : state) {
    playData.ApplyPlayerDataAll(record.data);
    benchmark::DoNotOptimize(playData.ZeroOnePlayCount);
  }
}

// Games per history: a new player, one with a few games, and the demo player's full 30.
BENCHMARK(ParseOnly)->Arg(0)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParsePlainJson)->Arg(0)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseAndReadRecords)->Arg(0)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseReadAndApply)->Arg(0)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(ApplyOnly)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The socket codec's round trip (pack a message into a frame as the app sends it, unpack the
// frame in place as the reader does) on JSON shaped like the server's replies, from 1 KiB to
// 1 MiB, against raw zlib on the same bytes: deflate at the same level and inflate, each on a
// kept stream that is only reset, into buffers allocated once. The counter `ratio` is zlib's
// time over the codec's (1.0: the codec costs nothing beyond zlib). Both are timed in the
// same iterations, one after the other, so drift hits them alike. zlib gets the bytes the
// codec deflates: the instruction block (message with its action, token and digest fields)
// laid out once before timing.
//
// BM_CodecRoundTripWithDigest adds the digest as every message travels: MD5 over message
// and salt, computed when packing and checked when unpacking. Its `ratio_digest` compares it
// with raw zlib plus those two digests done bare (one kept OpenSSL context) on the same
// bytes, timed in the same iterations.
//
//   bench_codec --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <zlib.h>

#include "base/deployment_settings.h"
#include "net/transport/byte_util.h"
#include "net/transport/protocol_data.h"

using namespace TBNetCore;
using ordered_json = nlohmann::ordered_json;

namespace {

enum Kind : int64_t { kPlayData = 0, kPlayerList = 1 };

const char* const kFamilyNames[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "Kim", "Lee",
                                    "Smith", "García", "Müller", "Chen", "Nguyen", "Silva"};
const char* const kGivenNames[] = {"翔太", "美咲", "大輔", "さくら", "健", "Yuna", "Minho", "Alex", "Maria", "Jonas",
                                   "Wei", "Linh", "Lucas", "ひなた", "蓮", "Emma"};
const char* const kRanks[] = {"C", "CC", "B", "BB", "A", "AA", "S", "SS", "SSS"};
const char* const kComments[] = {"よろしくお願いします！", "Weekend league, come and play", "ブル練習中",
                                 "Cricket fan", "", "今日も投げます", "Looking for a doubles partner", "🎯"};

double Round2(double v) { return static_cast<double>(static_cast<int64_t>(v * 100.0 + 0.5)) / 100.0; }

std::string PlayTime(std::mt19937& random) {
  std::uniform_int_distribution<int> day(1, 28), month(1, 12), hour(10, 23), minute(0, 59);
  char text[32];
  std::snprintf(text, sizeof text, "2026-%02d-%02d %02d:%02d:%02d", month(random), day(random), hour(random),
                minute(random), minute(random));
  return text;
}

// A "playerdata.all" reply: stats of the last games, analyses, awards and practice-game
// histories. Parts are added in that order, and the histories grown a game at a time, until
// the text reaches the size: a small reply is a short one, not a padded one.
std::string PlayDataReply(std::size_t size, std::mt19937& random) {
  std::normal_distribution<double> s80(52.0, 9.0), cricket(2.6, 0.4), rate(35.0, 12.0);
  ordered_json reply{{"ret", 1}, {"data", ordered_json::object()}};
  ordered_json& data = reply["data"];
  data["playerId"] = 1048576 + static_cast<int>(random() % 900000);
  data["rating"] = Round2(11.0 + (random() % 400) / 100.0);
  data["rank"] = kRanks[random() % 9];
  std::string text = reply.dump();
  auto grown = [&] {
    text = reply.dump();
    return text.size() >= size;
  };
  for (int i = 0; i < 30; ++i) {
    const double a = s80(random), b = cricket(random);
    data["zeroone"].push_back(ordered_json::array({Round2(a), Round2(a * 0.9)}));
    data["cricket"].push_back(ordered_json::array({Round2(b), Round2(b * 0.9)}));
    if (grown()) return text;
  }
  for (const char* analysis : {"analysis01", "analysiscr"}) {
    for (int k = 1; k <= 12; ++k) data[analysis][std::to_string(k)] = {Round2(rate(random)), Round2(rate(random))};
    if (grown()) return text;
  }
  for (int k = 1; k <= 14; ++k) data["awards"][std::to_string(k)] = static_cast<int>(random() % 300);
  if (grown()) return text;
  const int practice[] = {201, 202, 203, 209, 210, 211, 212, 214, 215};
  for (int i = 0;; ++i) {
    const int code = practice[i % 9];
    data["practice"][std::to_string(code)].push_back(
        {{"gameId", 70000000 + i}, {"score", static_cast<int>(random() % 1200)}, {"playTime", PlayTime(random)},
         {"shopId", 1200 + static_cast<int>(random() % 300)}});
    // Written out now and then only: each step adds about 80 bytes.
    if ((i % 16 == 15 || size - text.size() < 2048) && grown()) return text;
  }
}

// A "friend.list" reply: players with names, ranks, ratings, icons and comments.
std::string PlayerListReply(std::size_t size, std::mt19937& random) {
  ordered_json reply{{"ret", 1}, {"data", {{"friendList", ordered_json::array()}}}};
  auto& list = reply["data"]["friendList"];
  std::string text = reply.dump();
  for (int i = 0; text.size() < size; ++i) {
    const int id = 1048576 + static_cast<int>(random() % 900000);
    list.push_back({{"playerId", id},
                    {"name", std::string(kFamilyNames[random() % 16]) + " " + kGivenNames[random() % 16]},
                    {"country", 1000 + static_cast<int>(random() % 900)},
                    {"rank", kRanks[random() % 9]},
                    {"rating", Round2(3.0 + (random() % 1500) / 100.0)},
                    {"imagePass", "player/icon/" + std::to_string(id) + "_" + std::to_string(1700000000 + random() % 9999999) + ".png"},
                    {"cardColor", static_cast<int>(random() % 8)},
                    {"status", static_cast<int>(random() % 3)},
                    {"blockStatus", random() % 10 == 0 ? 1 : 0},
                    {"comment", kComments[random() % 8]},
                    {"lastPlay", PlayTime(random)}});
    if (i % 8 == 7 || size - text.size() < 1024) text = reply.dump();
  }
  return text;
}

std::string Reply(Kind kind, std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size) * 31 + static_cast<unsigned>(kind));
  return kind == kPlayData ? PlayDataReply(size, random) : PlayerListReply(size, random);
}

void Configure() {
  torv::DeploymentSettings s;
  s.messageSalt = std::string(torv::DeploymentSettings::kMessageSaltLength, 'b');
  s.maskThreshold = 1000;
  s.maskMultiplier = 0x01020304;
  ByteUtil::Configure(s);
}

// Raw zlib on the same bytes: gzip deflate at the codec's level, then inflate, on kept
// streams into buffers allocated once.
class RawZlib {
 public:
  explicit RawZlib(const std::string& text)
      : mText(text), mZipped(compressBound(static_cast<uLong>(text.size())) + 64), mOut(text.size()) {
    deflateInit2(&mDeflate, ByteUtil::kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    inflateInit2(&mInflate, 15 + 16);
  }
  ~RawZlib() {
    deflateEnd(&mDeflate);
    inflateEnd(&mInflate);
  }
  RawZlib(const RawZlib&) = delete;
  RawZlib& operator=(const RawZlib&) = delete;

  bool RoundTrip() {
    deflateReset(&mDeflate);
    mDeflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mText.data()));
    mDeflate.avail_in = static_cast<uInt>(mText.size());
    mDeflate.next_out = mZipped.data();
    mDeflate.avail_out = static_cast<uInt>(mZipped.size());
    if (deflate(&mDeflate, Z_FINISH) != Z_STREAM_END) return false;
    const uInt zipped = static_cast<uInt>(mDeflate.total_out);
    inflateReset(&mInflate);
    mInflate.next_in = mZipped.data();
    mInflate.avail_in = zipped;
    mInflate.next_out = mOut.data();
    mInflate.avail_out = static_cast<uInt>(mOut.size());
    const bool ok = inflate(&mInflate, Z_FINISH) == Z_STREAM_END && mInflate.total_out == mText.size();
    benchmark::DoNotOptimize(mOut.data());
    return ok;
  }
  std::size_t ZippedSize() const { return mDeflate.total_out; }

 private:
  const std::string& mText;
  std::vector<std::uint8_t> mZipped;
  std::vector<std::uint8_t> mOut;
  z_stream mDeflate{};
  z_stream mInflate{};
};

// The digests the protocol needs on a round trip, bare: the sender's and the receiver's MD5
// over message and salt.
class BareDigests {
 public:
  BareDigests(const std::string& text, std::string salt) : mText(text), mSalt(std::move(salt)) {}
  ~BareDigests() { EVP_MD_CTX_free(mCtx); }
  BareDigests(const BareDigests&) = delete;
  BareDigests& operator=(const BareDigests&) = delete;

  bool Twice() {
    unsigned char sent[EVP_MAX_MD_SIZE], checked[EVP_MAX_MD_SIZE];
    return Once(sent) && Once(checked) && std::equal(sent, sent + 16, checked);
  }

 private:
  bool Once(unsigned char* out) {
    unsigned int len = 0;
    return EVP_DigestInit_ex(mCtx, mMd, nullptr) == 1 && EVP_DigestUpdate(mCtx, mText.data(), mText.size()) == 1 &&
           EVP_DigestUpdate(mCtx, mSalt.data(), mSalt.size()) == 1 && EVP_DigestFinal_ex(mCtx, out, &len) == 1;
  }
  const std::string& mText;
  std::string mSalt;
  EVP_MD_CTX* mCtx = EVP_MD_CTX_new();
  const EVP_MD* mMd = EVP_md5();
};

void RoundTrip(benchmark::State& state, bool digest) {
  Configure();
  const auto kind = static_cast<Kind>(state.range(0));
  const std::string text = Reply(kind, static_cast<std::size_t>(state.range(1)));
  InstructData instruct;
  instruct.action = kind == kPlayData ? "playerdata.all.back" : "friend.list.back";
  instruct.token = std::string(32, 't');
  instruct.message = text;
  std::string block;
  {
    InstructData laidOut = instruct;
    if (digest) laidOut.genKey();
    ProtocolData packet;
    packet.addInstructs(std::move(laidOut));
    std::vector<std::uint8_t> bytes;
    packet.write(bytes);
    block.assign(bytes.begin(), bytes.end());
  }
  RawZlib zlib(block);
  BareDigests md5(text, ByteUtil::KEY.get());

  using Clock = std::chrono::steady_clock;
  Clock::duration codec{}, raw{}, bareDigests{};
  std::size_t frameBytes = 0;
  for (auto _ : state) {
    InstructData outgoing = instruct;  // the app hands its instruction over; not timed
    const auto t0 = Clock::now();
    if (digest) outgoing.genKey();
    ProtocolData packet;
    packet.addInstructs(std::move(outgoing));
    auto frame = packet.convert();
    auto back = frame ? ProtocolData::convertInPlace(frame->data() + 4, frame->size() - 4) : std::nullopt;
    benchmark::DoNotOptimize(back);
    const auto t1 = Clock::now();
    const bool zlibOk = zlib.RoundTrip();
    const auto t2 = Clock::now();
    const bool md5Ok = !digest || md5.Twice();
    const auto t3 = Clock::now();
    if (!back || back->instructs.size() != 1 || back->instructs[0].message->size() != text.size() || !zlibOk ||
        !md5Ok) {
      state.SkipWithError("round trip lost the message");
      break;
    }
    frameBytes = frame->size();
    codec += t1 - t0;
    raw += t2 - t1;
    bareDigests += t3 - t2;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  const double codecSeconds = std::chrono::duration<double>(codec).count();
  state.counters["ratio"] = codecSeconds > 0 ? std::chrono::duration<double>(raw).count() / codecSeconds : 0;
  if (digest) {
    state.counters["ratio_digest"] =
        codecSeconds > 0 ? std::chrono::duration<double>(raw + bareDigests).count() / codecSeconds : 0;
    state.counters["md5_us"] = std::chrono::duration<double, std::micro>(bareDigests).count() / n;
  }
  state.counters["codec_us"] = std::chrono::duration<double, std::micro>(codec).count() / n;
  state.counters["zlib_us"] = std::chrono::duration<double, std::micro>(raw).count() / n;
  state.counters["json_bytes"] = static_cast<double>(text.size());
  state.counters["frame_bytes"] = static_cast<double>(frameBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetLabel(kind == kPlayData ? "play data" : "player list");
}

void BM_CodecRoundTrip(benchmark::State& state) { RoundTrip(state, false); }
void BM_CodecRoundTripWithDigest(benchmark::State& state) { RoundTrip(state, true); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t kind : {kPlayData, kPlayerList}) {
    for (int64_t size : {1 << 10, 4 << 10, 16 << 10, 64 << 10, 256 << 10, 1 << 20}) b->Args({kind, size});
  }
  b->ArgNames({"kind", "bytes"})->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CodecRoundTrip)->Apply(Sizes);
BENCHMARK(BM_CodecRoundTripWithDigest)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();

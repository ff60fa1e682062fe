// Reading a request's body: the gzip forms an app sends, and the damaged, oversized and
// unusual ones a peer may send instead, read in place exactly as the general inflater
// reads them on a copy.

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "devserver/wire.h"
#include "net/transport/byte_util.h"
#include "net/transport/protocol_data.h"

namespace torv::devserver::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using TBNetCore::ByteUtil;
using TBNetCore::ProtocolData;

Bytes Block(const std::string& message) {
  ProtocolData packet;
  packet.addInstructs(MakeInstruction("zentra.app.action", message, "token-1"));
  Bytes block;
  EXPECT_TRUE(packet.write(block));
  return block;
}

Bytes Gzip(const Bytes& data, int level = 6) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 18);
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// The body of a frame (without its length field) carrying these gzip bytes, masked.
Bytes Body(Bytes gzip) {
  const auto c = static_cast<std::int32_t>(gzip.size());
  ByteUtil::encrypt(gzip.data(), gzip.size(), c);
  Bytes body{ProtocolData::kKindGzipMasked};
  const auto length = ByteUtil::convertByte(c);
  body.insert(body.end(), length.begin(), length.end());
  body.insert(body.end(), gzip.begin(), gzip.end());
  return body;
}

struct BodyCase {
  const char* name;
  std::function<Bytes(const Bytes& block)> gzip;  // the gzip bytes made of the block
  long bound;  // the largest block allowed; negative: that many bytes short of the block's size
  bool decodes;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class DecodeClientBodyTest : public ::testing::TestWithParam<BodyCase> {};

const std::string kMessage =
    R"({"name":"playerdata.all","id":1042,"data":"{\"playerId\":1042,\"dataType\":2,\"page\":1}"})";

INSTANTIATE_TEST_SUITE_P(
    Bodies, DecodeClientBodyTest,
    ::testing::Values(
        BodyCase{"as_the_app_sends_it", [](const Bytes& b) { return Gzip(b); }, 1 << 20, true},
        BodyCase{"stored_uncompressed", [](const Bytes& b) { return Gzip(b, 0); }, 1 << 20, true},
        BodyCase{"exactly_at_the_bound", [](const Bytes& b) { return Gzip(b); }, 0, true},
        BodyCase{"one_byte_past_the_bound", [](const Bytes& b) { return Gzip(b); }, -1, false},
        BodyCase{"two_members",
                 [](const Bytes& b) {
                   const auto half = static_cast<std::ptrdiff_t>(b.size() / 2);
                   Bytes out = Gzip(Bytes(b.begin(), b.begin() + half));
                   const Bytes rest = Gzip(Bytes(b.begin() + half, b.end()));
                   out.insert(out.end(), rest.begin(), rest.end());
                   return out;
                 },
                 1 << 20, true},
        BodyCase{"damaged_checksum",
                 [](const Bytes& b) {
                   Bytes out = Gzip(b);
                   out[out.size() - 8] ^= 0x55;
                   return out;
                 },
                 1 << 20, false},
        BodyCase{"trailer_states_less_than_the_block",
                 [](const Bytes& b) {
                   Bytes out = Gzip(b);
                   out[out.size() - 4] = static_cast<std::uint8_t>(out[out.size() - 4] - 10);
                   return out;
                 },
                 1 << 20, false},
        BodyCase{"trailer_states_more_than_the_bound",
                 [](const Bytes& b) {
                   Bytes out = Gzip(b);
                   out[out.size() - 1] = 0x7f;
                   return out;
                 },
                 1 << 20, false},
        BodyCase{"bytes_after_the_member",
                 [](const Bytes& b) {
                   Bytes out = Gzip(b);
                   out.insert(out.end(), {0xde, 0xad, 0xbe, 0xef});
                   return out;
                 },
                 1 << 20, false},
        BodyCase{"cut_short",
                 [](const Bytes& b) {
                   Bytes out = Gzip(b);
                   out.resize(out.size() - 12);
                   return out;
                 },
                 1 << 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DecodeClientBodyTest, ReadsWhatTheGeneralInflaterReads) {
  const auto& c = GetParam();
  const Bytes block = Block(kMessage);
  const Bytes gzip = c.gzip(block);
  const std::size_t bound = c.bound > 0 ? static_cast<std::size_t>(c.bound)
                                        : block.size() - static_cast<std::size_t>(-c.bound);
  Bytes body = Body(gzip);
  const auto packet = DecodeClientBody(body, bound);
  ASSERT_EQ(packet.has_value(), c.decodes);

  // The general way, on the same gzip bytes, agrees.
  const auto reference = ByteUtil::unzip(gzip.data(), gzip.size(), nullptr, bound);
  EXPECT_EQ(reference.has_value(), c.decodes);
  if (!c.decodes) return;
  ASSERT_EQ(packet->instructs.size(), 1u);
  EXPECT_EQ(packet->instructs[0].action, "zentra.app.action");
  EXPECT_EQ(packet->instructs[0].message.value_or(""), kMessage);
  EXPECT_EQ(packet->instructs[0].token, "token-1");
}

// The thread's inflate buffer is reused: a small request after a large one reads only its
// own bytes.
TEST(DecodeClientBody, ASmallRequestAfterALargeOneReadsOnlyItself) {
  const std::string large(200000, 'x');
  for (const std::string& message : {large, kMessage, large, std::string("{}")}) {
    Bytes body = Body(Gzip(Block(message)));
    const auto packet = DecodeClientBody(body, 1 << 20);
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->instructs.size(), 1u);
    EXPECT_EQ(packet->instructs[0].message.value_or(""), message);
  }
}

// Replies go out stored when short and compressed when longer, one after another through
// the thread's streams; the app's reader must get back each instruction exactly, digest and all.
TEST(ServerFrame, ShortAndLongRepliesReadBackExactlyInTheAppsReader) {
  std::vector<std::string> messages = {"{}", R"({"ret":1,"data":{"t":1735000000000}})"};
  std::string list = R"({"ret":1,"data":{"friendList":[)";
  for (int i = 0; i < 60; ++i) list += (i ? "," : "") + std::string(R"({"playerId":)") + std::to_string(1000 + i * 37) + "}";
  messages.push_back(list + "]}}");
  messages.push_back(std::string(70000, 'x'));  // longer than the reply stream's window
  messages.push_back(R"({"ret":1,"data":{}})");
  ServerStreamReader reader;
  for (const auto& message : messages) {
    const auto frame = ServerFrame("some.reply.back", message);
    ASSERT_TRUE(frame);
    reader.Append(frame->data(), frame->size());
  }
  bool broken = false;
  const auto got = reader.Take(&broken);
  EXPECT_FALSE(broken);
  ASSERT_EQ(got.size(), messages.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].action, "some.reply.back");
    EXPECT_EQ(got[i].message.value_or(""), messages[i]);
    EXPECT_EQ(got[i].md5, MakeInstruction("some.reply.back", messages[i]).md5);
  }
}

}  // namespace
}  // namespace torv::devserver::test

/*
 * Tests packing instructions into frames and unpacking them again. A frame is a four-byte length,
 * a kind byte, a four-byte body length and the body, which carries a block with its own length, an
 * instruction count and the instructions. The unpacking functions take the payload from the kind
 * byte on, without the frame length. Rejection cases start from one good 56-byte block and spoil a
 * single thing in it or around it.
 */
#include "net/transport/protocol_data.h"

#include <gtest/gtest.h>

#include "codec_test_util.h"
#include "net/transport/frame_codec.h"
#include "support/log_capture.h"
#include "support/test_deployment.h"

using namespace TBNetCore;
using namespace codec_test;
using torv::LogLevel;
using torv::test::LogCapture;

namespace {

// The message digest depends on the installed salt, so settings must be in place before a test
// packs anything. They are shared state, hence the removal after each test; mSettings keeps a copy
// for computing expected digests.
class ProtocolDataTest : public ::testing::Test {
 protected:
  void SetUp() override { mSettings = torv::test::InstallTestDeployment(); }
  void TearDown() override { torv::DeploymentSettings::Uninstall(); }

  // The instruction block inside an outgoing frame, after undoing mask and gzip.
  static Bytes BlockOf(const Bytes& frame) {
    const std::int32_t c = ByteUtil::convertInt(frame, 5);
    Bytes body(frame.begin() + 9, frame.end());
    EXPECT_EQ(body.size(), static_cast<std::size_t>(c));
    // The mask is keyed by the body length, and applying encrypt again with the same key removes
    // it.
    ByteUtil::encrypt(body, c);
    // A failed unzip gives an empty block, so the caller's size check fails instead of a missing
    // value being read.
    return ByteUtil::unzip(body).value_or(Bytes{});
  }

  torv::DeploymentSettings mSettings;
};

TEST_F(ProtocolDataTest, HeartPacksIntoA56ByteBlock) {
  ProtocolData p;
  p.addInstructs(Instruct("heart", "{}"));
  auto frame = p.convert();
  ASSERT_TRUE(frame);
  EXPECT_EQ(p.length, 56);
  EXPECT_EQ((*frame)[4], ProtocolData::kKindGzipMasked);
  const std::int32_t c = ByteUtil::convertInt(*frame, 5);
  // The frame length leaves out its own four bytes: it counts 1 for the kind, 4 for the body
  // length field and c for the body.
  EXPECT_EQ(ByteUtil::convertInt(*frame, 0), c + 5);
  EXPECT_EQ(frame->size(), static_cast<std::size_t>(c) + 9);

  Bytes block = BlockOf(*frame);
  ASSERT_EQ(block.size(), 56u);
  EXPECT_EQ(ByteUtil::convertInt(block, 0), 56);
  EXPECT_EQ(block[4], 1);
  // Unlike the frame length, this one includes its own four bytes; with the block's five header
  // bytes, 5 + 51 gives 56.
  EXPECT_EQ(ByteUtil::convertInt(block, 5), 51);  // 12 + 5 + 0 + 32 + 2
  // Block header 5, instruction length 4, action length 1, "heart" 5 and two single bytes put the
  // digest's length byte at 17, so its text fills bytes 18 to 49.
  const std::size_t md5At = 5 + 4 + 1 + 5 + 1 + 1;
  EXPECT_EQ(block[md5At], 32);
  EXPECT_EQ(std::string(block.begin() + md5At + 1, block.begin() + md5At + 33),
            ByteUtil::GetFromString("{}" + mSettings.messageSalt));
}

TEST_F(ProtocolDataTest, ClientFrameRoundTrips) {
  const std::vector<InstructData> sent = {
      Instruct("zentra.app.action", R"({"name":"friend.list","id":12,"data":"{}"})", "tok-abc"),
      Instruct("chat.msg.send", R"({"text":"こんにちは 👋"})", "tok-abc", 2),
  };
  ProtocolData p;
  for (const auto& i : sent) p.addInstructs(i);
  auto frame = p.convert();
  ASSERT_TRUE(frame);
  LogCapture log;
  auto got = UnpackClientFrame(*frame);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->instructCount, 2);
  ExpectSameInstructions(got->instructs, sent);
  EXPECT_TRUE(log.Empty());
}

// The reader unpacks frames where they lie; the other callers' bytes must stay as they were.
TEST_F(ProtocolDataTest, InPlaceUnpackChangesOnlyTheBytesItWasGiven) {
  const std::vector<InstructData> sent = {Instruct("coupon.push", R"({"ret":1,"data":{"couponId":44}})")};
  ProtocolData p;
  for (const auto& i : sent) p.addInstructs(i);
  const Bytes frame = p.convert().value();
  Bytes kept = frame;
  // The + 4 skips the frame length. The copying call has to come first: convertInPlace leaves the
  // body unmasked, so the same bytes could not be unpacked a second time.
  auto copied = ProtocolData::convert(kept.data() + 4, kept.size() - 4);
  ASSERT_TRUE(copied);
  EXPECT_EQ(kept, frame);
  ExpectSameInstructions(copied->instructs, sent);

  auto inPlace = ProtocolData::convertInPlace(kept.data() + 4, kept.size() - 4);
  ASSERT_TRUE(inPlace);
  ExpectSameInstructions(inPlace->instructs, sent);
  EXPECT_NE(kept, frame) << "the masked body was unmasked where it lay";
}

TEST_F(ProtocolDataTest, KindZeroAndKindOneBlocksUnpackUnchanged) {
  const std::vector<InstructData> sent = {Instruct("connect.success", R"({"ret":1})"),
                                          Instruct("keep.alive", "")};
  const Bytes block = Block(sent);
  auto plain = ProtocolData::convert(Payload(ProtocolData::kKindPlain, block));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->length, static_cast<std::int32_t>(block.size()));
  ASSERT_EQ(plain->instructs.size(), 2u);
  EXPECT_EQ(plain->instructs[0].message, R"({"ret":1})");
  // A message of zero length is read back as absent, not as an empty text.
  EXPECT_FALSE(plain->instructs[1].message);

  auto gz = ProtocolData::convert(Payload(ProtocolData::kKindGzip, *ByteUtil::zip(block)));
  ASSERT_TRUE(gz);
  EXPECT_EQ(gz->instructs[0].action, "connect.success");
}

// make receives the good block and returns the whole payload, so a case can spoil the block, the
// stated body length or the body itself.
struct BadPacket {
  const char* name;
  std::function<Bytes(const Bytes& block)> make;
  const char* log;  // expected error text, or nullptr for no log at all
};

class UnpackRejects : public ProtocolDataTest, public ::testing::WithParamInterface<BadPacket> {};

TEST_P(UnpackRejects, GivesNothing) {
  const Bytes block = Block({Instruct("heart", "{}")});  // 56 bytes
  const Bytes payload = GetParam().make(block);
  LogCapture log;
  EXPECT_FALSE(ProtocolData::convert(payload));
  if (GetParam().log) {
    // Streamed text is evaluated only when the expectation fails. Here the log may then be empty,
    // so Lines()[0] needs the guard; in the other branch a failure means there is at least one
    // line.
    EXPECT_TRUE(log.Has(LogLevel::Error, GetParam().log)) << (log.Empty() ? "" : log.Lines()[0].text);
  } else {
    EXPECT_TRUE(log.Empty()) << log.Lines()[0].text;
  }
}

// Overwrites the integer at offset at, which must lie wholly inside b. b is taken by value, so the
// caller's block stays good.
Bytes WithInt(Bytes b, std::size_t at, std::int32_t v) {
  auto bytes = ByteUtil::convertByte(v);
  std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

// Each length is moved just past its limit where possible. The block states 56, so 57 and 55 both
// fail; the instruction at offset 5 states 51, so 52 would run one byte past the end, and 3 is
// less than the length field itself. A body length of zero or below gives nothing and logs
// nothing, while one larger than the bytes received is an error.
INSTANTIATE_TEST_SUITE_P(
    Packets, UnpackRejects,
    ::testing::Values(
        BadPacket{"BlockLengthOneTooMany", [](const Bytes& b) { return Payload(0, WithInt(b, 0, 57)); },
                  "Data not error. len:57 != 56"},
        BadPacket{"BlockLengthOneTooFew", [](const Bytes& b) { return Payload(0, WithInt(b, 0, 55)); },
                  "Data not error. len:55 != 56"},
        BadPacket{"BodyLengthZero", [](const Bytes& b) { return Payload(0, b, 0); }, nullptr},
        BadPacket{"BodyLengthNegative", [](const Bytes& b) { return Payload(2, b, -5); }, nullptr},
        BadPacket{"BodyLongerThanReceived", [](const Bytes& b) { return Payload(0, b, 57); }, "exceeds"},
        BadPacket{"BodyLengthHuge", [](const Bytes& b) { return Payload(0, b, 0x7fffffff); }, "exceeds"},
        BadPacket{"ShorterThanHeader", [](const Bytes&) { return Bytes{0, 0, 0}; }, "too short"},
        BadPacket{"BlockShorterThanItsHeader", [](const Bytes&) { return Payload(0, Bytes{0, 0, 0, 4}); },
                  "too short"},
        BadPacket{"InstructionLongerThanBlock", [](const Bytes& b) { return Payload(0, WithInt(b, 5, 52)); },
                  "does not fit"},
        BadPacket{"InstructionLengthBelowItsField", [](const Bytes& b) { return Payload(0, WithInt(b, 5, 3)); },
                  "does not fit"},
        BadPacket{"CountBeyondInstructions",
                  [](const Bytes& b) {
                    Bytes more = b;
                    // The first instruction ends at byte 56, so a count of 2 makes the reader look
                    // for another where the block is already over.
                    more[4] = 2;
                    return Payload(0, more);
                  },
                  "past the end"},
        BadPacket{"BadGzip", [](const Bytes& b) { return Payload(1, b); }, "gzip"},
        BadPacket{"MaskedWithWrongKey",
                  [](const Bytes& b) {
                    Bytes body = *ByteUtil::zip(b);
                    ByteUtil::encrypt(body, static_cast<std::int32_t>(body.size()) + 1);
                    return Payload(2, body);
                  },
                  "gzip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtocolDataTest, GzipBombIsRefused) {
  // 17 MiB of zeros compress to a few kilobytes; inflating must stop at the limit.
  ProtocolData p;
  p.addInstructs(Instruct("coupon.push", std::string(ByteUtil::kMaxInflatedSize + (1u << 20), ' ')));
  Bytes block;
  ASSERT_TRUE(p.write(block));
  Bytes body = *ByteUtil::zip(block);
  // The compressed body must itself be small, so that the refusal comes from the inflated size.
  ASSERT_LT(body.size(), 1u << 20);
  LogCapture log;
  EXPECT_FALSE(ProtocolData::convert(Payload(1, body)));
  EXPECT_TRUE(log.Has(LogLevel::Error, "inflates beyond"));
}

TEST_F(ProtocolDataTest, PackingRefusals) {
  LogCapture log;
  ProtocolData empty;
  EXPECT_FALSE(empty.convert());
  // Both sizes are 5 because a block without instructions is just its header, four bytes of length
  // and one of count; that alone is refused.
  EXPECT_TRUE(log.Has(LogLevel::Error, "发送数据长度不匹配,计算大小:5,实际大小:5,"));

  log.Clear();
  ProtocolData noMessage;
  noMessage.addInstructs(Instruct("heart", std::nullopt));
  EXPECT_FALSE(noMessage.convert());
  EXPECT_TRUE(log.Has(LogLevel::Error, "转化数据出错"));

  // The previous refusal logged the same text, so without clearing, the next check would pass on
  // the old line.
  log.Clear();
  ProtocolData tooMany;
  for (int i = 0; i < 256; ++i) tooMany.addInstructs(Instruct("heart", "{}"));
  EXPECT_FALSE(tooMany.convert());
  EXPECT_TRUE(log.Has(LogLevel::Error, "转化数据出错"));

  // The count is stored in one byte, so 255 instructions are the most a block can hold and 256
  // must be refused.
  ProtocolData full;
  for (int i = 0; i < 255; ++i) full.addInstructs(Instruct("heart", "{}"));
  auto frame = full.convert();
  ASSERT_TRUE(frame);
  auto back = UnpackClientFrame(*frame);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->instructs.size(), 255u);
}

}  // namespace

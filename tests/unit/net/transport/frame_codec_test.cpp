/*
 * Checks how a byte stream is cut into length-prefixed frames and how those frames become
 * instructions again. The parameterised suite feeds each stream to a FrameSplitter in reads of a
 * given size and counts the frames and instructions that come out; the other tests call the length
 * reader, the packer and the client unpacker directly. Both directions start with a four-byte
 * length, but a server frame's length includes those four bytes and a client frame's does not.
 * Tests that pack instructions run on the fixture, which installs the deployment settings first.
 */
#include "net/transport/frame_codec.h"

#include <gtest/gtest.h>

#include <functional>

#include "codec_test_util.h"
#include "support/log_capture.h"
#include "support/test_deployment.h"

using namespace TBNetCore;
using namespace codec_test;
using torv::LogLevel;
using torv::test::LogCapture;

namespace {

class FrameCodecTest : public ::testing::Test {
 protected:
  void SetUp() override { torv::test::InstallTestDeployment(); }
  void TearDown() override { torv::DeploymentSettings::Uninstall(); }
};

// Two instructions that travel in one frame, so a decoded stream adds 2 to the instruction count
// but 1 to the frame count. The Japanese name takes more bytes than characters, which would expose
// a length counted in characters.
std::vector<InstructData> Pushes() {
  return {Instruct("connect.success", R"({"ret":1,"data":{}})"),
          Instruct("coupon.push", R"({"ret":1,"data":{"couponId":44,"name":"ダーツ無料"}})")};
}

Bytes ServerFrame(const std::vector<InstructData>& instructs) { return PackServerFrame(instructs).value(); }

// A length field followed by 16 zero bytes, 20 bytes in all. The header is complete, so a verdict
// on it comes from the value of the field and not from missing bytes.
Bytes LengthOnly(std::int32_t field) {
  Bytes b;
  ByteUtil::appendInt(b, field);
  b.resize(b.size() + 16, 0);
  return b;
}

struct StreamCase {
  const char* name;
  // A function and not ready bytes: the case table is built before any SetUp has run, while
  // packing a frame needs the settings that SetUp installs.
  std::function<Bytes()> stream;
  std::size_t chunk;       // bytes per read; 0 = all at once
  std::size_t packets;     // instructions decoded in total
  bool invalid;            // the stream must be rejected
  const char* errorLog;    // an error the decoder must log, if any
};

class FrameStream : public FrameCodecTest, public ::testing::WithParamInterface<StreamCase> {};

// Each stream goes through the splitter twice: appended as a test would, and as the socket
// reader feeds it (received straight into Prepare's room, frames unpacked where they lie).
TEST_P(FrameStream, SplitsAndDecodes) {
  const auto& c = GetParam();
  const Bytes stream = c.stream();
  for (const bool asTheReader : {false, true}) {
    SCOPED_TRACE(asTheReader ? "reader path" : "append path");
    // Each path gets its own splitter and log. A rejected splitter stays rejected, so sharing one
    // would let the first path decide the second.
    FrameSplitter splitter(FrameDirection::ServerToClient);
    LogCapture log;
    std::size_t decoded = 0;
    std::size_t frames = 0;
    // No stream in the table is empty, so a chunk of 0 still gives a positive step and the loop
    // ends.
    const std::size_t step = c.chunk ? c.chunk : stream.size();
    for (std::size_t at = 0; at < stream.size(); at += step) {
      // The last read shrinks to what is left: the 20 bytes of LengthZero in steps of 3 make six
      // reads of 3 and one of 2.
      const std::size_t n = std::min(step, stream.size() - at);
      if (asTheReader) {
        const auto room = splitter.Prepare(n);
        // Once the stream is rejected there may be no room to copy into, so the loop leaves before
        // the size check. LengthZero gets here: its length field is complete after the second
        // read, with more reads to come.
        if (splitter.Invalid()) break;
        ASSERT_GE(room.size(), n);
        std::copy_n(stream.data() + at, n, room.data());
        splitter.Commit(n);
        // One read can complete several frames, so the splitter is drained before the next read.
        // The frame lies in the splitter's own buffer and must be unpacked before Prepare is
        // called again.
        while (auto frame = splitter.NextInPlace()) {
          ++frames;
          // The frame is counted before it is unpacked, so one that fails to unpack raises frames
          // but not decoded.
          if (auto packet = ProtocolData::convertInPlace(frame->data(), frame->size())) decoded += packet->instructs.size();
        }
      } else {
        splitter.Append(stream.data() + at, n);
        while (auto frame = splitter.Next()) {
          ++frames;
          if (auto packet = ProtocolData::convert(*frame)) decoded += packet->instructs.size();
        }
      }
    }
    EXPECT_EQ(decoded, c.packets);
    EXPECT_EQ(splitter.Invalid(), c.invalid);
    // Every whole frame must have been taken out with no bytes left over. BadGzip, the one valid
    // stream with no packets, is left out of this check.
    if (!c.invalid && c.packets > 0) {
      EXPECT_EQ(splitter.Buffered(), 0u);
    }
    if (c.errorLog) {
      EXPECT_TRUE(log.Has(LogLevel::Error, c.errorLog));
    }
    // The rejected streams are wrong from their first length field, so no frame may come out ahead
    // of the verdict.
    if (c.invalid) {
      EXPECT_EQ(frames, 0u);
    }
  }
}

// Nothing but the length field separates the two frames. They hold 2 and 1 instructions, hence the
// 3 in the table.
Bytes TwoFrames() {
  Bytes a = ServerFrame(Pushes());
  Bytes b = ServerFrame({Instruct("heart.back", "{}")});
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A reply far larger than one read, between two small ones.
Bytes LargeBetweenSmall() {
  Bytes out = ServerFrame({Instruct("heart.back", "{}")});
  std::string big;
  // The text grows to at least 614,400 bytes. The changing numbers keep gzip from shrinking it as
  // far as one repeated piece would. It need not be valid JSON, since the codec carries a message
  // as plain bytes. The three frames hold 1, 1 and 2 instructions, 4 together.
  for (int i = 0; big.size() < 600 * 1024; ++i) big += R"({"playerId":)" + std::to_string(1000000 + i * 7919) + ",";
  Bytes large = ServerFrame({Instruct("friend.list.back", big)});
  out.insert(out.end(), large.begin(), large.end());
  Bytes last = ServerFrame(Pushes());
  out.insert(out.end(), last.begin(), last.end());
  return out;
}

// The length is right but the payload lacks a gzip header. The splitter therefore accepts the
// frame and the failure shows only on unpacking, which leaves the stream valid.
Bytes BadGzipFrame() {
  Bytes junk(40, 0x5a);
  return Frame(Payload(ProtocolData::kKindGzip, junk), /*countsItself=*/true);
}

// A server length of 4 covers just the length field and leaves no byte for the kind, so it is
// rejected like 0 and the negative one. LengthZero comes in reads of 3 so that the bad field
// itself is split between two reads.
INSTANTIATE_TEST_SUITE_P(
    Reads, FrameStream,
    ::testing::Values(
        StreamCase{"WholeFrame", [] { return ServerFrame(Pushes()); }, 0, 2, false, nullptr},
        StreamCase{"OneByteChunks", [] { return ServerFrame(Pushes()); }, 1, 2, false, nullptr},
        StreamCase{"TenByteChunks", [] { return ServerFrame(Pushes()); }, 10, 2, false, nullptr},
        StreamCase{"TwoFramesInOneRead", TwoFrames, 0, 3, false, nullptr},
        StreamCase{"TwoFramesInSevenByteReads", TwoFrames, 7, 3, false, nullptr},
        StreamCase{"LargeFrameInSocketSizedReads", LargeBetweenSmall, 64 * 1024, 4, false, nullptr},
        StreamCase{"LargeFrameInOddReads", LargeBetweenSmall, 4099, 4, false, nullptr},
        StreamCase{"OversizeLength", [] { return LengthOnly(static_cast<std::int32_t>(kMaxFrameSize) + 1); }, 0, 0,
                   true, nullptr},
        StreamCase{"NegativeLength", [] { return LengthOnly(-20); }, 0, 0, true, nullptr},
        StreamCase{"LengthFour", [] { return LengthOnly(4); }, 0, 0, true, nullptr},
        StreamCase{"LengthZero", [] { return LengthOnly(0); }, 3, 0, true, nullptr},
        StreamCase{"BadGzip", BadGzipFrame, 0, 0, false, "gzip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadPacketLength, CountsByDirectionAndRejectsWithoutClamping) {
  Bytes header = LengthOnly(100);
  EXPECT_EQ(ReadPacketLength(header.data(), 3, FrameDirection::ServerToClient).status, PacketLength::Status::NeedMore);
  // Four bytes are enough for Ready: the status says that the length is known, not that the 100
  // bytes have arrived.
  auto s2c = ReadPacketLength(header.data(), 4, FrameDirection::ServerToClient);
  ASSERT_EQ(s2c.status, PacketLength::Status::Ready);
  EXPECT_EQ(s2c.frameSize, 100u);
  auto c2s = ReadPacketLength(header.data(), header.size(), FrameDirection::ClientToServer);
  ASSERT_EQ(c2s.status, PacketLength::Status::Ready);
  // A client length leaves out its own field, so 100 stands for 100 + 4 bytes on the wire.
  EXPECT_EQ(c2s.frameSize, 104u);

  // The limit itself is still accepted; one more is rejected and not cut down to the limit, which
  // would misplace the start of the next frame.
  Bytes max = LengthOnly(static_cast<std::int32_t>(kMaxFrameSize));
  EXPECT_EQ(ReadPacketLength(max.data(), 4, FrameDirection::ServerToClient).frameSize, kMaxFrameSize);
  Bytes over = LengthOnly(static_cast<std::int32_t>(kMaxFrameSize + 1));
  EXPECT_EQ(ReadPacketLength(over.data(), 4, FrameDirection::ClientToServer).status, PacketLength::Status::Invalid);
  // The smallest server frame: four bytes of length and one for the kind.
  Bytes five = LengthOnly(5);
  EXPECT_EQ(ReadPacketLength(five.data(), 4, FrameDirection::ServerToClient).status, PacketLength::Status::Ready);
}

TEST_F(FrameCodecTest, ServerFrameRoundTripsAndCountsItself) {
  const auto sent = Pushes();
  Bytes frame = ServerFrame(sent);
  EXPECT_EQ(frame[4], ProtocolData::kKindGzipMasked);
  // The 9 is the outer length (4), the kind byte (1) and the inner length (4), which counts only
  // the bytes after itself.
  EXPECT_EQ(ByteUtil::convertInt(frame, 0), ByteUtil::convertInt(frame, 5) + 9);
  EXPECT_EQ(static_cast<std::size_t>(ByteUtil::convertInt(frame, 0)), frame.size());
  // convert takes the payload from the kind byte on, so the four length bytes are skipped.
  auto packet = ProtocolData::convert(frame.data() + 4, frame.size() - 4);
  ASSERT_TRUE(packet);
  ExpectSameInstructions(packet->instructs, sent);

  // The same instructions packed by the app count the other way.
  ProtocolData p;
  for (const auto& i : sent) p.addInstructs(i);
  Bytes client = p.convert().value();
  EXPECT_EQ(static_cast<std::size_t>(ByteUtil::convertInt(client, 0)), client.size() - 4);
}

TEST_F(FrameCodecTest, UnpackClientFrameChecksItsLengthField) {
  ProtocolData p;
  p.addInstructs(Instruct("user.login", R"({"mail":"a@b.c"})"));
  Bytes frame = p.convert().value();
  LogCapture log;
  EXPECT_TRUE(UnpackClientFrame(frame));
  // With one byte gone, the length field says one more than what follows it.
  Bytes cut(frame.begin(), frame.end() - 1);
  EXPECT_FALSE(UnpackClientFrame(cut));
  // A server frame (length counts itself) is not a client frame.
  EXPECT_FALSE(UnpackClientFrame(ServerFrame({Instruct("heart.back", "{}")})));
  // One error for each refused frame; the accepted one must add none.
  EXPECT_EQ(log.Count(LogLevel::Error, "client frame length"), 2);
}

TEST_F(FrameCodecTest, InvalidStreamStaysInvalid) {
  FrameSplitter splitter(FrameDirection::ServerToClient);
  // A length of 2 cannot even cover its own field. Frames carry no other boundary mark, so after a
  // bad length there is no telling where the next one starts; the good frame is dropped and not
  // buffered.
  Bytes bad = LengthOnly(2);
  splitter.Append(bad.data(), bad.size());
  EXPECT_FALSE(splitter.Next());
  EXPECT_TRUE(splitter.Invalid());
  Bytes good = ServerFrame(Pushes());
  splitter.Append(good.data(), good.size());
  EXPECT_FALSE(splitter.Next());
  EXPECT_EQ(splitter.Buffered(), 0u);
}

}  // namespace

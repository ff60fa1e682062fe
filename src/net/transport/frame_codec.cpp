/*
 * Cuts a byte stream into frames and packs or checks whole frames for the server side.
 * FrameSplitter keeps its unread bytes between mStart and mEnd of one buffer: they enter through
 * Append, or through Prepare followed by Commit, and leave through NextInPlace, which Next copies
 * from. A bad length field ends the stream for good.
 */
#include "net/transport/frame_codec.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "net/transport/byte_util.h"

namespace TBNetCore {

PacketLength ReadPacketLength(const std::uint8_t* bytes, std::size_t n, FrameDirection direction) {
  if (n < kFrameLengthFieldSize) return PacketLength::NeedMore();
  const std::int32_t field = ByteUtil::convertInt(bytes, 0);
  // The field is signed, so a negative one already fails this first test; the cast below only sees
  // positive values.
  if (field <= static_cast<std::int32_t>(kFrameLengthFieldSize) ||
      static_cast<std::size_t>(field) > kMaxFrameSize) {
    return PacketLength::Invalid();
  }
  const auto len = static_cast<std::size_t>(field);
  // A field of 20 stands for 24 stream bytes from the client, but for 20 from the server, whose
  // count includes the field.
  return PacketLength::Ready(direction == FrameDirection::ClientToServer ? len + kFrameLengthFieldSize : len);
}

namespace {

// What a connection's buffer keeps between frames; a larger one, left by a big frame, is
// given back once it has been read out.
constexpr std::size_t kKeptCapacity = 256u * 1024u;

}  // namespace

void FrameSplitter::MakeRoom(std::size_t more) {
  const std::size_t kept = mEnd - mStart;
  if (kept == 0) {
    mStart = mEnd = 0;
    // An oversized buffer goes only while it holds nothing unread and the request fits the kept
    // size, so one big frame does not pin its memory.
    if (mCapacity > kKeptCapacity && more <= kKeptCapacity) {
      mBuffer.reset();
      mCapacity = 0;
    }
  }
  if (kept + more > mCapacity) {
    // At least double, so a frame that arrives in many small reads is not copied each time.
    const std::size_t capacity = std::max({kept + more, mCapacity * 2, std::size_t{4096}});
    auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (kept > 0) std::memcpy(bigger.get(), mBuffer.get() + mStart, kept);
    mBuffer = std::move(bigger);
    mCapacity = capacity;
    mStart = 0;
    mEnd = kept;
  } else if (mStart > 0 && mEnd + more > mCapacity) {
    // The rest of a partial frame moves to the front once; the frames before it are gone.
    std::memmove(mBuffer.get(), mBuffer.get() + mStart, kept);
    mStart = 0;
    mEnd = kept;
  }
}

std::span<std::uint8_t> FrameSplitter::Prepare(std::size_t minBytes) {
  if (mInvalid) return {};
  std::size_t want = minBytes;
  const PacketLength length = ReadPacketLength(Pending(), Buffered(), mDirection);
  if (length.status == PacketLength::Status::Ready && length.frameSize > Buffered()) {
    // With a 1000-byte frame announced and 100 bytes buffered, a request for 256 is raised to 900.
    want = std::max(want, length.frameSize - Buffered());
  }
  MakeRoom(want);
  return {mBuffer.get() + mEnd, mCapacity - mEnd};
}

// The clamp keeps mEnd inside the buffer even if n exceeds the room Prepare returned.
void FrameSplitter::Commit(std::size_t n) { mEnd = std::min(mEnd + n, mCapacity); }

void FrameSplitter::Append(const std::uint8_t* bytes, std::size_t n) {
  if (mInvalid || n == 0) return;
  MakeRoom(n);
  std::memcpy(mBuffer.get() + mEnd, bytes, n);
  mEnd += n;
}

std::optional<std::span<std::uint8_t>> FrameSplitter::NextInPlace() {
  if (mInvalid) return std::nullopt;
  const std::size_t available = Buffered();
  const PacketLength length = ReadPacketLength(Pending(), available, mDirection);
  if (length.status == PacketLength::Status::Invalid) {
    // Frame boundaries cannot be found again after a bad length, so the buffer is dropped and
    // later input ignored.
    mInvalid = true;
    mBuffer.reset();
    mCapacity = mStart = mEnd = 0;
    return std::nullopt;
  }
  if (length.status == PacketLength::Status::NeedMore || available < length.frameSize) return std::nullopt;
  std::span<std::uint8_t> frame(mBuffer.get() + mStart + kFrameLengthFieldSize,
                                length.frameSize - kFrameLengthFieldSize);
  // Only the index moves; the bytes stay in place, which keeps the returned view valid until the
  // buffer is next rearranged or replaced.
  mStart += length.frameSize;
  return frame;
}

std::optional<std::vector<std::uint8_t>> FrameSplitter::Next() {
  auto frame = NextInPlace();
  if (!frame) return std::nullopt;
  return std::vector<std::uint8_t>(frame->begin(), frame->end());
}

std::optional<std::vector<std::uint8_t>> PackServerFrame(const ProtocolData& packet) {
  // The caller's packet is const, so the length and the instruction count are set on a copy.
  ProtocolData copy = packet;
  copy.length = 0;
  copy.instructCount = static_cast<std::uint8_t>(copy.instructs.size());
  return copy.convertWithLengthBase(9);
}

std::optional<std::vector<std::uint8_t>> PackServerFrame(const std::vector<InstructData>& instructions) {
  ProtocolData packet;
  for (const auto& instruct : instructions) packet.addInstructs(instruct);
  return packet.convertWithLengthBase(9);
}

std::optional<ProtocolData> UnpackClientFrame(const std::uint8_t* frame, std::size_t n) {
  const PacketLength length = ReadPacketLength(frame, n, FrameDirection::ClientToServer);
  // Exactly one frame must fill the bytes: a field of 20 needs n to be 24, and both a cut-off
  // frame and trailing bytes are refused.
  if (length.status != PacketLength::Status::Ready || length.frameSize != n) {
    Log::e("client frame length field does not match its " + std::to_string(n) + " bytes");
    return std::nullopt;
  }
  return ProtocolData::convert(frame + kFrameLengthFieldSize, n - kFrameLengthFieldSize);
}

std::optional<ProtocolData> UnpackClientFrame(const std::vector<std::uint8_t>& frame) {
  return UnpackClientFrame(frame.data(), frame.size());
}

}  // namespace TBNetCore

#include "net/transport/frame_codec.h"

#include "base/log.h"
#include "net/transport/byte_util.h"

namespace TBNetCore {

PacketLength ReadPacketLength(const std::uint8_t* bytes, std::size_t n, FrameDirection direction) {
  if (n < kFrameLengthFieldSize) return PacketLength::NeedMore();
  const std::int32_t field = ByteUtil::convertInt(bytes, 0);
  if (field <= static_cast<std::int32_t>(kFrameLengthFieldSize) ||
      static_cast<std::size_t>(field) > kMaxFrameSize) {
    return PacketLength::Invalid();
  }
  const auto len = static_cast<std::size_t>(field);
  return PacketLength::Ready(direction == FrameDirection::ClientToServer ? len + kFrameLengthFieldSize : len);
}

void FrameSplitter::Append(const std::uint8_t* bytes, std::size_t n) {
  if (mInvalid || n == 0) return;
  // Drop consumed bytes before growing, so a long-lived connection's buffer stays small.
  if (mStart > 0 && mStart >= mBuffer.size() / 2) {
    mBuffer.erase(mBuffer.begin(), mBuffer.begin() + static_cast<std::ptrdiff_t>(mStart));
    mStart = 0;
  }
  mBuffer.insert(mBuffer.end(), bytes, bytes + n);
}

std::optional<std::vector<std::uint8_t>> FrameSplitter::Next() {
  if (mInvalid) return std::nullopt;
  const std::size_t available = mBuffer.size() - mStart;
  const PacketLength length = ReadPacketLength(mBuffer.data() + mStart, available, mDirection);
  if (length.status == PacketLength::Status::Invalid) {
    mInvalid = true;
    mBuffer.clear();
    mStart = 0;
    return std::nullopt;
  }
  if (length.status == PacketLength::Status::NeedMore || available < length.frameSize) return std::nullopt;
  const auto first = mBuffer.begin() + static_cast<std::ptrdiff_t>(mStart);
  std::vector<std::uint8_t> frame(first + kFrameLengthFieldSize, first + static_cast<std::ptrdiff_t>(length.frameSize));
  mStart += length.frameSize;
  if (mStart == mBuffer.size()) {
    mBuffer.clear();
    mStart = 0;
  }
  return frame;
}

std::optional<std::vector<std::uint8_t>> PackServerFrame(const ProtocolData& packet) {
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

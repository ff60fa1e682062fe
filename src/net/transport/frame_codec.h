#pragma once
// The frame layer both ends of the socket share: reading a frame's length from the first
// bytes of a stream, splitting a byte stream into frames, and packing and unpacking frames
// on the server side. The app reads with these and packs with ProtocolData::convert(); the
// devserver and the test peer use the server-side helpers.
//
// The two directions count the length field differently, and both counts are fixed by the
// server: client to server it counts the bytes after it (c + 5), server to client it counts
// itself too (c + 9).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "net/transport/protocol_data.h"

namespace TBNetCore {

enum class FrameDirection { ClientToServer, ServerToClient };

// The largest length field accepted. A larger one is a broken or hostile peer: the stream
// is rejected, never trimmed to fit.
inline constexpr std::size_t kMaxFrameSize = 16u * 1024u * 1024u;
inline constexpr std::size_t kFrameLengthFieldSize = 4;

struct PacketLength {
  enum class Status { NeedMore, Invalid, Ready };
  Status status = Status::NeedMore;
  std::size_t frameSize = 0;  // the whole frame, length field included, when Ready

  static PacketLength NeedMore() { return {Status::NeedMore, 0}; }
  static PacketLength Invalid() { return {Status::Invalid, 0}; }
  static PacketLength Ready(std::size_t size) { return {Status::Ready, size}; }
};

// Reads the length field at the start of bytes. NeedMore while fewer than 4 bytes are there;
// Invalid for a length of 4 or less or above kMaxFrameSize; else the whole frame's size.
PacketLength ReadPacketLength(const std::uint8_t* bytes, std::size_t n, FrameDirection direction);

// Collects stream bytes and hands out complete frames, each without its length field
// (ready for ProtocolData::convert). Once the stream turns invalid it stays invalid.
class FrameSplitter {
 public:
  explicit FrameSplitter(FrameDirection direction) : mDirection(direction) {}

  void Append(const std::uint8_t* bytes, std::size_t n);
  // The next complete frame without its length field, or nothing (need more, or invalid).
  std::optional<std::vector<std::uint8_t>> Next();
  bool Invalid() const { return mInvalid; }
  std::size_t Buffered() const { return mBuffer.size() - mStart; }

 private:
  FrameDirection mDirection;
  std::vector<std::uint8_t> mBuffer;
  std::size_t mStart = 0;
  bool mInvalid = false;
};

// A server-to-client frame (kind 2: gzip then mask, length field c + 9) of the packet's
// instructions, or nothing (with the same logs as the client side).
std::optional<std::vector<std::uint8_t>> PackServerFrame(const ProtocolData& packet);
std::optional<std::vector<std::uint8_t>> PackServerFrame(const std::vector<InstructData>& instructions);

// The packet of a whole client-to-server frame, length field included; nothing when the
// length field does not match the bytes or the body does not decode.
std::optional<ProtocolData> UnpackClientFrame(const std::uint8_t* frame, std::size_t n);
std::optional<ProtocolData> UnpackClientFrame(const std::vector<std::uint8_t>& frame);

}  // namespace TBNetCore

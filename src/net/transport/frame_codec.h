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
#include <memory>
#include <optional>
#include <span>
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
// (ready for ProtocolData::convert). Once the stream turns invalid it stays invalid. The
// socket reader receives straight into the buffer (Prepare, Commit) and unpacks frames where
// they lie (NextInPlace), so a frame is never copied on its way to the decoder.
class FrameSplitter {
 public:
  explicit FrameSplitter(FrameDirection direction) : mDirection(direction) {}

  void Append(const std::uint8_t* bytes, std::size_t n);
  // Writable room of at least minBytes at the end of the buffered bytes, and room for the
  // rest of the frame being read when its length is known, so one read can take it whole.
  // Commit(n) adds the first n bytes written there. Invalidates views from NextInPlace.
  std::span<std::uint8_t> Prepare(std::size_t minBytes);
  void Commit(std::size_t n);

  // The next complete frame without its length field, or nothing (need more, or invalid).
  std::optional<std::vector<std::uint8_t>> Next();
  // The same frame where it lies in the buffer, writable so it can be unmasked in place;
  // valid until the next Append, Prepare or Next call.
  std::optional<std::span<std::uint8_t>> NextInPlace();

  bool Invalid() const { return mInvalid; }
  std::size_t Buffered() const { return mEnd - mStart; }

 private:
  // Moves what is left of a partial frame to the front and makes room for `more` bytes.
  void MakeRoom(std::size_t more);
  const std::uint8_t* Pending() const { return mBuffer ? mBuffer.get() + mStart : nullptr; }

  FrameDirection mDirection;
  std::unique_ptr<std::uint8_t[]> mBuffer;
  std::size_t mCapacity = 0;
  std::size_t mStart = 0;  // first byte not handed out yet
  std::size_t mEnd = 0;    // one past the last buffered byte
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

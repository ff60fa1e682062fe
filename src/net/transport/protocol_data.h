#pragma once
// One socket packet: an instruction block, gzip-compressed and masked on the way out, and
// the decoder of received packets. Neither direction throws; failures are logged and
// answered with nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "net/transport/instruct_data.h"

namespace TBNetCore {

class ProtocolData {
 public:
  // The app always sends compressed, masked bodies; the reader accepts all three kinds.
  static constexpr bool GZIP = true;
  static constexpr bool ENCRYPT = true;

  static constexpr std::uint8_t kKindPlain = 0;
  static constexpr std::uint8_t kKindGzip = 1;
  static constexpr std::uint8_t kKindGzipMasked = 2;
  static constexpr std::size_t kHeaderSize = 5;  // block length and instruction count
  static constexpr std::size_t kMaxInstructions = 255;

  std::int32_t length = 0;
  std::uint8_t instructCount = 0;
  // Raw instructions for tranData(); a decoded packet reads its instructions straight into
  // instructs and leaves this empty.
  std::vector<std::vector<std::uint8_t>> datas;
  std::vector<InstructData> instructs;

  void addInstructs(InstructData instructData);

  // Appends the block (length, count, instructions) and sets length. False when an
  // instruction cannot be written or there are more than 255 of them.
  bool write(std::vector<std::uint8_t>& stream);

  // The client-to-server frame (length field c + 5), or nothing.
  std::optional<std::vector<std::uint8_t>> convert();

  // Packs the frame with lengthBase added to the body length in the length field: 5 for
  // frames to the server, 9 for frames from it.
  std::optional<std::vector<std::uint8_t>> convertWithLengthBase(std::int32_t lengthBase);

  // The packet of a received frame given without its 4-byte length field, or nothing.
  static std::optional<ProtocolData> convert(const std::uint8_t* data, std::size_t size);
  static std::optional<ProtocolData> convert(const std::vector<std::uint8_t>& data) {
    return convert(data.data(), data.size());
  }

  // The same for a frame the caller is done with: a masked body is unmasked where it lies
  // rather than in a copy, so the bytes are changed.
  static std::optional<ProtocolData> convertInPlace(std::uint8_t* data, std::size_t size);

  // The packet of an instruction block already inflated and unmasked (length, count,
  // instructions), or nothing.
  static std::optional<ProtocolData> FromBlock(const std::uint8_t* block, std::size_t size);

  // Takes the instruction count from the block header; returns the header size.
  int readHeader(const std::uint8_t* data, std::size_t size);
  // Turns every entry of datas into an instruction.
  bool tranData();

 private:
  // writable: the same bytes as data when they may be changed, else null.
  static std::optional<ProtocolData> Decode(const std::uint8_t* data, std::size_t size, std::uint8_t* writable);
};

}  // namespace TBNetCore

/*
 * Packs instructions into a binary frame for sending and unpacks received ones. Both directions
 * share an inner block: a four-byte total length, a one-byte count, then the instructions. Sending
 * writes the block, optionally gzips and masks it, and puts a length field, a kind byte and the
 * body length in front. Decoding starts at the kind byte, undoes masking and gzip as that byte
 * says, and checks the lengths in the block before it fills any instruction.
 */
#include "net/transport/protocol_data.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/log.h"
#include "net/transport/byte_util.h"

namespace TBNetCore {

void ProtocolData::addInstructs(InstructData instructData) {
  instructs.push_back(std::move(instructData));
  instructCount = static_cast<std::uint8_t>(instructs.size());
}

bool ProtocolData::write(std::vector<std::uint8_t>& stream) {
  // The count travels in one byte; a 256th instruction would make the server read none.
  if (instructs.size() > kMaxInstructions) return false;
  const std::size_t start = stream.size();
  // Holds the place of the total, which is known only after the instructions are written and is
  // then copied over these four bytes at start.
  ByteUtil::appendInt(stream, length);
  stream.push_back(instructCount);
  for (const auto& instruct : instructs) {
    // A failure leaves the bytes appended so far in the stream, so the caller must discard it, as
    // convertWithLengthBase does.
    if (!instruct.write(stream)) return false;
  }
  const std::size_t size = stream.size() - start;
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  length = static_cast<std::int32_t>(size);
  auto b = ByteUtil::convertByte(length);
  std::copy(b.begin(), b.end(), stream.begin() + static_cast<std::ptrdiff_t>(start));
  return true;
}

// The 5 stands for the kind byte and the four-byte body length, which follow the length field and
// are counted in it.
std::optional<std::vector<std::uint8_t>> ProtocolData::convert() { return convertWithLengthBase(5); }

std::optional<std::vector<std::uint8_t>> ProtocolData::convertWithLengthBase(std::int32_t lengthBase) {
  std::vector<std::uint8_t> block;
  if (!write(block)) {
    Log::e("转化数据出错");
    return std::nullopt;
  }
  // A block without instructions is only 5 bytes long, so it is already refused here.
  if (static_cast<std::size_t>(length) != block.size() || length <= 10) {
    Log::e("发送数据长度不匹配,计算大小:" + std::to_string(length) + ",实际大小:" + std::to_string(block.size()) + ",");
    return std::nullopt;
  }
  if (instructCount == 0) return std::nullopt;

  constexpr std::size_t kFrameHeader = 9;  // length field, kind, body length
  // The header bytes are reserved first and filled last, because the body size is not known until
  // it has been compressed.
  std::vector<std::uint8_t> frame(kFrameHeader);
  std::uint8_t kind = kKindPlain;
  if (GZIP) {
    if (!ByteUtil::zipAppend(block.data(), block.size(), frame)) {
      Log::e("转化数据出错");
      return std::nullopt;
    }
    kind = kKindGzip;
    // Masking applies to gzipped bodies only: with GZIP off, ENCRYPT has no effect and the kind
    // stays plain.
    if (ENCRYPT) {
      // The body length is also the routine's last argument. Decode passes the length it reads
      // from the frame, so the two must stay equal.
      ByteUtil::encrypt(frame.data() + kFrameHeader, frame.size() - kFrameHeader,
                        static_cast<std::int32_t>(frame.size() - kFrameHeader));
      kind = kKindGzipMasked;
    }
  } else {
    frame.insert(frame.end(), block.begin(), block.end());
  }
  const std::size_t c = frame.size() - kFrameHeader;
  if (c > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - lengthBase)) {
    Log::e("转化数据出错");
    return std::nullopt;
  }
  // A 100-byte body with base 5 gives a length field of 105, a body length of 100 and a frame of
  // 109 bytes.
  auto lengthField = ByteUtil::convertByte(static_cast<std::int32_t>(c) + lengthBase);
  auto bodyLength = ByteUtil::convertByte(static_cast<std::int32_t>(c));
  std::copy(lengthField.begin(), lengthField.end(), frame.begin());
  frame[4] = kind;
  std::copy(bodyLength.begin(), bodyLength.end(), frame.begin() + 5);
  return frame;
}

int ProtocolData::readHeader(const std::uint8_t* data, std::size_t size) {
  instructCount = size > 4 ? data[4] : 0;
  datas.clear();
  return static_cast<int>(kHeaderSize);
}

bool ProtocolData::tranData() {
  // Built aside and swapped in whole, one instruction per entry of datas in the same order;
  // instructCount is not touched.
  std::vector<InstructData> result;
  result.reserve(datas.size());
  for (const auto& bytes : datas) {
    InstructData instruct;
    instruct.fill(bytes.data(), bytes.size());
    result.push_back(std::move(instruct));
  }
  instructs = std::move(result);
  return true;
}

std::optional<ProtocolData> ProtocolData::convert(const std::uint8_t* data, std::size_t size) {
  return Decode(data, size, nullptr);
}

// A masked body is unmasked inside the caller's buffer, which saves a copy but changes the buffer
// even when decoding fails later.
std::optional<ProtocolData> ProtocolData::convertInPlace(std::uint8_t* data, std::size_t size) {
  return Decode(data, size, data);
}

std::optional<ProtocolData> ProtocolData::Decode(const std::uint8_t* data, std::size_t size, std::uint8_t* writable) {
  // Every length read below is checked against the bytes actually present: frames come from
  // the network and may be cut short, damaged or hostile.
  if (size < 5) {
    Log::e("packet too short: " + std::to_string(size) + " bytes");
    return std::nullopt;
  }
  const std::uint8_t kind = data[0];
  const std::int32_t c = ByteUtil::convertInt(data, 1);
  // Bytes beyond the stated body length are ignored, but a body shorter than stated is refused
  // below.
  if (c <= 0) return std::nullopt;
  if (static_cast<std::size_t>(c) > size - 5) {
    Log::e("packet body length " + std::to_string(c) + " exceeds the " + std::to_string(size - 5) +
           " bytes received");
    return std::nullopt;
  }

  const std::uint8_t* body = data + 5;
  std::size_t bodySize = static_cast<std::size_t>(c);
  if (kind == kKindGzip || kind == kKindGzipMasked) {
    std::vector<std::uint8_t> copy;
    if (kind == kKindGzipMasked) {
      std::uint8_t* masked = writable ? writable + 5 : nullptr;
      if (!masked) {
        copy.assign(body, body + bodySize);
        masked = copy.data();
      }
      ByteUtil::encrypt(masked, bodySize, c);
      body = masked;
    }
    std::string error;
    const auto inflated = ByteUtil::unzipToScratch(body, bodySize, &error);
    if (!inflated) {
      Log::e(error);
      return std::nullopt;
    }
    // body is still read after inflated goes out of scope, so the bytes must be owned elsewhere.
    body = inflated->data();
    bodySize = inflated->size();
  }

  return FromBlock(body, bodySize);
}

std::optional<ProtocolData> ProtocolData::FromBlock(const std::uint8_t* body, std::size_t bodySize) {
  if (bodySize < kHeaderSize) {
    Log::e("instruction block too short: " + std::to_string(bodySize) + " bytes");
    return std::nullopt;
  }
  ProtocolData packet;
  const std::int32_t total = ByteUtil::convertInt(body, 0);
  packet.length = total;
  const std::size_t first = static_cast<std::size_t>(packet.readHeader(body, bodySize));
  // The lengths are checked first, so a block whose total does not add up is refused before
  // any of its instructions is read (and its digest checked).
  std::size_t offset = first;
  std::int64_t sum = static_cast<std::int64_t>(kHeaderSize);
  for (int i = 0; i < packet.instructCount; ++i) {
    // The subtraction cannot wrap: offset starts at the header size, checked above, and grows only
    // by lengths that fit the remainder.
    if (bodySize - offset < 4) {
      Log::e("instruction " + std::to_string(i) + " starts past the end of the block");
      return std::nullopt;
    }
    const std::int32_t len = ByteUtil::convertInt(body, offset);
    // An instruction's length counts its own four bytes, so anything below 4 is invalid, and a
    // zero or negative one would not move offset forward.
    if (len < 4 || static_cast<std::size_t>(len) > bodySize - offset) {
      Log::e("instruction " + std::to_string(i) + " length " + std::to_string(len) + " does not fit the " +
             std::to_string(bodySize - offset) + " bytes left");
      return std::nullopt;
    }
    offset += static_cast<std::size_t>(len);
    sum += len;
  }
  // Instructions of 20 and 30 bytes need a total of 55, the 5 header bytes included.
  if (total != sum) {
    Log::e("Data not error. len:" + std::to_string(total) + " != " + std::to_string(sum));
    return std::nullopt;
  }
  // Read where they lie: the message is copied once, into the instruction that keeps it.
  packet.instructs.reserve(packet.instructCount);
  offset = first;
  for (int i = 0; i < packet.instructCount; ++i) {
    const auto len = static_cast<std::size_t>(ByteUtil::convertInt(body, offset));
    // The first pass has proved len to be at least 4 and within the block, so len - 4 cannot wrap;
    // a length of exactly 4 passes zero bytes to fill.
    packet.instructs.emplace_back().fill(body + offset + 4, len - 4);
    offset += len;
  }
  return packet;
}

}  // namespace TBNetCore

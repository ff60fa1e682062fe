#include "devserver/wire.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "net/transport/byte_util.h"
#include "net/transport/protocol_data.h"

namespace torv::devserver {

TBNetCore::InstructData MakeInstruction(const std::string& action, const std::string& message,
                                        const std::string& token) {
  TBNetCore::InstructData instruction;
  instruction.action = action;
  instruction.version = 1;
  instruction.token = token;
  instruction.message = message;
  instruction.genKey();
  return instruction;
}

namespace {

// Replies are small JSON texts, most under a few kilobytes. The fastest level packs them
// nearly as tight as the default one at a fraction of the work (deflate was the largest
// single cost of a reply). A small window and hash table are plenty for texts this size and
// keep the stream's state small: every reply resets it and runs through it, and a busy server
// finds little of a large state in its caches. Any level, window and table inflate the same
// on the app's side (its inflater takes the largest window).
constexpr int kReplyGzipLevel = 1;
constexpr int kReplyWindowBits = 12;
constexpr int kReplyGzipMemLevel = 4;
// Below this many bytes a block is stored rather than compressed: building the Huffman trees
// and searching for matches cost more than the bytes they save on a heartbeat's reply, a
// card or a short list; to a development server's apps, on loopback or the local network,
// a few hundred bytes more cost less than that work.
constexpr std::size_t kStoredBelow = 384;

class FrameDeflater {
 public:
  explicit FrameDeflater(int level) {
    mReady = deflateInit2(&mStream, level, Z_DEFLATED, kReplyWindowBits + 16, kReplyGzipMemLevel, Z_DEFAULT_STRATEGY) ==
             Z_OK;
  }
  ~FrameDeflater() {
    if (mReady) deflateEnd(&mStream);
  }
  FrameDeflater(const FrameDeflater&) = delete;
  FrameDeflater& operator=(const FrameDeflater&) = delete;

  // Appends the gzip of the bytes to out; false (out as it was) on failure.
  bool Append(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    if (!mReady || size > std::numeric_limits<uInt>::max() || deflateReset(&mStream) != Z_OK) return false;
    const std::size_t start = out.size();
    // deflateBound does not count the gzip header and trailer; 18 more bytes cover them.
    out.resize(start + deflateBound(&mStream, static_cast<uLong>(size)) + 18);
    mStream.next_in = const_cast<Bytef*>(data);
    mStream.avail_in = static_cast<uInt>(size);
    mStream.next_out = out.data() + start;
    mStream.avail_out = static_cast<uInt>(out.size() - start);
    const int rc = deflate(&mStream, Z_FINISH);
    if (rc != Z_STREAM_END) {
      out.resize(start);
      return false;
    }
    out.resize(start + mStream.total_out);
    return true;
  }

 private:
  z_stream mStream{};
  bool mReady = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> ServerFrame(const std::string& action, const nlohmann::ordered_json& message) {
  return ServerFrame(action, message.dump());
}

std::optional<std::vector<std::uint8_t>> ServerFrame(const std::string& action, std::string message) {
  // The same frame as the codec's server packing (length field = body + 9, kind, body
  // length, masked gzip of the instruction block), with the thread's gzip stream.
  TBNetCore::InstructData instruction;
  instruction.action = action;
  instruction.version = 1;
  instruction.message = std::move(message);
  instruction.genKey();
  TBNetCore::ProtocolData packet;
  packet.addInstructs(std::move(instruction));
  std::vector<std::uint8_t> block;
  if (!packet.write(block)) return std::nullopt;
  constexpr std::size_t kHeader = 9;
  std::vector<std::uint8_t> frame(kHeader);
  thread_local FrameDeflater packing(kReplyGzipLevel);
  thread_local FrameDeflater storing(0);
  FrameDeflater& deflater = block.size() < kStoredBelow ? storing : packing;
  if (!deflater.Append(block.data(), block.size(), frame)) {
    return TBNetCore::PackServerFrame(std::vector<TBNetCore::InstructData>{packet.instructs.front()});
  }
  const std::size_t c = frame.size() - kHeader;
  if (c > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 9)) return std::nullopt;
  TBNetCore::ByteUtil::encrypt(frame.data() + kHeader, c, static_cast<std::int32_t>(c));
  const auto lengthField = TBNetCore::ByteUtil::convertByte(static_cast<std::int32_t>(c) + 9);
  const auto bodyLength = TBNetCore::ByteUtil::convertByte(static_cast<std::int32_t>(c));
  std::copy(lengthField.begin(), lengthField.end(), frame.begin());
  frame[4] = TBNetCore::ProtocolData::kKindGzipMasked;
  std::copy(bodyLength.begin(), bodyLength.end(), frame.begin() + 5);
  return frame;
}

std::optional<std::vector<std::uint8_t>> ClientFrame(const std::string& action, const std::string& message,
                                                     const std::string& token) {
  TBNetCore::ProtocolData packet;
  packet.addInstructs(MakeInstruction(action, message, token));
  return packet.convert();
}

std::optional<TBNetCore::ProtocolData> DecodeClientBody(std::uint8_t* body, std::size_t size, std::size_t maxBlockBytes) {
  using TBNetCore::ProtocolData;
  if (size < 5) return std::nullopt;
  const std::uint8_t kind = body[0];
  const std::int32_t c = TBNetCore::ByteUtil::convertInt(body, 1);
  if (c <= 0 || static_cast<std::size_t>(c) > size - 5) return std::nullopt;
  std::uint8_t* packed = body + 5;
  if (kind != ProtocolData::kKindGzip && kind != ProtocolData::kKindGzipMasked) {
    if (static_cast<std::size_t>(c) > maxBlockBytes) return std::nullopt;
    return ProtocolData::FromBlock(packed, static_cast<std::size_t>(c));
  }
  // Unmasked where it lies and inflated into the thread's buffer, against the caller's bound
  // instead of the codec's general one: a request is read without a copy of its own.
  if (kind == ProtocolData::kKindGzipMasked) TBNetCore::ByteUtil::encrypt(packed, static_cast<std::size_t>(c), c);
  auto block = TBNetCore::ByteUtil::unzipToScratch(packed, static_cast<std::size_t>(c), nullptr, maxBlockBytes);
  if (!block) return std::nullopt;
  return ProtocolData::FromBlock(block->data(), block->size());
}

nlohmann::ordered_json OkMessage(nlohmann::ordered_json data) {
  return nlohmann::ordered_json{{"ret", 1}, {"data", std::move(data)}};
}

nlohmann::ordered_json RejectionMessage(const std::string& action, const std::string& text) {
  return OkMessage(nlohmann::ordered_json{{"code", action}, {"msg", text}, {"action", action}});
}

std::string EnvelopeMessage(const std::string& name, std::int64_t playerId, const nlohmann::ordered_json& data) {
  nlohmann::ordered_json envelope;
  envelope["name"] = name;
  envelope["id"] = playerId;
  envelope["data"] = data.is_null() ? std::string() : data.dump();
  return envelope.dump();
}

std::vector<TBNetCore::InstructData> ServerStreamReader::Take(bool* broken) {
  std::vector<TBNetCore::InstructData> out;
  while (auto frame = mSplitter.NextInPlace()) {
    auto packet = TBNetCore::ProtocolData::convertInPlace(frame->data(), frame->size());
    if (!packet) {
      if (broken) *broken = true;
      return out;
    }
    for (auto& instruction : packet->instructs) out.push_back(std::move(instruction));
  }
  if (broken && mSplitter.Invalid()) *broken = true;
  return out;
}

}  // namespace torv::devserver

#include "devserver/wire.h"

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

std::optional<std::vector<std::uint8_t>> ServerFrame(const std::string& action, const nlohmann::ordered_json& message) {
  return TBNetCore::PackServerFrame(std::vector<TBNetCore::InstructData>{MakeInstruction(action, message.dump())});
}

std::optional<std::vector<std::uint8_t>> ClientFrame(const std::string& action, const std::string& message,
                                                     const std::string& token) {
  TBNetCore::ProtocolData packet;
  packet.addInstructs(MakeInstruction(action, message, token));
  return packet.convert();
}

std::optional<TBNetCore::ProtocolData> DecodeClientBody(const std::vector<std::uint8_t>& body,
                                                        std::size_t maxBlockBytes) {
  using TBNetCore::ProtocolData;
  if (body.size() < 5) return std::nullopt;
  const std::uint8_t kind = body[0];
  const std::int32_t c = TBNetCore::ByteUtil::convertInt(body.data(), 1);
  if (c <= 0 || static_cast<std::size_t>(c) > body.size() - 5) return std::nullopt;
  if (kind != ProtocolData::kKindGzip && kind != ProtocolData::kKindGzipMasked) {
    if (static_cast<std::size_t>(c) > maxBlockBytes) return std::nullopt;
    return ProtocolData::convert(body);
  }
  // Inflated here, against the caller's bound, instead of against the codec's general one.
  std::vector<std::uint8_t> packed(body.begin() + 5, body.begin() + 5 + c);
  if (kind == ProtocolData::kKindGzipMasked) TBNetCore::ByteUtil::encrypt(packed.data(), packed.size(), c);
  auto block = TBNetCore::ByteUtil::unzip(packed.data(), packed.size(), nullptr, maxBlockBytes);
  if (!block) return std::nullopt;
  std::vector<std::uint8_t> plain;
  plain.reserve(block->size() + 5);
  plain.push_back(ProtocolData::kKindPlain);
  TBNetCore::ByteUtil::appendInt(plain, static_cast<std::int32_t>(block->size()));
  plain.insert(plain.end(), block->begin(), block->end());
  return ProtocolData::convert(plain);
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
  while (auto frame = mSplitter.Next()) {
    auto packet = TBNetCore::ProtocolData::convert(*frame);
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

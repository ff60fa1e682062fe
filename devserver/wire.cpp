#include "devserver/wire.h"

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

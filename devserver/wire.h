#pragma once
// Instructions as the devserver writes them and as a simulated app writes them: both ends
// use the app's own packet codec, so the devserver, its tests and the load tool speak
// byte for byte what the app speaks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/transport/frame_codec.h"
#include "net/transport/instruct_data.h"
#include "net/transport/protocol_data.h"

namespace torv::devserver {

// One signed instruction (digest over the message and the installed salt).
TBNetCore::InstructData MakeInstruction(const std::string& action, const std::string& message,
                                        const std::string& token = "");

// A server-to-client frame holding the one instruction.
std::optional<std::vector<std::uint8_t>> ServerFrame(const std::string& action, const nlohmann::ordered_json& message);
// The same with the message already as JSON text.
std::optional<std::vector<std::uint8_t>> ServerFrame(const std::string& action, std::string message);
// A client-to-server frame, as the app's send thread makes it.
std::optional<std::vector<std::uint8_t>> ClientFrame(const std::string& action, const std::string& message,
                                                     const std::string& token);

// The packet of a received client frame (given without its length field) whose instruction
// block may inflate to at most maxBlockBytes; nothing for a larger, damaged or bad frame.
// A masked body is unmasked where it lies, so the bytes are changed.
std::optional<TBNetCore::ProtocolData> DecodeClientBody(std::uint8_t* body, std::size_t size, std::size_t maxBlockBytes);
inline std::optional<TBNetCore::ProtocolData> DecodeClientBody(std::vector<std::uint8_t>& body, std::size_t maxBlockBytes) {
  return DecodeClientBody(body.data(), body.size(), maxBlockBytes);
}

// The message of a reply or push: {"ret": 1, "data": ...}.
nlohmann::ordered_json OkMessage(nlohmann::ordered_json data = nlohmann::ordered_json::object());
// The message of a refusal ("notify"): the refused action as code and action, and the text.
nlohmann::ordered_json RejectionMessage(const std::string& action, const std::string& text);

// The app's request envelope: {"name", "id", "data": the parameters as JSON text}.
std::string EnvelopeMessage(const std::string& name, std::int64_t playerId, const nlohmann::ordered_json& data);

// Splits a server-to-client byte stream into instructions.
class ServerStreamReader {
 public:
  ServerStreamReader() : mSplitter(TBNetCore::FrameDirection::ServerToClient) {}
  void Append(const std::uint8_t* bytes, std::size_t n) { mSplitter.Append(bytes, n); }
  // The instructions of every complete frame so far; *broken is set for a bad stream.
  std::vector<TBNetCore::InstructData> Take(bool* broken = nullptr);

 private:
  TBNetCore::FrameSplitter mSplitter;
};

}  // namespace torv::devserver

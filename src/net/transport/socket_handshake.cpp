/*
 * Turns a received handshake message into either a value or a text saying why there is none. Both
 * readers parse with ParseReceivedMessage, catch what it throws and report it as the problem, then
 * use the same text conversion for the field they need.
 */
#include "net/transport/socket_handshake.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "net/transport/byte_util.h"
#include "net/transport/message_depth.h"

namespace TBNetCore {
namespace {

using ordered_json = nlohmann::ordered_json;

// A string gives its bare characters, because dump would add quotes; the number 12 gives 12.
std::string TextOf(const ordered_json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

HandshakeRead AnswerChallenge(std::string_view challengeText) {
  ordered_json challenge;
  try {
    challenge = ParseReceivedMessage(challengeText);
  } catch (const std::exception& e) {
    return {std::nullopt, std::string("sync challenge does not parse: ") + e.what()};
  }
  if (!challenge.is_object() || !challenge.contains("sign")) {
    return {std::nullopt, "sync challenge does not parse: " + std::string(challengeText)};
  }
  const std::string text = TextOf(challenge["sign"]);
  // Only this field changes; the others go back as received, in their original order.
  challenge["sign"] = ByteUtil::GetFromString(text + ByteUtil::KEY);
  return {challenge.dump(), {}};
}

HandshakeRead ConnectSuccessToken(std::string_view messageText) {
  ordered_json message;
  try {
    message = ParseReceivedMessage(messageText);
  } catch (const std::exception& e) {
    return {std::nullopt, std::string("connect.success message does not parse: ") + e.what()};
  }
  if (message.is_object()) {
    // Presence decides, so a top-level token wins even when data holds a different one.
    if (message.contains("token")) return {TextOf(message["token"]), {}};
    if (message.contains("data") && message["data"].is_object() && message["data"].contains("token")) {
      return {TextOf(message["data"]["token"]), {}};
    }
  }
  return {std::nullopt, "connect.success without a token; the route's token stays"};
}

}  // namespace TBNetCore

#pragma once
// The two steps of letting a connection in, as functions of the received message alone: the
// answer to the server's "sync" challenge, and the session token of "connect.success". The
// socket worker sends and logs; these only read, so every odd message can be tried on them.

#include <optional>
#include <string>
#include <string_view>

namespace TBNetCore {

// What reading a handshake message gave: the value, or why there is none (for the log).
struct HandshakeRead {
  std::optional<std::string> value;
  std::string problem;
};

// The "sync" message to send back: the challenge with its "sign" (text, or any other value
// as its JSON text) replaced by the digest of that text and the shared key. No value when the
// challenge is not a JSON object with a "sign", or nests deeper than received messages may.
HandshakeRead AnswerChallenge(std::string_view challenge);

// The session token of a "connect.success" message: its top-level "token", else the one
// inside "data" (the server sends both; one that sends only the latter is still understood).
// A token that is not text is taken as its JSON text. No value when there is none.
HandshakeRead ConnectSuccessToken(std::string_view message);

}  // namespace TBNetCore

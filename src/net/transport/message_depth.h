#pragma once
// How deep a received JSON text may nest. The JSON library reads any depth without
// recursing, but copying, comparing and writing a tree back recurse once per level, and a
// few hundred bytes of gzip unpack to a hundred thousand levels.

#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace TBNetCore {

inline constexpr int kMaxMessageDepth = 256;

class MessageTooDeepError : public std::runtime_error {
 public:
  MessageTooDeepError();
};

// Whether no array or object in the text opens more than limit levels deep. Brackets inside
// strings do not count; text that is not JSON is left for the parser to reject.
bool NestedWithin(std::string_view text, int limit);

// Parses a received message text. Throws MessageTooDeepError when it is nested deeper than
// kMaxMessageDepth (before reading it as JSON), or the parser's exception when it is not JSON.
nlohmann::ordered_json ParseReceivedMessage(std::string_view text);

}  // namespace TBNetCore

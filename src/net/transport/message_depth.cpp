/*
 * Counts bracket depth in one flat pass over the raw text, so that over-nested messages are
 * refused before the JSON parser builds a tree.
 */
#include "net/transport/message_depth.h"

#include <string>

namespace TBNetCore {

MessageTooDeepError::MessageTooDeepError()
    : std::runtime_error("message nested deeper than " + std::to_string(kMaxMessageDepth) + " levels") {}

bool NestedWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With limit 2, "[[[" fails at the third bracket.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

nlohmann::ordered_json ParseReceivedMessage(std::string_view text) {
  if (!NestedWithin(text, kMaxMessageDepth)) throw MessageTooDeepError();
  return nlohmann::ordered_json::parse(text);
}

}  // namespace TBNetCore

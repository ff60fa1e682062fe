#pragma once
// One socket instruction: an action name, a version byte, the session token, the message
// digest and a JSON message.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TBNetCore {

class InstructData {
 public:
  std::string action;
  int version = 1;
  std::string token;
  std::string md5;
  std::optional<std::string> message;

  // Sets md5 to the digest of the message followed by the salt.
  void genKey();

  // Appends the instruction with its length field. False, appending nothing, when the
  // message is absent or a text is too long for its length field.
  bool write(std::vector<std::uint8_t>& stream) const;

  // Reads the fields from the instruction's bytes without their length field. Stops quietly
  // where the bytes end, keeping what was read; a digest mismatch is logged, not fatal.
  void fill(const std::uint8_t* data, std::size_t size);

  // One line for logs; the session token is not shown.
  std::string ToString() const;
};

}  // namespace TBNetCore

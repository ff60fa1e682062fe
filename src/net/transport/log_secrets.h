#pragma once
// Keeps session tokens, passwords and push tokens out of the transport's log lines: JSON
// values under secret-looking keys are replaced by a mark, also inside JSON that travels as
// text within another value (the envelope's "data").

#include <string>
#include <string_view>

namespace TBNetCore {

inline constexpr const char* kLogSecretMark = "***";

// Whether values under this key are secret (token, password and the like), ignoring case.
bool IsLogSecretKey(std::string_view key);

// The JSON text with its secrets masked; text that is not JSON is returned unchanged.
std::string MaskLogSecrets(std::string_view text);

// A secret on its own: only whether one was given, and its length.
std::string MaskLogSecret(std::string_view secret);

}  // namespace TBNetCore

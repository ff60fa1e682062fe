#pragma once
// Keeps secrets out of log lines: passwords, push and session tokens and the shared key are
// replaced by a mark wherever they appear as a named value in JSON (also in JSON carried as
// text inside another JSON value, as the socket envelope's "data" is) or in form fields.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace torv::net {

inline constexpr const char* kMaskedValue = "***";

// Whether values under this key are secret ("password", "pwd", "token", "tokenid",
// "deviceToken", "key", "secret", "sessionid" and their relatives), ignoring case.
bool IsSecretKey(std::string_view key);

// A copy with every secret value replaced by kMaskedValue.
nlohmann::ordered_json MaskSecrets(const nlohmann::ordered_json& value);

// JSON text with its secrets masked, written back compactly. Text that is not JSON, and
// JSON without secrets, comes back unchanged.
std::string MaskSecretsInText(std::string_view text);

// The same for text the caller has already parsed: the text itself when it holds no secret
// (nothing is copied then), else the masked tree written back compactly.
std::string MaskSecretsInParsed(const nlohmann::ordered_json& parsed, std::string_view text);

// A secret on its own: only whether one was given, and its length.
std::string MaskSecret(std::string_view secret);

// "name=value&name=value" with secret values masked, for logging a form.
std::string MaskedFormText(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace torv::net

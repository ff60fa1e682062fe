/*
 * Replaces secret values in JSON and form fields with a fixed mask for logging. Mask rebuilds a
 * JSON tree and also looks inside strings that hold JSON themselves, while HasSecrets takes the
 * same decisions without copying, so a rule changed in one must change in the other. Both count
 * depth across nested texts against one limit.
 */
#include "net/transport/log_masking.h"

#include "net/transport/message_depth.h"

#include <algorithm>
#include <cctype>

namespace torv::net {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kTooDeep = "(too deep)";

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: tolower is undefined for negative values, which plain
  // char can give for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Returns the masked copy; `changed` tells whether anything was masked. Depth-limited so a
// hostile, deeply nested message cannot exhaust the stack while it is being logged.
Json Mask(const Json& value, bool& changed, int depth = 0) {
  // Past the limit nothing is copied: a copy would recurse as deep as the value goes.
  if (depth > TBNetCore::kMaxMessageDepth) {
    changed = true;
    return kTooDeep;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [key, item] : value.items()) {
      // A secret key hides its whole value, even an object or array. Null stays visible, so a log
      // still shows that nothing was set.
      if (IsSecretKey(key) && !item.is_null()) {
        out[key] = kMaskedValue;
        changed = true;
      } else {
        out[key] = Mask(item, changed, depth + 1);
      }
    }
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& item : value) out.push_back(Mask(item, changed, depth + 1));
    return out;
  }
  if (value.is_string()) {
    // Nested JSON text, as in the socket envelope's "data".
    const auto& text = value.get_ref<const std::string&>();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
      // Checked before parsing, against what is left of the limit: a text found at depth 3 may
      // nest three levels less than one at the top.
      if (!TBNetCore::NestedWithin(text, TBNetCore::kMaxMessageDepth - depth)) {
        changed = true;
        return kTooDeep;
      }
      Json inner = Json::parse(text, nullptr, false);
      if (!inner.is_discarded()) {
        // A separate flag, so the string is written anew only if something inside it was masked;
        // otherwise it keeps its original spacing.
        bool innerChanged = false;
        Json masked = Mask(inner, innerChanged, depth + 1);
        if (innerChanged) {
          changed = true;
          return masked.dump();
        }
      }
    }
  }
  return value;
}

// Whether Mask would change anything, without building the copy.
bool HasSecrets(const Json& value, int depth = 0) {
  // Too deep counts as a secret, because Mask would replace the value there.
  if (depth > TBNetCore::kMaxMessageDepth) return true;
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      if ((IsSecretKey(key) && !item.is_null()) || HasSecrets(item, depth + 1)) return true;
    }
    return false;
  }
  if (value.is_array()) {
    for (const auto& item : value) {
      if (HasSecrets(item, depth + 1)) return true;
    }
    return false;
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
      if (!TBNetCore::NestedWithin(text, TBNetCore::kMaxMessageDepth - depth)) return true;
      Json inner = Json::parse(text, nullptr, false);
      return !inner.is_discarded() && HasSecrets(inner, depth + 1);
    }
  }
  return false;
}

}  // namespace

// For callers that already hold the parsed form; text must be what parsed came from, since it is
// returned as is when nothing needs masking.
std::string MaskSecretsInParsed(const nlohmann::ordered_json& parsed, std::string_view text) {
  if (!HasSecrets(parsed)) return std::string(text);
  bool changed = false;
  return Mask(parsed, changed).dump();
}

bool IsSecretKey(std::string_view key) {
  const std::string k = Lower(key);
  // Long words match anywhere, so "accessToken" is caught; "key" and the others compared with ==
  // must be the whole name, so "monkey" is not.
  return k.find("password") != std::string::npos || k.find("pwd") != std::string::npos ||
         k.find("token") != std::string::npos || k.find("secret") != std::string::npos ||
         k.find("sessionid") != std::string::npos || k == "key" || k == "sharedkey" || k == "salt" ||
         k == "authcode";
}

nlohmann::ordered_json MaskSecrets(const nlohmann::ordered_json& value) {
  bool changed = false;
  return Mask(value, changed);
}

std::string MaskSecretsInText(std::string_view text) {
  // Text nested too deeply is never parsed, and only its size is reported.
  if (!TBNetCore::NestedWithin(text, TBNetCore::kMaxMessageDepth)) {
    return "(" + std::to_string(text.size()) + " bytes, too deep)";
  }
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::string(text);
  bool changed = false;
  Json masked = Mask(parsed, changed);
  return changed ? masked.dump() : std::string(text);
}

std::string MaskSecret(std::string_view secret) {
  if (secret.empty()) return "";
  // The length stays readable: a 12-character secret ends in "(12)", and an empty one gives "", so
  // a missing secret can be told apart.
  return std::string(kMaskedValue) + "(" + std::to_string(secret.size()) + ")";
}

std::string MaskedFormText(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    // Values are joined without escaping, so an "&" inside one looks like a separator in the
    // result.
    out += name + '=' + (IsSecretKey(name) ? std::string(kMaskedValue) : value);
  }
  return out;
}

}  // namespace torv::net

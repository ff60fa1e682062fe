/*
 * Masks secrets by parsing the text, walking the tree in place and writing it back. The walk calls
 * itself for nested objects and arrays, and for strings that hold JSON of their own, which it
 * parses, masks and stores as text again. Text that does not parse, or whose tree the walk leaves
 * equal, goes out as it came.
 */
#include "net/transport/log_secrets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace TBNetCore {
namespace {

using ordered_json = nlohmann::ordered_json;

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Depth-limited so a hostile, deeply nested message cannot exhaust the stack while logging.
void Mask(ordered_json& value, int depth) {
  if (depth > 32) return;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (IsLogSecretKey(it.key())) {
        // The whole value goes, whatever its type: an object under a secret key is replaced, not
        // walked.
        it.value() = kLogSecretMark;
      } else {
        Mask(it.value(), depth + 1);
      }
    }
  } else if (value.is_array()) {
    for (auto& item : value) Mask(item, depth + 1);
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // Only strings that start like an object or array are worth parsing; plain words and numbers
    // stay as they are.
    if (text.empty() || (text.front() != '{' && text.front() != '[')) return;
    auto inner = ordered_json::parse(text, nullptr, false);
    if (inner.is_discarded()) return;
    Mask(inner, depth + 1);
    value = inner.dump();
  }
}

}  // namespace

bool IsLogSecretKey(std::string_view key) {
  static constexpr std::array<std::string_view, 5> kFragments = {"password", "pwd", "token",
                                                                  "secret", "sessionid"};
  const std::string lower = Lower(key);
  // Matched whole, not as a fragment: "Key" is secret, "keyboard" is not.
  if (lower == "key") return true;
  return std::any_of(kFragments.begin(), kFragments.end(),
                     [&](std::string_view f) { return lower.find(f) != std::string::npos; });
}

std::string MaskLogSecrets(std::string_view text) {
  auto json = ordered_json::parse(text, nullptr, false);
  if (json.is_discarded()) return std::string(text);
  const ordered_json before = json;
  Mask(json, 0);
  return json == before ? std::string(text) : json.dump();
}

std::string MaskLogSecret(std::string_view secret) {
  if (secret.empty()) return "";
  return std::string(kLogSecretMark) + "(" + std::to_string(secret.size()) + ")";
}

}  // namespace TBNetCore

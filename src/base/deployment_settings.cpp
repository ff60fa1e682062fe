/*
 * Turns a JSON file into a checked settings record and keeps one installed copy for the process.
 * DefaultDeploymentPath picks the file, LoadDeploymentSettings reads it, and
 * ParseDeploymentSettings fills the record and passes it to ValidateDeploymentSettings. Bad
 * content comes back as an error text in the result. Loading does not install: the caller hands
 * the record to Install, and until then Current returns a default one. The installed copy is
 * shared state behind a single mutex.
 */
#include "base/deployment_settings.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

namespace torv {
namespace {

// A function-local static is built on first use, and that is thread-safe, so static initialisers
// in other source files can call in here whatever their order.
std::mutex& SettingsMutex() {
  static std::mutex m;
  return m;
}
// Hand out this reference only under SettingsMutex. An empty optional means nothing is installed,
// which differs from an installed record of defaults.
std::optional<DeploymentSettings>& Installed() {
  static std::optional<DeploymentSettings> s;
  return s;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test comes first because the subtraction is unsigned: a 3-character text with a
  // 5-character suffix would wrap to a huge position and make compare throw.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An absolute http(s) address with a host part.
bool IsHttpAddress(const std::string& text) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s = scheme;
    if (text.rfind(s, 0) == 0 && text.size() > s.size() && text[s.size()] != '/') {
      for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) return false;
      }
      return true;
    }
  }
  return false;
}

bool IsHex(const std::string& text) {
  // An empty text passes, so the caller has to check the length itself, as CheckMarketCode does.
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsPrintableAscii(const std::string& text) {
  for (char c : text) {
    // The range leaves out space (0x20) and DEL (0x7f). Bytes above 0x7f fail too: as signed char
    // they are negative, as unsigned they exceed the upper bound.
    if (c < 0x21 || c > 0x7e) return false;
  }
  return true;
}

std::string CheckAddress(const char* field, const std::string& value, const char* suffix = nullptr) {
  // An empty return means the value passed, and the first failing test decides the message.
  // Without a suffix the path is not looked at.
  if (value.empty()) return std::string(field) + ": missing";
  if (!IsHttpAddress(value)) return std::string(field) + ": not an http(s) address";
  if (suffix && !EndsWith(value, suffix)) return std::string(field) + ": path must end in \"" + suffix + "\"";
  return {};
}

std::string CheckSecret(const char* field, const std::string& value, std::size_t length) {
  if (value.empty()) return std::string(field) + ": missing";
  // The message gives the length and not the value: 52 characters where 53 are needed reads "must
  // be 53 characters, has 52".
  if (value.size() != length) {
    return std::string(field) + ": must be " + std::to_string(length) + " characters, has " + std::to_string(value.size());
  }
  if (!IsPrintableAscii(value)) return std::string(field) + ": must be printable ASCII without spaces";
  return {};
}

std::string CheckMarketCode(const char* field, const std::string& value) {
  if (value.size() != DeploymentSettings::kMarketCodeLength || !IsHex(value)) {
    return std::string(field) + ": must be " + std::to_string(DeploymentSettings::kMarketCodeLength) + " hexadecimal digits";
  }
  return {};
}

}  // namespace

void DeploymentSettings::Install(const DeploymentSettings& settings) {
  std::lock_guard lock(SettingsMutex());
  // Stores a copy without validating it, so the caller must have checked the record.
  Installed() = settings;
}

DeploymentSettings DeploymentSettings::Current() {
  std::lock_guard lock(SettingsMutex());
  // Returning a copy keeps the caller's values stable across a later Install. Take one copy when
  // several fields must belong together, since two calls can fall on either side of an Install.
  return Installed().value_or(DeploymentSettings{});
}

bool DeploymentSettings::IsInstalled() {
  std::lock_guard lock(SettingsMutex());
  return Installed().has_value();
}

void DeploymentSettings::Uninstall() {
  std::lock_guard lock(SettingsMutex());
  Installed().reset();
}

std::string ValidateDeploymentSettings(const DeploymentSettings& s) {
  // Every check runs while the array is built, and the loop below returns the first problem in
  // this order. With a bad apiBaseAddress and a bad sharedKey, only apiBaseAddress is reported.
  const std::string checks[] = {
      CheckAddress("apiBaseAddress", s.apiBaseAddress, DeploymentSettings::kApiPathSuffix),
      CheckAddress("fileServerBaseAddress", s.fileServerBaseAddress),
      CheckAddress("privacyPolicyAddress", s.privacyPolicyAddress, DeploymentSettings::kPrivacyPathSuffix),
      CheckAddress("androidStorePage", s.androidStorePage),
      CheckAddress("iosStorePage", s.iosStorePage),
      s.supportEmail.empty() ? "supportEmail: missing"
      : (s.supportEmail.find('@') == std::string::npos || s.supportEmail.front() == '@' ||
         s.supportEmail.back() == '@')
          ? "supportEmail: not an e-mail address"
          : "",
      CheckMarketCode("androidMarketCode", s.androidMarketCode),
      CheckMarketCode("appleMarketCode", s.appleMarketCode),
      CheckSecret("sharedKey", s.sharedKey, DeploymentSettings::kSharedKeyLength),
      CheckSecret("messageSalt", s.messageSalt, DeploymentSettings::kMessageSaltLength),
      s.maskThreshold > 0 ? "" : "maskThreshold: must be a positive 32-bit integer",
      s.maskMultiplier > 0 ? "" : "maskMultiplier: must be a positive 32-bit integer",
  };
  for (const auto& problem : checks) {
    if (!problem.empty()) return problem;
  }
  return {};
}

DeploymentLoadResult ParseDeploymentSettings(const std::string& jsonText) {
  // With exceptions off, malformed text yields a discarded value, which has to be tested before
  // the document is used.
  nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return {std::nullopt, "deployment settings: not valid JSON"};
  if (!doc.is_object()) return {std::nullopt, "deployment settings: not a JSON object"};

  DeploymentSettings s;
  // Both lambdas share this text. Once it is set, later calls do nothing, so the first failing key
  // in the call order below is the one reported.
  std::string error;
  auto text = [&](const char* key, std::string& out) {
    if (!error.empty()) return;
    auto it = doc.find(key);
    if (it == doc.end()) {
      error = std::string(key) + ": missing";
    } else if (!it->is_string()) {
      error = std::string(key) + ": must be a text";
    } else {
      // An empty string is accepted here and reported by the validation afterwards.
      out = it->get<std::string>();
    }
  };
  auto positive = [&](const char* key, std::int32_t& out) {
    if (!error.empty()) return;
    auto it = doc.find(key);
    if (it == doc.end()) {
      error = std::string(key) + ": missing";
    } else if (!it->is_number_integer()) {
      error = std::string(key) + ": must be a positive 32-bit integer";
    } else if (it->is_number_unsigned()) {
      auto v = it->get<std::uint64_t>();
      // The range is checked at 64 bits before narrowing: 4294967297 would otherwise become 1. The
      // largest value accepted is 2147483647.
      if (v == 0 || v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        error = std::string(key) + ": must be a positive 32-bit integer";
      } else {
        out = static_cast<std::int32_t>(v);
      }
    } else {
      auto v = it->get<std::int64_t>();
      if (v <= 0 || v > std::numeric_limits<std::int32_t>::max()) {
        error = std::string(key) + ": must be a positive 32-bit integer";
      } else {
        out = static_cast<std::int32_t>(v);
      }
    }
  };

  text("apiBaseAddress", s.apiBaseAddress);
  text("fileServerBaseAddress", s.fileServerBaseAddress);
  text("privacyPolicyAddress", s.privacyPolicyAddress);
  text("androidStorePage", s.androidStorePage);
  text("iosStorePage", s.iosStorePage);
  text("supportEmail", s.supportEmail);
  text("androidMarketCode", s.androidMarketCode);
  text("appleMarketCode", s.appleMarketCode);
  text("sharedKey", s.sharedKey);
  text("messageSalt", s.messageSalt);
  positive("maskThreshold", s.maskThreshold);
  positive("maskMultiplier", s.maskMultiplier);
  // Skipped after a failed read, because validating a half-filled record would replace the real
  // cause with a complaint about another field.
  if (error.empty()) error = ValidateDeploymentSettings(s);
  if (!error.empty()) return {std::nullopt, "deployment settings: " + error};
  return {s, {}};
}

DeploymentLoadResult LoadDeploymentSettings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "deployment settings: cannot read " + path};
  std::ostringstream text;
  text << in.rdbuf();
  auto result = ParseDeploymentSettings(text.str());
  if (!result) result.error += " (in " + path + ")";
  return result;
}

std::string DefaultDeploymentPath() {
  namespace fs = std::filesystem;
  // The variable's path is returned without checking that the file exists, and an empty value
  // counts as unset.
  if (const char* env = std::getenv("TORVCARD_DEPLOYMENT"); env && *env) return env;

  std::error_code cwdError;
  const fs::path start = fs::current_path(cwdError);
  // The name is the outer loop, so a local file several folders up wins over an example file in
  // the working folder.
  for (const char* name : {"config/deployment.local.json", "config/deployment.example.json"}) {
    if (cwdError) break;
    for (fs::path dir = start;; dir = dir.parent_path()) {
      const fs::path candidate = dir / name;
      std::error_code probeError;
      if (fs::is_regular_file(candidate, probeError)) return candidate.string();
      // The root folder is its own parent, which ends the climb after the root itself has been
      // probed.
      if (dir == dir.parent_path()) break;
    }
  }
  // This relative path may not exist; LoadDeploymentSettings then reports that it cannot read it.
  return "config/deployment.example.json";
}

}  // namespace torv

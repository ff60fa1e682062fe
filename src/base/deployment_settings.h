#pragma once
// The values that tie a build of the app to one backend: addresses, store pages and codes,
// the support address, and the shared secrets of the socket and HTTP protocols. They come
// from a JSON file at start (never from code), are checked once, and are then installed
// process-wide for everything that needs them.

#include <cstdint>
#include <optional>
#include <string>

namespace torv {

struct DeploymentSettings {
  std::string apiBaseAddress;         // HTTP API base; path ends in "/Torvboard/inter/"
  std::string fileServerBaseAddress;  // image paths from the server are appended to it
  std::string privacyPolicyAddress;   // path ends in "/Torvboard/privacy"
  std::string androidStorePage;
  std::string iosStorePage;
  std::string supportEmail;
  std::string androidMarketCode;  // 24 hexadecimal digits
  std::string appleMarketCode;    // 24 hexadecimal digits
  std::string sharedKey;          // 53 characters, signs HTTP forms
  std::string messageSalt;        // 25 characters, salts instruction digests
  std::int32_t maskThreshold = 0;   // positive
  std::int32_t maskMultiplier = 0;  // positive

  static constexpr std::size_t kSharedKeyLength = 53;
  static constexpr std::size_t kMessageSaltLength = 25;
  static constexpr std::size_t kMarketCodeLength = 24;
  static constexpr const char* kApiPathSuffix = "/Torvboard/inter/";
  static constexpr const char* kPrivacyPathSuffix = "/Torvboard/privacy";

  // Installs the settings for the whole process (replacing any earlier ones).
  static void Install(const DeploymentSettings& settings);
  // A copy of the installed settings; empty settings when none were installed.
  static DeploymentSettings Current();
  static bool IsInstalled();
  // Forgets the installed settings (tests).
  static void Uninstall();

  friend bool operator==(const DeploymentSettings&, const DeploymentSettings&) = default;
};

// The outcome of loading settings: the settings, or a text that names the field and what is
// wrong with it. Secret values never appear in the text.
struct DeploymentLoadResult {
  std::optional<DeploymentSettings> settings;
  std::string error;

  explicit operator bool() const { return settings.has_value(); }
};

// Checks a settings object: empty text when valid, else the first problem found.
std::string ValidateDeploymentSettings(const DeploymentSettings& settings);

DeploymentLoadResult ParseDeploymentSettings(const std::string& jsonText);
DeploymentLoadResult LoadDeploymentSettings(const std::string& path);

// TORVCARD_DEPLOYMENT when set; else config/deployment.local.json in the working folder or the
// nearest folder above it that has one; else config/deployment.example.json found the same way.
std::string DefaultDeploymentPath();

}  // namespace torv

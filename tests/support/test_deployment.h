#pragma once
// Deployment settings for tests: valid values with a fresh random shared key and salt, so no
// test depends on, or leaks, a real deployment's secrets.

#include <random>
#include <string>

#include "base/deployment_settings.h"
#include "net/transport/byte_util.h"

namespace torv::test {

inline std::string RandomText(std::size_t length) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::mt19937 gen(device());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kChars) - 2);
  std::string out(length, 'x');
  for (auto& c : out) c = kChars[pick(gen)];
  return out;
}

inline DeploymentSettings MakeTestDeploymentSettings() {
  DeploymentSettings s;
  s.apiBaseAddress = "http://127.0.0.1:1/Torvboard/inter/";
  s.fileServerBaseAddress = "http://127.0.0.1:1/files/";
  s.privacyPolicyAddress = "http://127.0.0.1:1/Torvboard/privacy";
  s.androidStorePage = "http://127.0.0.1:1/store/android";
  s.iosStorePage = "http://127.0.0.1:1/store/ios";
  s.supportEmail = "support@example.invalid";
  s.androidMarketCode = "00112233445566778899aabb";
  s.appleMarketCode = "ffeeddccbbaa998877665544";
  s.sharedKey = RandomText(DeploymentSettings::kSharedKeyLength);
  s.messageSalt = RandomText(DeploymentSettings::kMessageSaltLength);
  s.maskThreshold = 1000;
  s.maskMultiplier = 0x01020304;
  return s;
}

// Installs fresh test settings process-wide and configures the packet codec with them;
// returns what was installed.
inline DeploymentSettings InstallTestDeployment() {
  DeploymentSettings s = MakeTestDeploymentSettings();
  DeploymentSettings::Install(s);
  TBNetCore::ByteUtil::Configure(s);
  return s;
}

}  // namespace torv::test

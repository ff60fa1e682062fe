/*
 * Answers the app's market codes, contact address and web addresses from the current deployment
 * settings. The settings are looked up on each call and the result is the caller's own string, so
 * a kept copy does not follow a later change.
 */
#include "base/conster.h"

#include "base/deployment_settings.h"

using torv::DeploymentSettings;

std::string Conster::GameSettings::ANDROID_MARKET_CODE() { return DeploymentSettings::Current().androidMarketCode; }
std::string Conster::GameSettings::APPLE_MARKET_CODE() { return DeploymentSettings::Current().appleMarketCode; }
std::string Conster::GameSettings::CONTACT_EMAIL() { return DeploymentSettings::Current().supportEmail; }

// The configured text is returned as it stands, with nothing joined or checked: an empty setting
// gives an empty string.
std::string Conster::Net::PRIVACYPOLICY() { return DeploymentSettings::Current().privacyPolicyAddress; }
std::string Conster::Net::U_MEDIA_HEAD() { return DeploymentSettings::Current().fileServerBaseAddress; }
std::string Conster::Net::U_HEAD() { return DeploymentSettings::Current().apiBaseAddress; }
std::string Conster::Net::AndroidAppStore() { return DeploymentSettings::Current().androidStorePage; }
std::string Conster::Net::iOSAppStore() { return DeploymentSettings::Current().iosStorePage; }

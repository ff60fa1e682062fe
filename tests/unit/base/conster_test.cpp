/*
 * Checks the app's constants: socket action names that share an identifier but sit in different
 * nested tables, and addresses, store pages and market codes that are read through functions from
 * the installed deployment settings. The settings are installed by static calls, so the second
 * test takes them out again at its end.
 */
#include "base/conster.h"

#include <gtest/gtest.h>

#include <string>

#include "base/deployment_settings.h"
#include "support/test_deployment.h"

namespace {

TEST(Conster, TablesSharingANameKeepTheirOwnValues) {
  EXPECT_EQ(std::string(Conster::SocketAction::Login), "user.login");
  EXPECT_EQ(std::string(Conster::SocketAction::Beacon::Login), "beacon.login");
  EXPECT_EQ(std::string(Conster::SocketAction::Logout), "logout");
  EXPECT_EQ(std::string(Conster::SocketAction::Beacon::Logout), "beacon.logout");
  EXPECT_EQ(std::string(Conster::SocketBackAction::Login), "user.login.back");
  EXPECT_EQ(std::string(Conster::SocketAction::Heart), "heart");
  EXPECT_EQ(std::string(Conster::SocketBackAction::Heart), "heart.back");
}

TEST(Conster, DeploymentValuesFollowTheInstalledSettings) {
  auto first = torv::test::MakeTestDeploymentSettings();
  torv::DeploymentSettings::Install(first);
  EXPECT_EQ(Conster::Net::U_HEAD(), first.apiBaseAddress);
  EXPECT_EQ(Conster::Net::U_MEDIA_HEAD(), first.fileServerBaseAddress);
  EXPECT_EQ(Conster::Net::PRIVACYPOLICY(), first.privacyPolicyAddress);
  EXPECT_EQ(Conster::Net::AndroidAppStore(), first.androidStorePage);
  EXPECT_EQ(Conster::Net::iOSAppStore(), first.iosStorePage);
  EXPECT_EQ(Conster::GameSettings::CONTACT_EMAIL(), first.supportEmail);
  EXPECT_EQ(Conster::GameSettings::ANDROID_MARKET_CODE(), first.androidMarketCode);
  EXPECT_EQ(Conster::GameSettings::APPLE_MARKET_CODE(), first.appleMarketCode);

  // A second install replaces the first. An accessor that kept the value of its first call would
  // still give the old address here.
  auto second = first;
  second.apiBaseAddress = "http://127.0.0.2:9/Torvboard/inter/";
  torv::DeploymentSettings::Install(second);
  EXPECT_EQ(Conster::Net::U_HEAD(), second.apiBaseAddress);
  // Uninstalling takes effect at once too: the accessor must no longer give the second address.
  torv::DeploymentSettings::Uninstall();
  EXPECT_EQ(Conster::Net::U_HEAD(), "");
}

}  // namespace

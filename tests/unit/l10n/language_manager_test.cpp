/*
 * Checks the step from the device language to a Language value and from there to the short code
 * text. The numeric values of the enum are pinned separately, because they are a contract of their
 * own.
 */
#include "l10n/language_manager.h"

#include <gtest/gtest.h>

#include "l10n_fakes.h"

namespace {

using PavoFramework::Language;
using PavoFramework::LanguageCodeName;
using PavoFramework::LanguageManager;
using torv::platform::SystemLanguage;

TEST(LanguageManagerTest, DeviceLanguageBecomesSignInCode) {
  // Both general and traditional Chinese share "zh", and languages without a code of their own,
  // such as German and Thai, give "en".
  const std::vector<std::pair<SystemLanguage, const char*>> cases{
      {SystemLanguage::Japanese, "jp"},          {SystemLanguage::English, "en"},
      {SystemLanguage::Chinese, "zh"},           {SystemLanguage::ChineseTraditional, "zh"},
      {SystemLanguage::ChineseSimplified, "zhcn"}, {SystemLanguage::Korean, "kr"},
      {SystemLanguage::Spanish, "esp"},          {SystemLanguage::French, "fr"},
      {SystemLanguage::German, "en"},            {SystemLanguage::Thai, "en"},
      {SystemLanguage::Unknown, "en"},           {SystemLanguage::Other, "en"}};
  auto& platform = torv::l10n_test::L10nPlatform::Reset();
  for (const auto& [device, code] : cases) {
    // Changed between calls without a new Reset(), so the device must be asked on every call.
    platform.device.mLanguage = device;
    EXPECT_EQ(LanguageCodeName(LanguageManager::GetLanguageFromDeviceInfo()), code)
        << static_cast<int>(device);
  }
}

TEST(LanguageManagerTest, CodesKeepTheirWireValues) {
  EXPECT_EQ(static_cast<int>(Language::jp), 0);
  EXPECT_EQ(static_cast<int>(Language::zhcn), 5);
  EXPECT_EQ(static_cast<int>(Language::fr), 6);
  // A number outside the enum falls back to "en".
  EXPECT_EQ(LanguageCodeName(static_cast<Language>(42)), "en");
}

}  // namespace

/*
 * Turns the platform's device language into either a short code or a plain name, by two separate
 * routes. The code route runs from the device query through FromSystemLanguage, and
 * LanguageCodeName then gives the text. Nothing is stored, so the device is asked again on each
 * GetLanguageFromDeviceInfo call.
 */
#include "l10n/language_manager.h"

#include "platform/platform.h"

namespace PavoFramework {

using torv::platform::SystemLanguage;

// With no default label, a compiler that checks enum switches can point out a member added later;
// the final return serves integers cast to Language that match no member.
std::string LanguageCodeName(Language code) {
  switch (code) {
    case Language::jp: return "jp";
    case Language::en: return "en";
    case Language::zh: return "zh";
    case Language::kr: return "kr";
    case Language::esp: return "esp";
    case Language::zhcn: return "zhcn";
    case Language::fr: return "fr";
  }
  return "en";
}

Language LanguageManager::FromSystemLanguage(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Japanese: return Language::jp;
    case SystemLanguage::English: return Language::en;
    // Chinese with no script variant shares zh with Traditional; only ChineseSimplified gives
    // zhcn.
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseTraditional: return Language::zh;
    case SystemLanguage::Korean: return Language::kr;
    case SystemLanguage::Spanish: return Language::esp;
    case SystemLanguage::ChineseSimplified: return Language::zhcn;
    case SystemLanguage::French: return Language::fr;
    default: return Language::en;
  }
}

Language LanguageManager::GetLanguageFromDeviceInfo() {
  return FromSystemLanguage(torv::platform::Platform::Device().Language());
}

std::string SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Unknown: return "Unknown";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Thai: return "Thai";
    // Other and Unknown share one text, so a caller can't tell them apart by name.
    case SystemLanguage::Other: return "Unknown";
  }
  return "Unknown";
}

}  // namespace PavoFramework

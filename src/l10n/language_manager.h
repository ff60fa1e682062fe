#pragma once
// The device language as the short code the sign-in request carries, and the device language's
// name as the language choice compares it with the table's language names.

#include <cstdint>
#include <string>

#include "platform/device_info.h"

namespace PavoFramework {

// Short codes sent as the device language; the wire carries the member name (LanguageCodeName).
enum class Language : std::int32_t { jp = 0, en = 1, zh = 2, kr = 3, esp = 4, zhcn = 5, fr = 6 };

// "jp", "en", ... for a code; "en" for a value outside the enumeration.
std::string LanguageCodeName(Language code);

class LanguageManager {
 public:
  static Language GetLanguageFromDeviceInfo();
  // The code for one device language; every language the app has no code for is English.
  static Language FromSystemLanguage(torv::platform::SystemLanguage language);
};

// The runtime's name of a device language ("Japanese", "ChineseSimplified", "Spanish", ...).
std::string SystemLanguageName(torv::platform::SystemLanguage language);

}  // namespace PavoFramework

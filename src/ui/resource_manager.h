#pragma once
// The built-in pictures several screens share: card backgrounds, the default player icon and
// the country flags. They are PNG files shipped with the app, found by resource path (the file
// is the path with ".png" below the assets folder, e.g. "Flags/1392" → "Flags/1392.png"), read
// once and kept, so every caller gets the same image handle.

#include <string>
#include <type_traits>

#include "ui/view_state.h"

namespace torv::ui {

class ResourceManager {
 public:
  static constexpr int kDefaultCardBackgroundIndex = 1;
  static constexpr int kFallbackFlagCode = 1392;  // Japan

  // "CardBackground/Photo{index}"; no image when there is no such background.
  static ImageHandle LoadCardBackgroundByIndex(int index);
  static ImageHandle LoadDefaultCardBackground();
  static ImageHandle LoadDefaultPlayerIcon();

  // "Flags/{code}" by the country code's number. Without such a flag: the warning
  // "Can not find flag. code:{name}" and the flag of 1392.
  static ImageHandle LoadCountryFlag(int code, const std::string& codeName);
  // For the country-code enumeration: its number names the file, its ToString the warning.
  template <class Code>
    requires std::is_enum_v<Code>
  static ImageHandle LoadCountryFlag(Code code) {
    return LoadCountryFlag(static_cast<int>(code), ToString(code));
  }

  // Any shipped picture by resource path; no image when the file is missing.
  static ImageHandle Load(const std::string& resourcePath);
  // Forgets the pictures read so far (tests install other files between cases).
  static void ClearCache();
};

}  // namespace torv::ui

#pragma once
// The language table's fixed tables and its entry types: one LanguageEntity per key, holding
// one LanguageInfoEntity per language.

#include <array>
#include <string>
#include <vector>

namespace PavoFramework {

class LocalizationClasses {
 public:
  // Parallel by index: the selectable language names and their short tags.
  static inline const std::array<std::string, 6> LANGUAGE{
      "Japanese", "English", "Chinese", "Korean", "Spain", "ChineseSimplified"};
  static inline const std::array<std::string, 6> LANGUAGE_TAG{"jp", "en", "zh", "kr", "esp", "zhcn"};
  // Font names by font index.
  static inline const std::array<std::string, 5> FONTS{
      "NotoSansCJKjp-Light", "NotoSansCJKtc-Light", "NotoSansCJKkr-Light", "NotoSansCJKkr-Light",
      "NotoSansCJKkr-Light"};

  // One key in one language.
  class LanguageInfoEntity {
   public:
    std::string LanguageName;
    std::string LanguageData;
    std::string FontName;

    // Write-only in the file format: setting the index also picks the font name. An index
    // outside FONTS throws std::out_of_range (the file loader reports it as a bad entry).
    void SetFontIndex(int index);
    int FontIndexValue() const { return mFontIndex; }

   private:
    int mFontIndex = -1;
  };

  // One key with its texts; a new entity has one empty slot per selectable language.
  class LanguageEntity {
   public:
    LanguageEntity() : Languages(LANGUAGE.size()) {}
    std::string Key;
    std::vector<LanguageInfoEntity> Languages;
  };
};

}  // namespace PavoFramework

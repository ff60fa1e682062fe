#pragma once
// The app's language table: loads "Language.txt" (the persistent copy first, else the one
// shipped with the app), picks the current language and answers texts by key.
//
// File format: a header of "Name:Value" lines (the selectable language names), a "|", the JSON
// body (an array of {"Key", "Languages": [{"LanguageName", "LanguageData", "FontName",
// "FontIndex"}]} or one such object), optionally another "|" and anything after it, which is
// ignored. Texts therefore never contain "|".
//
// Code that shows a text names its key as a string literal in one of these forms, so that the
// key-coverage test (tests/unit/l10n) finds every key in src/ and checks that the shipped
// Language.txt has it in all six languages:
//   CheckLanguageData("Key")                        a text the code puts together itself
//   DeclareLocalized("field", "Key")                a screen field bound to a key
//   SetKey("Key")   LocalizedText("Key")            a screen field or list cell re-bound to a key
// A key built at run time is invisible to that test; avoid them.
//
// Screens get their Localized fields filled through TextLookup(): install it once with
// torv::ui::ViewState::SetTextLookup(GM::DBMLan().TextLookup()) and call
// ViewState::RefreshLocalizedTexts() after SetLanguage.
//
// Main thread only.

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "l10n/localization_classes.h"

namespace PavoFramework {

class DBManager_Language {
 public:
  using LanguageInfoEntity = LocalizationClasses::LanguageInfoEntity;
  using LanguageEntity = LocalizationClasses::LanguageEntity;

  static inline const std::string LANGUAGE_FILE_NAME = "Language.txt";
  static inline const std::string DEFAULT_LANGUAGE_NAME = "English";

  DBManager_Language();

  // The current language name; chosen from the device language on first use and stored.
  std::string Language();
  // Stores the name and forgets the texts looked up so far (the entities stay).
  void SetLanguage(const std::string& name);
  // Forgets the stored choice, so the next Language() chooses again.
  void ReNewLanguage();

  // The version of downloaded language data; kept for a future download, read by nothing.
  int LanguageVersion() const;
  void SetLanguageVersion(int version);

  // native: the shipped file's name below the assets folder; otherwise the persistent copy's
  // absolute path.
  std::string GetLanguageFilePath(bool native) const;
  // Start-up: the persistent copy when there is one, otherwise the shipped file.
  void LoadLanguagesFromDownload();
  // Loads the shipped file, unless such a load is already under way.
  void LoadLanguagesFromNative();
  // A whole file text (header and body). Text without "|" changes nothing.
  void LoadLanguagesFile(const std::string& info);
  // The JSON body; a null or unreadable body keeps the entities loaded before.
  void LoadLanguageFromText(const std::string& txt);

  // The entry for the key in the current language, falling back to English, and when the
  // table has neither, an entry whose text is the key itself. Results are cached per key.
  LanguageInfoEntity GetLanValueByKey(const std::string& key);
  // The text for the key; the key itself when the table has no (or an empty) text.
  std::string CheckLanguageData(const std::string& key);

  // Whether messages that join a name and a text put the name first in this language:
  // Japanese and every Chinese variant do, the others put the text first.
  static bool IsNameFirstLanguage(const std::string& languageName);
  // The text of the key joined with a name in the current language's order, no separator.
  std::string JoinNameAndText(const std::string& name, const std::string& key);

  // A lookup for screens (see above); it refers to this instance, which must outlive it.
  std::function<std::string(const std::string&)> TextLookup();

  const std::map<std::string, std::string>& LanguageList() const { return mLanguageList; }
  const std::string& LanguageTxt() const { return mLanguageTxt; }
  bool IsLoadingLanguagesFile() const { return mIsLoaddingLanuguagesFile; }

  // Shared by every instance: the entities of the last loaded body, in file order.
  static std::vector<LanguageEntity>& Entities();

 private:
  std::map<std::string, std::string> mLanguageList;
  std::string mLanguageTxt;
  std::unordered_map<std::string, LanguageInfoEntity> mLanTable;
  bool mIsLoaddingLanuguagesFile = false;
};

}  // namespace PavoFramework

// The shipped Language.txt against the code: every key the sources look up must have a text in
// each of the six languages, so the file never falls behind the code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "l10n/db_manager_language.h"
#include "l10n_fakes.h"
#include "platform/local_file_system.h"
#include "source_key_scanner.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using PavoFramework::DBManager_Language;
using PavoFramework::LocalizationClasses;
using torv::l10n_test::KeysInSource;
using torv::l10n_test::L10nPlatform;
using torv::l10n_test::WithoutComments;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The app's own file system over a fresh persistent folder and the repository's assets.
class RealFiles {
 public:
  // Seed and test name keep the folders of different tests apart; the name is available only while
  // a test is running. The comma expression creates the folder before its path is handed to the
  // file system. The nulls passed to Install() must leave the fake preferences and device in
  // place, since the device test below still sets the language through the fake.
  RealFiles()
      : mDir(fs::temp_directory_path() / ("l10n-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        mFiles((fs::create_directories(mDir), mDir.string()), (fs::path(TORV_SOURCE_DIR) / "assets").string()) {
    torv::platform::Platform::Install(nullptr, &mFiles, nullptr);
  }
  ~RealFiles() {
    // The overload with an error code is used so that a failed clean-up does not throw out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(mDir, ignored);
  }
  torv::platform::LocalFileSystem& Files() { return mFiles; }

 private:
  // Must stay declared before mFiles: members are built in this order, and mFiles is built from
  // this path.
  fs::path mDir;
  torv::platform::LocalFileSystem mFiles;
};

// key -> language name -> text, from the real file through the real loader.
// The fakes must be installed (L10nPlatform::Reset) before the real files.
std::map<std::string, std::map<std::string, std::string>> LoadShipped(DBManager_Language& lan) {
  // The list is static and may still hold the entities of an earlier test. As the persistent
  // folder is new and empty, the download load below ends up at the shipped file.
  DBManager_Language::Entities().clear();
  torv::test::LogCapture log;
  lan.LoadLanguagesFromDownload();
  EXPECT_FALSE(log.Has(torv::LogLevel::Error, "")) << "the shipped file must load cleanly";
  std::map<std::string, std::map<std::string, std::string>> table;
  for (const auto& entity : DBManager_Language::Entities()) {
    EXPECT_FALSE(table.count(entity.Key)) << "duplicate key " << entity.Key;
    // Creates the row for the key, which is what the duplicate check above looks for. An entity
    // without languages adds no row, and a repeated key is reported and then merged, with later
    // texts winning.
    for (const auto& info : entity.Languages) table[entity.Key][info.LanguageName] = info.LanguageData;
  }
  return table;
}

TEST(SourceKeyScannerTest, FindsEveryFormOutsideComments) {
  const std::string source = R"src(
    // CheckLanguageData("InLineComment")
    /* DeclareLocalized("title", "InBlockComment") */
    auto url = "https://host/path"; auto a = lan.CheckLanguageData("Direct");
    auto b = GM::DBMLan().CheckLanguageData( "Spaced" );
    LocalizedField t = mView.DeclareLocalized("title", "Bound");
    mTitle.SetKey("Rebound"); Row{{"status", LocalizedText("Cell")}};
    auto quote = '"'; auto c = CheckLanguageData("AfterQuote");
    CheckLanguageData(variable); Reset("NotAKey");
  )src";
  // "title" and "status" are missing because they name fields, not keys. "Direct" is found only if
  // the slashes in the address do not open a comment, and "AfterQuote" only if the quote character
  // does not open a string. A variable argument has no literal to collect.
  EXPECT_EQ(KeysInSource(source),
            (std::set<std::string>{"Direct", "Spaced", "Bound", "Rebound", "Cell", "AfterQuote"}));
  // A comment becomes one space but keeps its line breaks: "a ", the break, the space for the
  // comment and then " b".
  EXPECT_EQ(WithoutComments("a /* x\ny */ b"), "a \n  b");
}

TEST(ShippedLanguageFileTest, HeaderOffersTheSixLanguages) {
  L10nPlatform::Reset();
  RealFiles real;
  DBManager_Language lan;
  LoadShipped(lan);
  std::set<std::string> names;
  for (const auto& [name, value] : lan.LanguageList()) {
    names.insert(name);
    EXPECT_FALSE(value.empty()) << name;
  }
  // Compared as whole sets, so a missing name and an extra one both fail.
  EXPECT_EQ(names, std::set<std::string>(LocalizationClasses::LANGUAGE.begin(), LocalizationClasses::LANGUAGE.end()));
}

TEST(ShippedLanguageFileTest, EveryKeyHasAllSixLanguages) {
  L10nPlatform::Reset();
  RealFiles real;
  DBManager_Language lan;
  const auto table = LoadShipped(lan);
  // Without this an empty table would pass, as the loop below would check nothing.
  ASSERT_FALSE(table.empty());
  for (const auto& [key, texts] : table) {
    for (const auto& language : LocalizationClasses::LANGUAGE) {
      auto it = texts.find(language);
      EXPECT_TRUE(it != texts.end() && !it->second.empty()) << key << " has no " << language << " text";
    }
  }
}

TEST(ShippedLanguageFileTest, HasEveryKeyTheSourcesLookUp) {
  L10nPlatform::Reset();
  RealFiles real;
  DBManager_Language lan;
  const auto table = LoadShipped(lan);
  // Scans the sources as text, so keys that reach a lookup through a variable are not covered
  // here.
  const fs::path src = fs::path(TORV_SOURCE_DIR) / "src";
  for (const auto& file : fs::recursive_directory_iterator(src)) {
    const auto ext = file.path().extension();
    if (!file.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    for (const auto& key : KeysInSource(ReadFile(file.path()))) {
      auto it = table.find(key);
      if (it == table.end()) {
        // Reports and goes on, so one run lists all the gaps. The continue is needed because the
        // iterator has no entry to read below.
        ADD_FAILURE() << "Language.txt lacks \"" << key << "\" used in " << file.path().string();
        continue;
      }
      for (const auto& language : LocalizationClasses::LANGUAGE) {
        EXPECT_TRUE(it->second.count(language) && !it->second.at(language).empty())
            << "\"" << key << "\" (" << file.path().string() << ") has no " << language << " text";
      }
    }
  }
}

TEST(ShippedLanguageFileTest, LooksUpInTheDeviceLanguage) {
  auto& platform = L10nPlatform::Reset();
  RealFiles real;
  DBManager_Language lan;
  LoadShipped(lan);
  const std::vector<std::pair<torv::platform::SystemLanguage, std::string>> cases{
      {torv::platform::SystemLanguage::Japanese, "はい"},
      {torv::platform::SystemLanguage::ChineseSimplified, "是"},
      {torv::platform::SystemLanguage::Spanish, "Sí"},
      {torv::platform::SystemLanguage::German, "Yes"}};
  for (const auto& [device, yes] : cases) {
    platform.device.mLanguage = device;
    // Needed for each device, since the language chosen before is stored and would otherwise win.
    // One load serves all cases because the entities hold every language; German has no table
    // language and answers in English.
    lan.ReNewLanguage();
    EXPECT_EQ(lan.CheckLanguageData("Yes"), yes);
  }
}

TEST(ShippedLanguageFileTest, DownloadedCopyReplacesShippedTextsUntilRemoved) {
  L10nPlatform::Reset();
  RealFiles real;
  DBManager_Language lan;
  lan.SetLanguage("English");
  const std::string path = lan.GetLanguageFilePath(false);
  // Two keys are needed: with a single entity the lookup would load the shipped file over the
  // downloaded texts, and "Yep" would not be seen.
  const std::string downloaded =
      "English:English\n|[{\"Key\":\"Yes\",\"Languages\":[{\"LanguageName\":\"English\",\"LanguageData\":\"Yep\"}]},"
      "{\"Key\":\"No\",\"Languages\":[{\"LanguageName\":\"English\",\"LanguageData\":\"Nope\"}]}]";
  ASSERT_TRUE(real.Files().WriteBytes(path, std::vector<std::uint8_t>(downloaded.begin(), downloaded.end())));
  lan.LoadLanguagesFromDownload();
  EXPECT_EQ(lan.CheckLanguageData("Yes"), "Yep");

  ASSERT_TRUE(real.Files().Remove(path));
  lan.LoadLanguagesFromDownload();
  EXPECT_EQ(lan.CheckLanguageData("Yes"), "Yes");
  // "MCancel" was not in the downloaded copy, and its text differs from its key. This shows that
  // the shipped texts are back, whereas "Yes" would look the same if the key itself were returned.
  EXPECT_EQ(lan.CheckLanguageData("MCancel"), "Cancel");
}

}  // namespace

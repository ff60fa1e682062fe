/*
 * Drives DBManager_Language against in-memory phone services, from raw file text through parsing
 * and lookup to the choice of language. A text is split at its bars into a header, which becomes
 * the language list, and a JSON body, which becomes the entities. The entities are static, so they
 * outlive a manager object, and the fixture empties them before every test. Lookups go through a
 * cache that a change of language or a reload must drop, and they can themselves trigger a load of
 * the shipped file. Tests therefore load two entities wherever a lookup must not cause that extra
 * load.
 */
#include "l10n/db_manager_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "l10n_fakes.h"
#include "support/log_capture.h"

namespace {

using PavoFramework::DBManager_Language;
using PavoFramework::LocalizationClasses;
using torv::LogLevel;
using torv::l10n_test::L10nPlatform;
using torv::platform::SystemLanguage;
using torv::test::LogCapture;

// A six-language header and a body of the given entities.
std::string File(const std::string& body) {
  // The header ends with the bar that separates it from the body, so File("null") ends in "|null"
  // and File("") is a header with an empty body.
  return "Japanese:日本語\nEnglish:English\nChinese:繁體中文\nKorean:한국어\nSpain:Español\n"
         "ChineseSimplified:简体中文\n|" +
         body;
}

// Texts are pasted in without JSON escaping, so keys and texts must hold no quotes or backslashes.
// Entity("A", {{"English", "a"}}) gives
// {"Key":"A","Languages":[{"LanguageName":"English","LanguageData":"a"}]}, and an empty list gives
// "Languages":[].
std::string Entity(const std::string& key, const std::vector<std::pair<std::string, std::string>>& texts) {
  std::string out = R"({"Key":")" + key + R"(","Languages":[)";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ",";
    out += R"({"LanguageName":")" + texts[i].first + R"(","LanguageData":")" + texts[i].second + R"("})";
  }
  return out + "]}";
}

// Two entities are the least that keep a lookup from loading the shipped file. The second has no
// Japanese text, which forces the fall back to English.
const std::string kTwoKeys = "[" + Entity("Yes", {{"Japanese", "はい"}, {"English", "Yes"}}) + "," +
                             Entity("OnlyEnglish", {{"English", "Only in English"}}) + "]";

class DBManagerLanguageTest : public ::testing::Test {
 protected:
  // The fixture's members are built before this runs, so lan already exists when the new fakes are
  // installed. Clearing the entities is needed because the static list would carry over from the
  // previous test in the same process.
  void SetUp() override {
    platform = &L10nPlatform::Reset();
    DBManager_Language::Entities().clear();
  }
  // Keeps the order of the list and any duplicates, so comparisons check the load order as well as
  // the content.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& e : DBManager_Language::Entities()) keys.push_back(e.Key);
    return keys;
  }

  // Not owned: the next Reset() deletes the object behind it, so it is good for the current test
  // alone.
  L10nPlatform* platform = nullptr;
  DBManager_Language lan;
};

// ---- the file format ----

TEST_F(DBManagerLanguageTest, TextWithoutBarKeepsEntitiesAndHeader) {
  // The second text has a valid header line and valid JSON but no bar. Had its header been taken
  // before the bar was looked for, "Japanese" would now be "x" and the list would have one name
  // instead of six.
  lan.LoadLanguagesFile(File(kTwoKeys));
  lan.LoadLanguagesFile("Japanese:x\n[{\"Key\":\"Other\",\"Languages\":[]}]");
  lan.LoadLanguagesFile("");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Yes", "OnlyEnglish"}));
  EXPECT_EQ(lan.LanguageList().size(), 6u);
  EXPECT_EQ(lan.LanguageList().at("Japanese"), "日本語");
}

TEST_F(DBManagerLanguageTest, HeaderLinesGiveNameAndValue) {
  // One line per edge case: the carriage return is dropped, the value stops at a second colon
  // ("two:ignored" gives "two"), lines without a colon are skipped, and either side of the colon
  // may be empty.
  lan.LoadLanguagesFile("First:one\r\nSecond:two:ignored\nno colon here\n\nEmpty:\n:anonymous\n|[]");
  const std::map<std::string, std::string> expected{
      {"First", "one"}, {"Second", "two"}, {"Empty", ""}, {"", "anonymous"}};
  EXPECT_EQ(lan.LanguageList(), expected);

  // The next file's header replaces the list entirely.
  lan.LoadLanguagesFile("Only:this\n|[]");
  EXPECT_EQ(lan.LanguageList(), (std::map<std::string, std::string>{{"Only", "this"}}));
}

TEST_F(DBManagerLanguageTest, BodyEndsAtSecondBar) {
  const std::string body = "[" + Entity("A", {{"English", "a"}}) + "]";
  // Text after the second bar is not parsed, so broken JSON there does no harm. It also means that
  // a bar inside a translated text would cut the body short.
  lan.LoadLanguagesFile("English:English\n|" + body + "|trailing {not json| at all");
  EXPECT_EQ(lan.LanguageTxt(), body);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"A"}));
}

// The body may be a bare object instead of an array; it then counts as a list of one.
TEST_F(DBManagerLanguageTest, SingleObjectBodyIsOneEntity) {
  lan.LoadLanguagesFile(File(Entity("Solo", {{"English", "alone"}})));
  ASSERT_EQ(Keys(), (std::vector<std::string>{"Solo"}));
  EXPECT_EQ(DBManager_Language::Entities()[0].Languages.at(0).LanguageData, "alone");
}

// Three different failures, a JSON null, malformed JSON and an empty body, log one error apiece,
// hence the count of 3. In all of them no list comes out of the body, so the old entities stay.
TEST_F(DBManagerLanguageTest, NullOrBrokenBodyKeepsPreviousEntities) {
  lan.LoadLanguagesFile(File(kTwoKeys));
  LogCapture log;
  lan.LoadLanguagesFile(File("null"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "language json is null"));
  lan.LoadLanguagesFile(File("[{\"Key\":\"X\",\"Languages\":[}"));
  lan.LoadLanguagesFile(File(""));
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 3);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Yes", "OnlyEnglish"}));
}

// Unlike a body that does not parse at all, this one is valid JSON with a wrong type inside. The
// old entities are already gone by then: neither "Yes" nor "OnlyEnglish" remains, "First" is kept,
// and "Third" is not reached.
TEST_F(DBManagerLanguageTest, BadEntityStopsLoadingButKeepsEntitiesBeforeIt) {
  lan.LoadLanguagesFile(File(kTwoKeys));
  LogCapture log;
  lan.LoadLanguagesFile(File("[" + Entity("First", {{"English", "1"}}) +
                             R"(,{"Key":"Second","Languages":"not an array"},)" +
                             Entity("Third", {{"English", "3"}}) + "]"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Languages"));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"First"}));
}

struct FontCase {
  // Raw JSON members, pasted after LanguageName in the single language entry of the test's file.
  const char* entry;
  // Compared only when loads is true; the rejected cases leave it empty.
  const char* fontName;
  bool loads;
};

class FontFieldTest : public DBManagerLanguageTest, public ::testing::WithParamInterface<FontCase> {};

// Within one entry later members win, and FontIndex writes the font name.
TEST_P(FontFieldTest, FontNameFollowsMemberOrder) {
  LogCapture log;
  lan.LoadLanguagesFile(File(std::string(R"({"Key":"K","Languages":[{"LanguageName":"English",)") +
                             GetParam().entry + "}]}"));
  const auto& entities = DBManager_Language::Entities();
  // Has to be an ASSERT: after a mismatch the code below would index into an empty list.
  ASSERT_EQ(entities.empty(), !GetParam().loads);
  if (GetParam().loads) {
    EXPECT_EQ(entities[0].Languages.at(0).FontName, GetParam().fontName);
    EXPECT_TRUE(log.Empty());
  } else {
    EXPECT_TRUE(log.Has(LogLevel::Error, "FontIndex"));
  }
}

// The first two cases hold the same members in a different order, and the later one decides the
// name. Index -1 is accepted and leaves "A" as it was, while 5 is out of range and "1" is a
// string, so both are errors and the entity is not kept.
INSTANTIATE_TEST_SUITE_P(
    Entries, FontFieldTest,
    ::testing::Values(FontCase{R"("FontName":"A","FontIndex":1)", "NotoSansCJKtc-Light", true},
                      FontCase{R"("FontIndex":1,"FontName":"A")", "A", true},
                      FontCase{R"("FontIndex":4)", "NotoSansCJKkr-Light", true},
                      FontCase{R"("FontName":"A","FontIndex":-1)", "A", true},
                      FontCase{R"("FontIndex":5)", "", false},
                      FontCase{R"("FontIndex":"1")", "", false}));

// A default entity starts with blank slots, and the index -1 is the value that changes no font in
// the cases above. Loading does not leave these blanks in front of parsed entries: the
// single-object test finds its text at position 0.
TEST_F(DBManagerLanguageTest, NewEntitiesHaveOneEmptySlotPerLanguage) {
  LocalizationClasses::LanguageEntity entity;
  ASSERT_EQ(entity.Languages.size(), LocalizationClasses::LANGUAGE.size());
  EXPECT_EQ(entity.Languages[0].FontIndexValue(), -1);
  EXPECT_TRUE(entity.Languages[0].LanguageName.empty());
}

// ---- lookup ----

TEST_F(DBManagerLanguageTest, LooksUpCurrentLanguageThenEnglishOnceCached) {
  lan.SetLanguage("Japanese");
  lan.LoadLanguagesFile(File(kTwoKeys));
  // Capturing starts after the load, so only messages from lookups are counted. The first
  // "OnlyEnglish" lookup logs the missing Japanese text and falls back to English; the second is
  // answered from the cache, so the count stays 1.
  LogCapture log;
  EXPECT_EQ(lan.CheckLanguageData("Yes"), "はい");
  EXPECT_EQ(lan.CheckLanguageData("OnlyEnglish"), "Only in English");
  EXPECT_EQ(lan.CheckLanguageData("OnlyEnglish"), "Only in English");
  EXPECT_EQ(log.Count(LogLevel::Info, "no find the key : OnlyEnglish in language: Japanese"), 1);
}

TEST_F(DBManagerLanguageTest, UnknownKeyAnswersTheKeyItself) {
  lan.SetLanguage("Korean");
  lan.LoadLanguagesFile(File(kTwoKeys));
  LogCapture log;
  // The answer for an unknown key is a made-up entry: the key as its text, the current language as
  // its name and a default font, which is the jp one even for Korean. The entry is cached too, so
  // the second lookup adds no warning.
  const auto entry = lan.GetLanValueByKey("NoSuchKey");
  EXPECT_EQ(entry.LanguageData, "NoSuchKey");
  EXPECT_EQ(entry.LanguageName, "Korean");
  EXPECT_EQ(entry.FontName, "NotoSansCJKjp-Light");
  EXPECT_EQ(lan.CheckLanguageData("NoSuchKey"), "NoSuchKey");
  EXPECT_EQ(log.Count(LogLevel::Warning, "sLanEntities's key not found :NoSuchKey"), 1);
}

TEST_F(DBManagerLanguageTest, EntitiesWithoutUsableEntryAreSkipped) {
  lan.SetLanguage("Spain");
  // Of the four entities, the first has no Key and is reported during the lookup, not while
  // loading. The first "K" has neither Spanish nor English text, so the search goes on to the
  // second "K" and finds "segundo".
  lan.LoadLanguagesFile(File("[" + std::string(R"({"Languages":[{"LanguageName":"Spain","LanguageData":"x"}]},)") +
                             Entity("K", {{"Korean", "한국어만"}}) + "," + Entity("K", {{"Spain", "segundo"}}) + "," +
                             Entity("Empty", {{"Spain", ""}}) + "]"));
  LogCapture log;
  EXPECT_EQ(lan.CheckLanguageData("K"), "segundo");
  EXPECT_TRUE(log.Has(LogLevel::Error, "bad code"));
  // An empty text shows the key rather than nothing.
  EXPECT_EQ(lan.CheckLanguageData("Empty"), "Empty");
}

// The same key must give a new text after the switch, so the cached "はい" has to go. The entities
// stay, since they hold all languages and need no reload.
TEST_F(DBManagerLanguageTest, ChangingLanguageForgetsLookedUpTexts) {
  lan.SetLanguage("Japanese");
  lan.LoadLanguagesFile(File(kTwoKeys));
  EXPECT_EQ(lan.CheckLanguageData("Yes"), "はい");
  lan.SetLanguage("English");
  EXPECT_EQ(lan.CheckLanguageData("Yes"), "Yes");
  EXPECT_EQ(DBManager_Language::Entities().size(), 2u);
}

TEST_F(DBManagerLanguageTest, ReloadReplacesTextsLookedUpBefore) {
  lan.SetLanguage("English");
  lan.LoadLanguagesFile(File(kTwoKeys));
  // This caches the key itself as the answer for "New". If the reload kept the cache, the later
  // lookup would still say "New" instead of "Fresh". The reloaded file has two entities so that
  // the lookup does not pull in the shipped file.
  EXPECT_EQ(lan.CheckLanguageData("New"), "New");
  lan.LoadLanguagesFile(File("[" + Entity("New", {{"English", "Fresh"}}) + "," + Entity("Yes", {{"English", "Y"}}) + "]"));
  EXPECT_EQ(lan.CheckLanguageData("New"), "Fresh");
}

TEST_F(DBManagerLanguageTest, LookupWithAlmostNoEntitiesLoadsShippedFile) {
  platform->files.mShipped["Language.txt"] = File(kTwoKeys);
  lan.SetLanguage("English");
  // One entity is still too few: a lookup with a count of 0 or 1 reads the shipped file first,
  // which replaces "Lonely" with the two keys and then answers "Yes".
  lan.LoadLanguagesFile(File(Entity("Lonely", {{"English", "1"}})));
  LogCapture log;
  EXPECT_EQ(lan.CheckLanguageData("Yes"), "Yes");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "sLanEntities's count <= 1"));
  EXPECT_EQ(platform->files.mShippedReads, 1);
  // Enough entities now: further lookups do not read the file again.
  EXPECT_EQ(lan.CheckLanguageData("OnlyEnglish"), "Only in English");
  EXPECT_EQ(platform->files.mShippedReads, 1);
}

TEST_F(DBManagerLanguageTest, ShippedLoadUnderWayIsNotStartedAgain) {
  platform->files.mShipped["Language.txt"] = File(kTwoKeys);
  LogCapture log;
  // The hook runs inside the file read, while the outer load is still under way. The nested call
  // must return with a warning; without that guard it would read again, run the hook again and
  // recurse without end. The flag must be down once the outer load is done, or later loads would
  // be refused.
  platform->files.mOnShippedRead = [this] { lan.LoadLanguagesFromNative(); };
  lan.LoadLanguagesFromNative();
  EXPECT_EQ(log.Count(LogLevel::Warning, "lanugae file loadding!"), 1);
  EXPECT_EQ(platform->files.mShippedReads, 1);
  EXPECT_FALSE(lan.IsLoadingLanguagesFile());
  EXPECT_EQ(Keys().size(), 2u);
}

// ---- where the file comes from ----

TEST_F(DBManagerLanguageTest, PersistentCopyWinsOverShippedFile) {
  platform->files.mShipped["Language.txt"] = File(kTwoKeys);
  // "/data" is the persistent path of the fake file system. The single entity here is enough
  // because the test reads the list directly and does no lookup.
  platform->files.mFiles["/data/Language.txt"] = File("[" + Entity("Downloaded", {{"English", "d"}}) + "]");
  EXPECT_EQ(lan.GetLanguageFilePath(false), "/data/Language.txt");
  LogCapture log;
  lan.LoadLanguagesFromDownload();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Downloaded"}));
  EXPECT_EQ(platform->files.mShippedReads, 0);
  EXPECT_TRUE(log.Has(LogLevel::Info, "load language from download finished"));
}

TEST_F(DBManagerLanguageTest, WithoutPersistentCopyTheShippedFileLoads) {
  platform->files.mShipped["Language.txt"] = File(kTwoKeys);
  LogCapture log;
  lan.LoadLanguagesFromDownload();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Yes", "OnlyEnglish"}));
  // This message belongs to the attempt and appears even without a persistent copy. The "finished"
  // one appears only when that copy was loaded, so its absence shows which path was taken.
  EXPECT_TRUE(log.Has(LogLevel::Info, "load language from download"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "load language from native finished"));
  EXPECT_FALSE(log.Has(LogLevel::Info, "load language from download finished"));
}

// Start-up looks up a text before the start screen loads the texts: the shipped file is read
// once, and a copy downloaded later still wins.
TEST_F(DBManagerLanguageTest, TheShippedFileALookupLoadedIsNotReadAgainButADownloadedCopyIs) {
  platform->files.mShipped["Language.txt"] = File(kTwoKeys);
  lan.SetLanguage("English");
  // With no entities yet, this lookup reads the shipped file. The load that follows finds no
  // persistent copy and sees that the shipped texts are already in place, so the read count stays
  // 1.
  EXPECT_EQ(lan.CheckLanguageData("Yes"), "Yes");
  lan.LoadLanguagesFromDownload();
  EXPECT_EQ(platform->files.mShippedReads, 1);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Yes", "OnlyEnglish"}));

  platform->files.mFiles["/data/Language.txt"] = File("[" + Entity("Downloaded", {{"English", "d"}}) + "]");
  lan.LoadLanguagesFromDownload();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Downloaded"}));
  // The downloaded copy gone again: the shipped texts come back.
  platform->files.mFiles.erase("/data/Language.txt");
  lan.LoadLanguagesFromDownload();
  // The downloaded copy had replaced the shipped texts, so they count as no longer loaded and a
  // second read is needed.
  EXPECT_EQ(platform->files.mShippedReads, 2);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Yes", "OnlyEnglish"}));
}

TEST_F(DBManagerLanguageTest, UnreadablePersistentCopyFallsBackToShippedFile) {
  platform->files.mShipped["Language.txt"] = File(kTwoKeys);
  // Makes Exists() true while ReadBytes() gives nothing, so the loader gets past the existence
  // check and fails at the read.
  platform->files.mUnreadable["/data/Language.txt"] = true;
  LogCapture log;
  lan.LoadLanguagesFromDownload();
  EXPECT_EQ(Keys().size(), 2u);
  EXPECT_TRUE(log.Has(LogLevel::Error, "/data/Language.txt"));
}

TEST_F(DBManagerLanguageTest, MissingShippedFileIsReportedNotFatal) {
  LogCapture log;
  lan.LoadLanguagesFromDownload();
  EXPECT_TRUE(log.Has(LogLevel::Error, "Language.txt"));
  EXPECT_FALSE(lan.IsLoadingLanguagesFile());
  lan.SetLanguage("English");
  // There are no entities at all here, so "Yes" is the key coming back and not a translation. The
  // lookup must cope with the shipped file still being absent.
  EXPECT_EQ(lan.CheckLanguageData("Yes"), "Yes");
}

// ---- choosing the language ----

struct ChoiceCase {
  SystemLanguage device;
  // Selects the header with six names; otherwise a header with two names is loaded, which is too
  // short to limit the choice.
  bool fullHeader;
  const char* expected;
};

class LanguageChoiceTest : public DBManagerLanguageTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoiceTest, DeviceLanguagePicksTableLanguage) {
  platform->device.mLanguage = GetParam().device;
  // A full header offers its own names; here they lack Korean and add "Deutsch".
  lan.LoadLanguagesFile(GetParam().fullHeader
                            ? "Japanese:a\nEnglish:b\nChinese:c\nSpain:d\nChineseSimplified:e\nDeutsch:f\n|[]"
                            : "Japanese:a\nEnglish:b\n|[]");
  EXPECT_EQ(lan.Language(), GetParam().expected);
  // The choice is stored and saved, so the next launch keeps it.
  EXPECT_EQ(platform->prefs.mSaved.at("Language"), GetParam().expected);
}

// Korean shows the effect of the header: the short one lacks it but the built-in names still allow
// "Korean", while the full one lacks it and gives "English". Device languages without a table
// language, such as German, end at English, and both general and traditional Chinese give
// "Chinese".
INSTANTIATE_TEST_SUITE_P(
    Devices, LanguageChoiceTest,
    ::testing::Values(ChoiceCase{SystemLanguage::ChineseSimplified, false, "ChineseSimplified"},
                      ChoiceCase{SystemLanguage::ChineseTraditional, false, "Chinese"},
                      ChoiceCase{SystemLanguage::Chinese, false, "Chinese"},
                      ChoiceCase{SystemLanguage::German, false, "English"},
                      ChoiceCase{SystemLanguage::Japanese, false, "Japanese"},
                      ChoiceCase{SystemLanguage::Korean, false, "Korean"},
                      ChoiceCase{SystemLanguage::Spanish, false, "Spain"},
                      ChoiceCase{SystemLanguage::Unknown, false, "English"},
                      ChoiceCase{SystemLanguage::Korean, true, "English"},
                      ChoiceCase{SystemLanguage::ChineseTraditional, true, "Chinese"},
                      ChoiceCase{SystemLanguage::Spanish, true, "Spain"}));

// A stored name is taken before the device is asked. ReNewLanguage() chooses from the device
// again, so "Korean" gives way to "Japanese".
TEST_F(DBManagerLanguageTest, StoredLanguageWinsUntilRenewed) {
  platform->device.mLanguage = SystemLanguage::Japanese;
  platform->prefs.SetString("Language", "Korean");
  EXPECT_EQ(lan.Language(), "Korean");
  lan.ReNewLanguage();
  EXPECT_EQ(lan.Language(), "Japanese");
}

TEST_F(DBManagerLanguageTest, LanguageVersionDefaultsToZero) {
  EXPECT_EQ(lan.LanguageVersion(), 0);
  lan.SetLanguageVersion(7);
  EXPECT_EQ(lan.LanguageVersion(), 7);
}

// ---- name and text order ----

TEST_F(DBManagerLanguageTest, NameComesFirstInJapaneseAndChinese) {
  // "Other" has no texts and is there to bring the list to two entities. Word order follows the
  // current language and not the language of the text found: Chinese has no entry, so it borrows
  // the English "Left " but still puts the name first, giving "ALeft ". Korean borrows the same
  // text and puts the name last.
  lan.LoadLanguagesFile(File("[" + Entity("CheckOutShop", {{"Japanese", "から退店"}, {"English", "Left "},
                                                           {"ChineseSimplified", "已签退"}}) + "," +
                             Entity("Other", {}) + "]"));
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Japanese", "Aから退店"}, {"ChineseSimplified", "A已签退"}, {"Chinese", "ALeft "}, {"English", "Left A"},
      {"Korean", "Left A"}};
  for (const auto& [language, expected] : cases) {
    lan.SetLanguage(language);
    EXPECT_EQ(lan.JoinNameAndText("A", "CheckOutShop"), expected) << language;
  }
}

TEST_F(DBManagerLanguageTest, TextLookupForScreensLeavesEmptyKeyAlone) {
  lan.SetLanguage("Japanese");
  lan.LoadLanguagesFile(File(kTwoKeys));
  auto lookup = lan.TextLookup();
  EXPECT_EQ(lookup("Yes"), "はい");
  EXPECT_EQ(lookup("Missing"), "Missing");
  LogCapture log;
  // An empty key must come back without a lookup, since an ordinary unknown key would log a
  // warning.
  EXPECT_EQ(lookup(""), "");
  EXPECT_TRUE(log.Empty());
}

}  // namespace

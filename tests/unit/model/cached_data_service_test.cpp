// The phone-side cache against real files: the preference store's JSON file, PNG pictures
// under a data folder, and an in-memory keychain for the password.

#include "model/playdata/cached_data_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/playdata/play_data.h"
#include "platform/device_info.h"
#include "platform/json_file_preferences.h"
#include "platform/local_file_system.h"
#include "platform/platform.h"
#include "support/app_world.h"
#include "support/log_capture.h"
#include "support/memory_secure_store.h"
#include "unit/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using torv::LogLevel;
using torv::platform::Image;
using torv::platform::Platform;
using torv::test::LogCapture;

// These tests save through the cache service, then read back through it, through the stores
// beneath it, or from the raw files. The service is a single shared instance, so a restart of the
// app is played by Install(), which puts a new preference store over the same file while the
// keychain object lives on. Snapshots are made by Fill() from a seed and compared by ExpectSame(),
// which lets a test tell which version it got back. Several tests write damaged or old-style text
// straight into the preferences to see how the service copes.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every field of a bundle set to a value derived from `seed`, so two bundles with the same
// seed are equal field by field and different seeds differ everywhere.
void Fill(PlayData& p, int seed) {
  using namespace torv::records;
  const float f = static_cast<float>(seed);
  p.TotalHitBullCount = seed + 1;
  p.TotalHitDBullCount = seed + 2;
  // Quarters, halves and eighths of small whole numbers are exact in a float, so the comparison
  // after the trip through JSON can ask for equality without a tolerance.
  p.CountUpMax = f + 0.25f;
  p.CRCountUpMax = f + 0.5f;
  p.HalfItMax = f + 0.75f;
  p.NextRank = f / 8;
  Game01Data zeroOne;
  zeroOne.ppr = seed + 0.1;
  zeroOne.ppd = seed + 0.2;
  GameCrData cricket;
  cricket.mpr = seed + 0.3;
  cricket.mpr1 = seed + 0.4;
  // The score lists are optional and start out absent; an empty list has to be put in before
  // anything can be pushed through the arrow.
  zeroOne.scores.emplace();
  cricket.scores.emplace();
  // Thirty entries make a full history. The damaged-snapshot test counts on this length when it
  // takes one entry away or adds one.
  for (int order = 1; order <= 30; ++order) {
    zeroOne.scores->push_back({order, seed + order * 0.5, seed + order * 0.25});
    cricket.scores->push_back({order, seed + order * 0.125, seed + order * 0.0625});
  }
  // The averages and per-game histories that ExpectSame() compares are not assigned directly here;
  // the game records are handed over and the bundle takes its values from them.
  p.Set01Game(zeroOne);
  p.SetCrGame(cricket);
  for (int t = 1; t <= 14; ++t) p.Award.SetValue(static_cast<AwardType>(t), seed * 100 + t);
  p.Analysis01 = {f + 1, f + 2, f + 3, f + 4, f + 5, f + 6, f + 7, f + 8, f + 9, f + 10, f + 11, f + 12};
  p.AnalysisCr = {f + 1, f + 2, f + 3, f + 4, f + 5, f + 6, f + 7, f + 8, f + 9, f + 10, f + 11, f + 12, f + 13, f + 14};
  p.RatingRank.SetValue(TotallyRatingRank(f + 0.5f, f + 1.5f, "AA"));
  for (GameKind kind : GameKindExtension::kAll) {
    const float k = static_cast<float>(static_cast<int>(kind));
    std::vector<float> scores;
    // The kind shifts the whole list, so two histories stored under each other's kind would not
    // compare equal. With seed 2 and a kind of value 1 the scores run from 21 to 50.
    for (int i = 0; i < 30; ++i) scores.push_back(f * 10 + k + static_cast<float>(i));
    p.SetScore(kind, f + k, f + k / 2, scores);
  }
}

// Uses EXPECT throughout, so one run names all the fields that differ instead of stopping at the
// first. A field added to the bundle is covered only once it is added both here and in Fill().
void ExpectSame(const PlayData& read, const PlayData& stored) {
  EXPECT_EQ(read.TotalHitBullCount, stored.TotalHitBullCount);
  EXPECT_EQ(read.TotalHitDBullCount, stored.TotalHitDBullCount);
  EXPECT_EQ(read.ZeroOne80PPR, stored.ZeroOne80PPR);
  EXPECT_EQ(read.CR80MPR, stored.CR80MPR);
  EXPECT_EQ(read.ZeroOne100PPD, stored.ZeroOne100PPD);
  EXPECT_EQ(read.CR100MPR, stored.CR100MPR);
  EXPECT_EQ(read.CountUpMax, stored.CountUpMax);
  EXPECT_EQ(read.CRCountUpMax, stored.CRCountUpMax);
  EXPECT_EQ(read.HalfItMax, stored.HalfItMax);
  EXPECT_EQ(read.NextRank, stored.NextRank);
  EXPECT_EQ(read.ZeroOnePlayCount, stored.ZeroOnePlayCount);
  EXPECT_EQ(read.CRPlayCount, stored.CRPlayCount);
  EXPECT_EQ(read.ZeroOne100PPRHistory(), stored.ZeroOne100PPRHistory());
  EXPECT_EQ(read.ZeroOne80PPRHistory(), stored.ZeroOne80PPRHistory());
  EXPECT_EQ(read.CR80MPRHistory(), stored.CR80MPRHistory());
  EXPECT_EQ(read.CR100MPRHistory(), stored.CR100MPRHistory());
  EXPECT_EQ(read.Award.AwardDict(), stored.Award.AwardDict());
  EXPECT_EQ(read.AnalysisCr, stored.AnalysisCr);
  EXPECT_EQ(read.RatingRank.Value(), stored.RatingRank.Value());
  for (std::size_t i = 0; i < read.Histories().size(); ++i) {
    EXPECT_EQ(read.Histories()[i].MaxScore, stored.Histories()[i].MaxScore);
    EXPECT_EQ(read.Histories()[i].AverageScore, stored.Histories()[i].AverageScore);
    EXPECT_EQ(read.Histories()[i].LatestHistory(), stored.Histories()[i].LatestHistory());
  }
  // The two hat-success rates are not kept.
  ZeroOneAnalysis expected = stored.Analysis01;
  // Zeroing the two rates in a copy keeps the rest of the struct under comparison and also demands
  // that they read back as exactly 0.
  expected.HatSuccess30Rate = 0;
  expected.HatSuccess5Rate = 0;
  EXPECT_EQ(read.Analysis01, expected);
}

// The cache asks nothing of the device; the platform wants one installed all the same.
class NoDevice : public torv::platform::IDeviceInfo {
 public:
  std::string UniqueIdentifier() const override { return "cache-test"; }
  torv::platform::SystemLanguage Language() const override { return torv::platform::SystemLanguage::English; }
  bool IsNetReachable() const override { return false; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "1.0.0"; }
  bool OpenURL(const std::string&) override { return true; }
  bool ComposeMail(const std::string&, const std::string&, const std::string&) override { return true; }
};

// Replaces the set-up of its base with stores backed by real files in a temporary folder, so a
// test can look at what reached the disk as well as at what the service answers.
class CachedDataServiceTest : public torv::test::AppWorldTest {
 protected:
  void SetUp() override { Install(); }
  void TearDown() override {
    // The world ends while the stores are still there. The keychain is a member of this fixture,
    // so it is taken back from the platform before it is destroyed.
    world.End();
    Platform::InstallSecureStore(nullptr);
  }
  // As a new start of the app finds what the last one left.
  void Install() {
    // The new store is built over the same path, so what a test finds after a second Install() has
    // to have been saved to the file and cannot come from the old store's memory.
    prefs = std::make_unique<torv::platform::JsonFilePreferences>(PrefsFile().string());
    files = std::make_unique<torv::platform::LocalFileSystem>(DataDir().string(), (folder.Path() / "assets").string());
    Platform::Install(prefs.get(), files.get(), &device);
    Platform::InstallSecureStore(&keychain);
  }
  fs::path PrefsFile() const { return folder.Path() / "preferences.json"; }
  fs::path DataDir() const { return folder.Path() / "data"; }
  // Parses into the ordered kind of JSON, which keeps the names in the order they were written;
  // the tests on field order depend on that.
  Json StoredJson(const std::string& key) { return Json::parse(prefs->GetString(key)); }

  CachedDataService& cache = CachedDataService::Instance();
  // Declared before the two stores and therefore destroyed after them, so the folder outlives the
  // objects that work in it.
  platform_test::TempFolder folder;
  torv::test::MemorySecureStore keychain;
  NoDevice device;
  std::unique_ptr<torv::platform::JsonFilePreferences> prefs;
  std::unique_ptr<torv::platform::LocalFileSystem> files;
};

// ---- sign-in ----

TEST_F(CachedDataServiceTest, ThePasswordGoesToTheKeychainAndNeverToThePreferenceFile) {
  cache.SaveLogin("ann@example.com", "s3cret-Pass", false);
  EXPECT_TRUE(cache.IsExistLoginInfo());
  EXPECT_EQ(cache.GetMailAddress(), "ann@example.com");
  EXPECT_EQ(cache.GetPassword(), "s3cret-Pass");
  EXPECT_EQ(keychain.Read(CachedDataService::KEY_Password), "s3cret-Pass");
  EXPECT_FALSE(prefs->HasKey(CachedDataService::KEY_Password));
  const std::string onDisk = ReadText(PrefsFile());
  // Finding the mail address proves that the file was written and read; without it the missing
  // password on the next line would prove nothing.
  EXPECT_NE(onDisk.find("ann@example.com"), std::string::npos);
  EXPECT_EQ(onDisk.find("s3cret-Pass"), std::string::npos);

  // The next start reads it back from the saved file and the keychain.
  Install();
  EXPECT_TRUE(cache.IsExistLoginInfo());
  EXPECT_EQ(cache.GetPassword(), "s3cret-Pass");

  cache.RemoveLoginInfo();
  EXPECT_FALSE(cache.IsExistLoginInfo());
  EXPECT_EQ(cache.GetMailAddress(), "");
  EXPECT_EQ(cache.GetPassword(), "");
  EXPECT_FALSE(keychain.Read(CachedDataService::KEY_Password));
  // A removal that only changed memory would be undone by the next start, so the answer is asked
  // for again from the file.
  Install();
  EXPECT_FALSE(cache.IsExistLoginInfo());
}

// A missing keychain and one that refuses must end the same way: no sign-in on record, and no
// falling back to the preference file.
TEST_F(CachedDataServiceTest, WithoutAWorkingKeychainThePasswordIsNotKeptAtAll) {
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "keychain that refuses" : "no keychain");
    keychain.available = false;
    Platform::InstallSecureStore(installed ? &keychain : nullptr);
    cache.SaveLogin("ann@example.com", "s3cret-Pass", false);
    EXPECT_FALSE(cache.IsExistLoginInfo());
    EXPECT_EQ(cache.GetPassword(), "");
    // ReadText() gives an empty text for a file that cannot be opened, so this holds too when
    // nothing was written at all.
    EXPECT_EQ(ReadText(PrefsFile()).find("s3cret-Pass"), std::string::npos);
  }
}

// The cases share one cache and the first is accepted, so a blank save after it must also end the
// sign-in that was there. Blank means nothing but white space: " \tx " holds one letter and is
// enough.
TEST_F(CachedDataServiceTest, SignInIsStoredOnlyWhenMailAndPasswordAreNotBlank) {
  const struct {
    const char* mail;
    const char* password;
    bool exists;
  } cases[] = {{"a@b.c", "pw", true}, {"a@b.c", "   ", false}, {"a@b.c", "", false},
               {"", "pw", false},     {" \t", "pw", false},    {"a@b.c", " \tx ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "'" << c.mail << "' '" << c.password << "'");
    cache.SaveLogin(c.mail, c.password, false);
    EXPECT_EQ(cache.IsExistLoginInfo(), c.exists);
  }
}

// Since presence alone decides, a stored 0 still means guest. Ending guest mode therefore has to
// delete the key, which both a member's SaveLogin() and RemoveLoginInfo() do.
TEST_F(CachedDataServiceTest, GuestIsTheKeysPresenceWhateverItsValue) {
  cache.SaveLogin("g@b.c", "pw", true);
  EXPECT_TRUE(cache.IsGuest());
  EXPECT_EQ(prefs->GetInt(CachedDataService::KEY_IsGuest), 1);
  prefs->SetInt(CachedDataService::KEY_IsGuest, 0);
  EXPECT_TRUE(cache.IsGuest());
  cache.SaveLogin("m@b.c", "pw", false);
  EXPECT_FALSE(cache.IsGuest());
  cache.SaveLogin("g@b.c", "pw", true);
  cache.RemoveLoginInfo();
  EXPECT_FALSE(cache.IsGuest());
}

TEST_F(CachedDataServiceTest, AClearTextPasswordFromAnEarlierInstallMovesIntoTheKeychain) {
  // Written past the service, straight into the preferences, because SaveLogin() would put the
  // password into the keychain.
  prefs->SetString(CachedDataService::KEY_MailAddress, "old@example.com");
  prefs->SetString(CachedDataService::KEY_Password, "left-in-clear");
  // Saved before the second Install(), as the new store starts from the file and would otherwise
  // not see the two values.
  prefs->Save();
  Install();

  cache.MigrateClearTextPassword();
  EXPECT_EQ(keychain.Read(CachedDataService::KEY_Password), "left-in-clear");
  EXPECT_FALSE(prefs->HasKey(CachedDataService::KEY_Password));
  EXPECT_EQ(ReadText(PrefsFile()).find("left-in-clear"), std::string::npos);
  EXPECT_TRUE(cache.IsExistLoginInfo());
  EXPECT_EQ(cache.GetPassword(), "left-in-clear");

  // Found by a read as well, when nobody moved it at start-up.
  prefs->SetString(CachedDataService::KEY_Password, "again-in-clear");
  // The keychain still holds "left-in-clear" at this point, so the text in the preferences wins
  // over it. The read also moves it, which is why the key is gone on the next line.
  EXPECT_EQ(cache.GetPassword(), "again-in-clear");
  EXPECT_FALSE(prefs->HasKey(CachedDataService::KEY_Password));

  // Without a keychain it does not stay in clear either.
  keychain.available = false;
  // With nowhere to move it, the password is dropped. Losing the sign-in is accepted here rather
  // than leaving the text readable in the file.
  prefs->SetString(CachedDataService::KEY_Password, "nowhere-to-go");
  prefs->Save();
  // Starts before the migration so that it catches what the migration logs; the password must not
  // turn up there either.
  LogCapture log;
  cache.MigrateClearTextPassword();
  EXPECT_FALSE(prefs->HasKey(CachedDataService::KEY_Password));
  EXPECT_EQ(ReadText(PrefsFile()).find("nowhere-to-go"), std::string::npos);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("nowhere-to-go"), std::string::npos) << line.text;
}

// ---- play-data snapshots ----

TEST_F(CachedDataServiceTest, ASnapshotReadsBackEveryFieldButTheHatSuccessRates) {
  PlayData stored;
  Fill(stored, 3);
  // Guards the comparison below: were this rate already 0, its reading back as 0 would not show
  // that it is left out of the record.
  ASSERT_NE(stored.Analysis01.HatSuccess30Rate, 0.f);
  cache.StorePlayDataCache(7, stored);

  Install();  // from the file, as the next start finds it
  auto read = cache.GetPlayDataFromCache(7);
  ASSERT_TRUE(read);
  ExpectSame(*read, stored);
  EXPECT_FALSE(cache.GetPlayDataFromCache(8));

  // The record names its fields as the server's records do, in this order.
  const Json item = StoredJson(CachedDataService::KEY_PlayData)["playDatas"][0];
  EXPECT_EQ(item["playerId"], 7);
  std::vector<std::string> keys;
  // Gathers the names in stored order. A JSON object of the sorting kind would give them
  // alphabetically and hide a change of order.
  for (const auto& [key, value] : item["playData"].items()) keys.push_back(key);
  const std::vector<std::string> expected = {
      "totalHitBullCount", "totalHitDBullCount", "zeroOne80PPR", "cr80MPR", "zeroOne100PPD", "cr100MPR",
      "countUpMax", "crCountUpMax", "halfItMax", "nextRank", "zeroOnePlayCount", "crPlayCount", "ppr100History",
      "ppr80History", "mpr80History", "mpr100History", "award", "zeroOneAnalysis", "cricketAnalysis", "rank",
      "scoreHistory"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(item["playData"]["rank"]["rank"], "AA");
  // Game kinds are stored by name, not by number, so the stored text does not depend on the
  // numeric values of the enum.
  EXPECT_EQ(item["playData"]["scoreHistory"][0]["gameKind"], "CountUp");
  EXPECT_EQ(item["playData"]["scoreHistory"][8]["gameKind"], "HyperBull");
  EXPECT_EQ(item["playData"]["award"].size(), 14u);
}

// Player 7 is stored, then 9, then 7 again with other values. The second save must overwrite the
// first entry where it stands, leaving two entries with 7 still in front.
TEST_F(CachedDataServiceTest, SnapshotsAreKeptOnePerPlayerInTheOrderFirstStored) {
  PlayData a, b, c;
  Fill(a, 1);
  Fill(b, 2);
  Fill(c, 5);
  cache.StorePlayDataCache(7, a);
  cache.StorePlayDataCache(9, b);
  cache.StorePlayDataCache(7, c);
  const Json list = StoredJson(CachedDataService::KEY_PlayData)["playDatas"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["playerId"], 7);
  EXPECT_EQ(list[1]["playerId"], 9);
  ExpectSame(*cache.GetPlayDataFromCache(7), c);
  ExpectSame(*cache.GetPlayDataFromCache(9), b);
}

// NONE is a real rank value here and not a missing one: it has to survive the trip by name, and
// its colour must equal a gradation made with no values.
TEST_F(CachedDataServiceTest, RankNoneIsStoredByNameAndReadsBackTransparent) {
  PlayData p;
  Fill(p, 1);
  p.RatingRank.SetValue(TotallyRatingRank(0, 0, "NONE"));
  cache.StorePlayDataCache(4, p);
  EXPECT_EQ(StoredJson(CachedDataService::KEY_PlayData)["playDatas"][0]["playData"]["rank"]["rank"], "NONE");
  auto read = cache.GetPlayDataFromCache(4);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->RatingRank.Value().Rank, Rank::NONE);
  EXPECT_EQ(read->RatingRank.Value().RankColor, RankGradation{});
}

TEST_F(CachedDataServiceTest, ADamagedSnapshotIsTreatedAsAbsentWithAWarning) {
  PlayData good;
  Fill(good, 2);
  cache.StorePlayDataCache(7, good);
  // Each case that alters single fields starts from a fresh copy of this good record, so exactly
  // one thing is wrong at a time.
  const Json intact = StoredJson(CachedDataService::KEY_PlayData);

  const struct {
    const char* name;
    std::function<std::string()> text;
  } cases[] = {
      {"not JSON", [] { return std::string("{\"playDatas\": [ {\"playerId\": 7, "); }},
      {"not an object", [] { return std::string("[1, 2]"); }},
      {"a short history", [&] {
         Json j = intact;
         // Takes the last of the thirty entries away. A history of 29 is refused along with the
         // whole snapshot; it is not filled up.
         j["playDatas"][0]["playData"]["ppr80History"].erase(29);
         return j.dump();
       }},
      {"a missing record", [&] {
         Json j = intact;
         j["playDatas"][0]["playData"].erase("cricketAnalysis");
         return j.dump();
       }},
      {"a text for a number", [&] {
         Json j = intact;
         // A number written as text is not converted, even though "30" could be read as one.
         j["playDatas"][0]["playData"]["zeroOnePlayCount"] = "30";
         return j.dump();
       }},
      {"a score history longer than 30", [&] {
         Json j = intact;
         // Makes 31 scores, one more than a history may hold; the surplus is not cut off, the
         // snapshot is refused.
         j["playDatas"][0]["playData"]["scoreHistory"][2]["score"].push_back(1.0);
         return j.dump();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->SetString(CachedDataService::KEY_PlayData, c.text());
    // A new capture for each case, so the warning has to come from this read and not from an
    // earlier one.
    LogCapture log;
    EXPECT_FALSE(cache.GetPlayDataFromCache(7));
    bool warned = false;
    for (const auto& line : log.Lines()) warned |= line.level == LogLevel::Warning;
    EXPECT_TRUE(warned);
    // The next reply's snapshot is stored as if nothing had been there.
    cache.StorePlayDataCache(7, good);
    auto read = cache.GetPlayDataFromCache(7);
    ASSERT_TRUE(read);
    ExpectSame(*read, good);
  }
}

// A kind that cannot be matched is milder than other damage: the snapshot is still returned and
// that history keeps its initial 0. "COUNT UP" shows that names must match exactly, while 5 and
// null show that a value that is no text is skipped too and does not throw.
TEST_F(CachedDataServiceTest, AnUnknownGameKindSkipsOnlyThatHistory) {
  PlayData good;
  Fill(good, 2);
  cache.StorePlayDataCache(7, good);
  const Json intact = StoredJson(CachedDataService::KEY_PlayData);
  for (const Json& kind : {Json("COUNT UP"), Json(5), Json(nullptr)}) {
    SCOPED_TRACE(kind.dump());
    Json j = intact;
    j["playDatas"][0]["playData"]["scoreHistory"][0]["gameKind"] = kind;
    prefs->SetString(CachedDataService::KEY_PlayData, j.dump());
    LogCapture log;
    auto read = cache.GetPlayDataFromCache(7);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Histories()[0].MaxScore, 0.f);
    EXPECT_EQ(read->Histories()[1].MaxScore, good.Histories()[1].MaxScore);
    bool logged = false;
    // An error with this exact text, where a damaged snapshot gives a warning.
    for (const auto& line : log.Lines()) logged |= line.level == LogLevel::Error && line.text == "unexpected game kind.";
    EXPECT_TRUE(logged);
  }
}

// A snapshot store killed part-way leaves the last complete one readable: a child process
// keeps rewriting the cache and is killed while a write is under way.
TEST_F(CachedDataServiceTest, KillingTheAppDuringACacheWriteLeavesTheLastGoodSnapshot) {
  // The pipe carries one byte from the child, sent once all sixty players have been stored for the
  // first time. Before that there would be no complete snapshot to find after the kill.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    // Enough players that one save takes long enough to be caught writing.
    for (int version = 1;; ++version) {
      // The version serves as the seed, so the values read back later tell which round of the loop
      // wrote them.
      PlayData p;
      Fill(p, version);
      for (int player = 1; player <= 60; ++player) cache.StorePlayDataCache(player, p);
      if (version == 1) {
        const char byte = 1;
        // Leaves at once, without destructors or the test framework's own ending, which would
        // otherwise run a second time in the copied process and could remove the parent's folder.
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
      }
    }
  }
  ::close(ready[1]);
  char byte = 0;
  // The parent has closed its own writing end, so a child that dies early makes this read return 0
  // instead of blocking for good.
  const bool firstStored = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  // Wait until a temporary file of a save is there, i.e. the child is in the middle of one.
  bool caught = false;
  // Looks again without sleeping, because the temporary file exists only briefly; the limit on the
  // rounds keeps the test from hanging when none shows up.
  for (long spins = 0; firstStored && spins < 1000000L && !caught; ++spins) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.Path(), ec)) {
      // Searching backwards from position 0 can match only at the start, so this tests for the
      // prefix. A size above zero means that writing has begun.
      if (entry.path().filename().string().rfind("preferences.json.tmp-", 0) == 0 && entry.file_size(ec) > 0) {
        caught = true;
        break;
      }
    }
  }
  ::kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so nothing writes to the file while the parent reads it.
  // The checks on the child come after this, so their failing does not leave it running.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(firstStored);
  // Death by signal shows that the child was still in its loop and had not left through the exit
  // on a failed pipe write.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(caught) << "the child was never seen writing";

  Install();
  for (int player : {1, 30, 60}) {
    SCOPED_TRACE(player);
    auto read = cache.GetPlayDataFromCache(player);
    ASSERT_TRUE(read);
    // Whole: every field belongs to the same version.
    PlayData expected;
    // Fill() sets this count to the seed plus 1, so taking 1 away gives the version back: a count
    // of 42 means version 41. Players are checked one by one because the kill may fall between two
    // of them, leaving them at different versions.
    Fill(expected, read->TotalHitBullCount - 1);
    ExpectSame(*read, expected);
  }
}

// ---- pictures ----

Image Picture(int w, int h, std::uint8_t shade) {
  Image image{w, h, {}};
  // Four bytes per pixel, the second being the pixel's index, so swapped or shifted pixels show
  // up. With shade 40, pixel 5 is 40, 5, 7, 255.
  for (int i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), {shade, std::uint8_t(i), 7, 255});
  return image;
}

// The picture files and the stored path texts are two separate records: saving one does not change
// the other. Icons and cards are apart as well, so player 13 has an icon path and still no card
// path.
TEST_F(CachedDataServiceTest, PicturesArePngFilesPerPlayerAndTheirPathsReplaceInPlace) {
  EXPECT_FALSE(cache.IsExistPlayerIcon(12));
  EXPECT_FALSE(cache.GetPlayerIcon(12));
  EXPECT_EQ(cache.PlayerIconPath(12), (DataDir() / "icon" / "12" / "icon.png").string());
  EXPECT_EQ(cache.PlayerCardPath(12), (DataDir() / "card" / "12" / "card.png").string());

  const Image icon = Picture(3, 2, 40), card = Picture(4, 4, 90), newer = Picture(2, 2, 1);
  ASSERT_TRUE(cache.StorePlayerIcon(12, icon));
  ASSERT_TRUE(cache.StorePlayerCardTexture(12, card));
  EXPECT_TRUE(cache.IsExistPlayerIcon(12));
  EXPECT_EQ(cache.GetPlayerIcon(12), icon);
  EXPECT_EQ(cache.GetPlayerCard(12), card);
  // A PNG file begins with one byte that is no letter, followed by these three.
  EXPECT_EQ(ReadText(cache.PlayerIconPath(12)).substr(1, 3), "PNG");
  // The second icon has other dimensions than the first, so anything left over from the old file
  // would show in the comparison.
  ASSERT_TRUE(cache.StorePlayerIcon(12, newer));
  EXPECT_EQ(cache.GetPlayerIcon(12), newer);

  // A file that is no picture gives none.
  std::ofstream(cache.PlayerCardPath(12), std::ios::trunc) << "not a png";
  EXPECT_FALSE(cache.GetPlayerCard(12));

  EXPECT_FALSE(cache.GetCachedPlayerIconImagePath(12));
  cache.StorePlayerIconPath(12, "/img/a.png");
  cache.StorePlayerIconPath(13, "/img/b.png");
  // Stores player 12 again after 13. The expected list below still has 12 first, so the path was
  // replaced and not appended.
  cache.StorePlayerIconPath(12, "/img/c.png");
  cache.StorePlayerCardPath(12, "/bg/1.png");
  Install();
  EXPECT_EQ(cache.GetCachedPlayerIconImagePath(12), "/img/c.png");
  EXPECT_EQ(cache.GetCachedPlayerIconImagePath(13), "/img/b.png");
  EXPECT_EQ(cache.GetCachedPlayerCardImagePath(12), "/bg/1.png");
  EXPECT_FALSE(cache.GetCachedPlayerCardImagePath(13));
  EXPECT_EQ(StoredJson(CachedDataService::KEY_PlayerIconPath),
            Json::parse(R"({"items":[{"playerId":12,"storedUrl":"/img/c.png"},{"playerId":13,"storedUrl":"/img/b.png"}]})"));

  // A damaged paths text is no path, and the next store starts it afresh.
  prefs->SetString(CachedDataService::KEY_PlayerCardPath, "{oops");
  EXPECT_FALSE(cache.GetCachedPlayerCardImagePath(12));
  cache.StorePlayerCardPath(12, "/bg/2.png");
  EXPECT_EQ(cache.GetCachedPlayerCardImagePath(12), "/bg/2.png");
}

// The sign-in shares the preference file with the snapshots and paths, so clearing must remove its
// own keys and not empty the store. The icon and the card belong to different players, which shows
// that both picture folders are cleared.
TEST_F(CachedDataServiceTest, ClearingRemovesSnapshotsPathsAndPicturesButKeepsTheSignIn) {
  cache.ClearAllPlayerCache();  // nothing was ever stored: no error

  cache.SaveLogin("ann@example.com", "pw", false);
  PlayData p;
  Fill(p, 1);
  cache.StorePlayDataCache(7, p);
  ASSERT_TRUE(cache.StorePlayerIcon(7, Picture(2, 2, 3)));
  ASSERT_TRUE(cache.StorePlayerCardTexture(8, Picture(2, 2, 3)));
  cache.StorePlayerIconPath(7, "/img/7.png");
  cache.StorePlayerCardPath(8, "/bg/8.png");

  cache.ClearAllPlayerCache();
  // Reads everything again from the file, so a clearing that was never saved would be noticed.
  Install();
  EXPECT_FALSE(cache.GetPlayDataFromCache(7));
  EXPECT_FALSE(cache.GetCachedPlayerIconImagePath(7));
  EXPECT_FALSE(cache.GetCachedPlayerCardImagePath(8));
  EXPECT_FALSE(fs::exists(cache.PlayerIconDir(7)));
  EXPECT_FALSE(fs::exists(cache.PlayerCardDir(8)));
  EXPECT_TRUE(cache.IsExistLoginInfo());
}

}  // namespace

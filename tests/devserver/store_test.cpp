// The store on a real SQLite file: migrations on reopen, rollback of half-done writes, and
// the secrets that must never be kept in clear.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "devserver/play_data.h"
#include "devserver/secrets.h"
#include "devserver/sqlite_db.h"
#include "devserver/store.h"
#include "model/playdata/rank.h"
#include "model/playdata/statistics.h"

namespace torv::devserver {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("torv-store-test-" + RandomHex(6));
    fs::create_directories(mDir);
    mPath = (mDir / "db.sqlite").string();
  }
  void TearDown() override { fs::remove_all(mDir); }

  static AccountRecord Account(const std::string& mail) {
    AccountRecord a;
    a.mail = mail;
    a.passwordHash = HashPassword("pw", 1000);
    return a;
  }
  static PlayerRecord Player(const std::string& torvId) {
    PlayerRecord p;
    p.torvId = torvId;
    p.nickname = "N";
    return p;
  }

  fs::path mDir;
  std::string mPath;
};

TEST_F(StoreTest, ReopeningKeepsDataAndTheSchemaVersion) {
  std::int64_t account = 0, player = 0;
  {
    Store store(mPath);
    ASSERT_EQ(store.CreateAccount(Account("a@b.cd"), Player("TORV0001"), PlayData::Empty(), &account, &player),
              StoreResult::Ok);
  }
  Store reopened(mPath);
  ASSERT_TRUE(reopened.GetAccount(account));
  EXPECT_EQ(reopened.GetAccount(account)->masterPlayerId, player);
  SqliteDb raw(mPath);
  auto s = raw.Prepare("PRAGMA user_version");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Int(0), Store::SchemaVersion());
  auto mode = raw.Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Text(0), "wal");
}

TEST_F(StoreTest, ANewerSchemaIsRefusedRatherThanMisread) {
  {
    SqliteDb raw(mPath);
    raw.Exec("PRAGMA user_version=99");
  }
  EXPECT_THROW(Store{mPath}, SqliteError);
}

TEST_F(StoreTest, FailedAccountCreationLeavesNothingBehind) {
  Store store(mPath);
  ASSERT_EQ(store.CreateAccount(Account("a@b.cd"), Player("TORV0001"), PlayData::Empty(), nullptr, nullptr),
            StoreResult::Ok);
  // Same public player id: the account row written first must be rolled back too.
  EXPECT_EQ(store.CreateAccount(Account("other@b.cd"), Player("TORV0001"), PlayData::Empty(), nullptr, nullptr),
            StoreResult::TorvIdTaken);
  EXPECT_FALSE(store.FindAccountByMail("other@b.cd"));
  EXPECT_EQ(store.CreateAccount(Account("A@B.CD"), Player("TORV0002"), PlayData::Empty(), nullptr, nullptr),
            StoreResult::MailTaken);
}

TEST_F(StoreTest, DeletingAnAccountRemovesItsPlayersAndData) {
  Store store(mPath);
  std::int64_t account = 0, player = 0;
  store.CreateAccount(Account("a@b.cd"), Player("TORV0001"), PlayData::Generate(1, 0.5), &account, &player);
  store.BindDevice(TokenDigest("install"), account);
  EXPECT_EQ(store.PlayerOwner(player), account);
  ASSERT_EQ(store.DeleteAccount(account), StoreResult::Ok);
  EXPECT_FALSE(store.PlayerOwner(player)) << "the owner it knew went with the account";
  EXPECT_FALSE(store.GetPlayer(player));
  EXPECT_FALSE(store.GetPlayData(player));
  EXPECT_FALSE(store.BoundAccount(TokenDigest("install")));
}

TEST(SecretsTest, PasswordHashesVerifyOnlyTheRightPassword) {
  const std::string hash = HashPassword("correct horse", 1000);
  EXPECT_NE(hash, HashPassword("correct horse", 1000)) << "salted";
  EXPECT_TRUE(VerifyPassword("correct horse", hash));
  for (const char* wrong : {"correct horsE", "", "correct horse "}) EXPECT_FALSE(VerifyPassword(wrong, hash)) << wrong;
  for (const char* malformed : {"", "correct horse", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$1000$zz$00",
                                "pbkdf2-sha256$0$0011$0011", "md5$1$00$00"}) {
    EXPECT_FALSE(VerifyPassword("correct horse", malformed)) << malformed;
  }
}

TEST(PlayDataTest, RankFollowsTheRatingBoundaries) {
  auto withZeroOne = [](double ppr) {
    auto data = PlayData::Empty();
    data["zeroone"].push_back({ppr, ppr});
    return data;
  };
  // The rating is a fifth of the PPR here.
  const std::pair<double, const char*> cases[] = {{10, "C"},   {15, "CC"},  {29.5, "CC"}, {30, "B"},  {40, "BB"},
                                                  {50, "A"},   {60, "AA"},  {69.5, "AA"}, {70, "S"},  {80, "SS"},
                                                  {90, "SSS"}, {200, "SSS"}};
  for (const auto& [ppr, rank] : cases) {
    SCOPED_TRACE(ppr);
    const auto r = PlayData::RatingOf(withZeroOne(ppr));
    EXPECT_EQ(r.rank, rank);
    EXPECT_GE(r.upVal, 0);
  }
  EXPECT_EQ(PlayData::RatingOf(withZeroOne(200)).upVal, 0);
  EXPECT_EQ(PlayData::RatingOf(PlayData::Empty()).rank, "C");
}

// The app draws a rank's rating on a meter whose band that rank owns; a rank the devserver
// gave below its band's start drew the meter short of it.
TEST(PlayDataTest, EveryRankItGivesLiesInTheAppsMeterBandOfThatRank) {
  for (double ppr = 0; ppr <= 100; ppr += 0.5) {
    SCOPED_TRACE(ppr);
    auto data = PlayData::Empty();
    data["zeroone"].push_back({ppr, ppr});
    const auto r = PlayData::RatingOf(data);
    const auto rank = RankExtension::FromName(r.rank);
    ASSERT_TRUE(rank.has_value());
    const float rating = static_cast<float>(r.rating80);
    const int band = torv::stats::RatingBandIndex(*rank);
    EXPECT_GE(rating, torv::stats::RatingBandOf(*rank).minRating);
    if (band < 4) {
      EXPECT_LE(torv::stats::RatingMeterFill(*rank, rating), 0.2f * static_cast<float>(band + 1) + 1e-3f);
    }
  }
}

TEST(PlayDataTest, RecordedGamesKeepTheLatestThirty) {
  std::mt19937 random(7);
  auto data = PlayData::Generate(3, 0.5);
  for (int i = 0; i < 40; ++i) PlayData::RecordGame(data, SimulatedGame::Cricket, random);
  EXPECT_EQ(data["cricket"].size(), 30u);
  PlayData::RecordGame(data, SimulatedGame::Practice, random, 212);
  EXPECT_EQ(data["practice"]["212"].size(), 30u);
  auto fresh = PlayData::Empty();
  PlayData::RecordGame(fresh, SimulatedGame::Practice, random, 201);
  EXPECT_EQ(fresh["practice"]["201"].size(), 1u);
}

// A write stuck behind another writer holds the writing connection; reads go on beside it.
TEST_F(StoreTest, ReadsDoNotWaitForAWriteThatIsStuck) {
  Store store(mPath);
  std::int64_t accountId = 0, playerId = 0;
  ASSERT_EQ(store.CreateAccount(Account("a@b.cd"), Player("PLAYER01"), PlayData::Empty(), &accountId, &playerId),
            StoreResult::Ok);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(mPath.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::atomic<bool> started{false}, written{false};
  std::thread writer([&] {
    started = true;
    store.SetPlayData(playerId, nlohmann::json{{"zeroone", nlohmann::json::array()}});
    written = true;
  });
  while (!started) std::this_thread::yield();
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(store.GetPlayer(playerId));
    ASSERT_TRUE(store.FindAccountByMail("a@b.cd"));
  }
  EXPECT_FALSE(written) << "the reads finished while the write was still held up";
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  writer.join();
  sqlite3_close(other);
  EXPECT_TRUE(written);
  EXPECT_TRUE(store.GetPlayData(playerId)->contains("zeroone")) << "and the kept play data is the new one";
}

// Statements are kept per connection; a query run inside a loop over the same query's rows
// must not disturb the outer one.
TEST_F(StoreTest, KeptStatementUsedInsideItselfGetsItsOwn) {
  SqliteDb db(mPath);
  db.Exec("CREATE TABLE t(x INTEGER); INSERT INTO t VALUES (1), (2), (3);");
  const char* sql = "SELECT x FROM t WHERE x >= ? ORDER BY x";
  std::vector<std::int64_t> seen;
  for (int round = 0; round < 2; ++round) {
    auto outer = db.Prepare(sql);
    outer.Bind(1, 1);
    while (outer.Step()) {
      auto inner = db.Prepare(sql);
      inner.Bind(1, outer.Int(0));
      int count = 0;
      while (inner.Step()) ++count;
      seen.push_back(outer.Int(0) * 10 + count);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{13, 22, 31, 13, 22, 31})) << "and a kept one starts afresh each time";
}

// A request's reads made together share one connection and one transaction: with a single
// reading connection, a read inside the batch must not wait for the batch's own hold on it.
TEST_F(StoreTest, ReadsTogetherSeeOneStateOnOneConnection) {
  Store store(mPath, 1);
  std::int64_t account = 0, player = 0;
  ASSERT_EQ(store.CreateAccount(Account("a@b.cd"), Player("TORV0001"), PlayData::Empty(), &account, &player),
            StoreResult::Ok);
  {
    const auto reads = store.ReadTogether();
    EXPECT_EQ(store.GetPlayer(player)->nickname, "N");
    ASSERT_EQ(store.UpdatePlayer(player, "TORV0001", "Renamed"), StoreResult::Ok);
    EXPECT_EQ(store.GetPlayer(player)->nickname, "N") << "one state for the whole batch";
    {
      const auto inner = store.ReadTogether();  // joins the batch around it
      EXPECT_EQ(store.Players(account).at(0).nickname, "N");
    }
    EXPECT_EQ(store.FriendCount(player), 0);
  }
  EXPECT_EQ(store.GetPlayer(player)->nickname, "Renamed") << "the next read sees the change";
  std::thread other([&] { EXPECT_EQ(store.GetPlayer(player)->nickname, "Renamed"); });
  other.join();
}

// The app shows the mental rate as hat-trick successes over tries: a reply with more successes
// than tries reads as a rate above 100 %, whatever the player's level or history.
TEST(PlayDataTest, HatTrickSuccessesNeverExceedTheTries) {
  std::mt19937 random(11);
  for (const double skill : {0.0, 0.05, 0.3, 0.6, 1.0}) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
      auto data = PlayData::Generate(seed, skill);
      for (int game = 0; game <= 45; ++game) {
        SCOPED_TRACE(testing::Message() << "skill " << skill << " seed " << seed << " after " << game << " games");
        std::map<int, ordered_json> byType;
        const ordered_json reply = PlayData::AllReply(data, 0, 0);
        for (const auto& a : reply.at("analysis01")) {
          byType[a["awardType"].get<int>()] = a;
        }
        ASSERT_TRUE(byType.count(5) && byType.count(6));
        for (const char* window : {"near30val", "near5val"}) {
          const double tries = byType[5][window].get<double>();
          const double successes = byType[6][window].get<double>();
          EXPECT_GE(successes, 0) << window;
          EXPECT_LE(successes, tries) << window;
        }
        PlayData::RecordGame(data, static_cast<SimulatedGame>(game % 3), random);
      }
    }
  }
}

// "playerdata.all" is sent as text made from two parts: the play-data part kept per player and
// the two counts. The app must read exactly what the whole reply's dump would have been.
TEST(PlayDataTest, AllReplyTextIsTheReplysDumpByteForByte) {
  std::mt19937 random(5);
  std::vector<nlohmann::json> cases = {PlayData::Empty()};
  for (const double skill : {0.0, 0.4, 1.0}) {
    auto data = PlayData::Generate(static_cast<std::uint32_t>(skill * 10) + 1, skill);
    cases.push_back(data);
    for (int game = 0; game < 40; ++game) PlayData::RecordGame(data, static_cast<SimulatedGame>(game % 3), random);
    cases.push_back(data);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string head = PlayData::AllReplyHead(cases[i]);
    for (const auto& [friends, invites] : {std::pair{0, 0}, std::pair{3, 1}, std::pair{1200, 45}, std::pair{-1, 7}}) {
      SCOPED_TRACE(testing::Message() << "case " << i << ", counts " << friends << "/" << invites);
      EXPECT_EQ(PlayData::AllReplyText(head, friends, invites), PlayData::AllReply(cases[i], friends, invites).dump());
    }
  }
}

}  // namespace
}  // namespace torv::devserver

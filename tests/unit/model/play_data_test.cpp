// The play-data bundle: a fresh one, one filled from the demo player's recorded replies, and
// the replies with sections missing, empty or out of range.

#include "model/playdata/play_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "model/playdata/score_type.h"
#include "support/log_capture.h"
#include "unit/records/reply_fixtures.h"

namespace {

using namespace torv::records;
using Json = nlohmann::ordered_json;
using torv::LogLevel;
using torv::test::LogCapture;
using torv::test::Reply;

// Wraps the given sections in a successful reply and reads it with the same reader as the recorded
// ones. A test then spells out just the sections it needs, and the others reach the bundle as
// missing. Malformed JSON throws in parse.
PlayerDataAllResponseData PlayDataReply(const std::string& dataJson) {
  return ReadReply<PlayerDataAllResponse>(Json{{"ret", 1}, {"data", Json::parse(dataJson)}}).data;
}

// Takes 0xRRGGBB to channels from 0 to 1: 0x18FFFF is 24/255, 1 and 1, with alpha 1.
torv::Color Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
          static_cast<float>(rgb & 0xFF) / 255.f, 1.f};
}

TEST(PlayDataTest, AFreshBundleIsEmptyWithRankC) {
  PlayData p;
  ASSERT_EQ(p.Histories().size(), 9u);
  for (std::size_t i = 0; i < p.Histories().size(); ++i) {
    const auto& h = p.Histories()[i];
    // Histories stand in the order of kAll, so position i belongs to kAll[i].
    EXPECT_EQ(h.Kind(), GameKindExtension::kAll[i]);
    for (float v : h.LatestHistory()) EXPECT_EQ(v, 0.f);
    EXPECT_EQ(h.MaxScore, 0.f);
  }
  for (const auto& [type, count] : p.Award) EXPECT_EQ(count, 0) << static_cast<int>(type);
  EXPECT_EQ(p.ZeroOnePlayCount, 0.f);
  EXPECT_EQ(p.CRPlayCount, 0.f);
  // A fresh rating starts at C and not at NONE, so it already has the gradation that CC and C
  // share.
  EXPECT_EQ(p.RatingRank.Value().Rank, Rank::C);
  EXPECT_EQ(p.RatingRank.Value().RankColor.Start, Hex(0x18FFFF));
  EXPECT_EQ(p.RatingRank.Value().RankColor.End, Hex(0x1E88E5));
  EXPECT_EQ(p.RatingRank.Value().Score80, 0.f);
}

TEST(PlayDataTest, TheDemoPlayersReplyFillsEverySection) {
  const Json reply = Reply("playerdata_all");
  const Json& d = reply["data"];
  PlayData p;
  int rankChanges = 0;
  // The count of one expected below needs two things: subscribing must not replay the current
  // value, and both ratings and the rank must arrive as a single change.
  auto sub = p.RatingRank.Changes().Subscribe([&](const TotallyRatingRank&) { ++rankChanges; });
  LogCapture log;
  p.ApplyPlayerDataAll(ReadReply<PlayerDataAllResponse>(reply).data);
  EXPECT_TRUE(log.Empty());

  const Json& main = d["mainData"];
  // Expected values come from the recorded JSON itself, so these checks test which field goes
  // where and do not repeat the numbers.
  EXPECT_EQ(p.TotalHitBullCount, main["games"]["sbull"].get<int>());
  EXPECT_EQ(p.TotalHitDBullCount, main["games"]["dbull"].get<int>());
  EXPECT_FLOAT_EQ(p.CountUpMax, main["games"]["cu_201"].get<float>());
  EXPECT_FLOAT_EQ(p.CRCountUpMax, main["games"]["crcu_202"].get<float>());
  EXPECT_FLOAT_EQ(p.HalfItMax, main["games"]["hit_203"].get<float>());
  EXPECT_FLOAT_EQ(p.NextRank, main["upVal"].get<float>());
  EXPECT_EQ(rankChanges, 1);
  EXPECT_FLOAT_EQ(p.RatingRank.Value().Score80, main["rating"].get<float>());
  EXPECT_FLOAT_EQ(p.RatingRank.Value().Score100, main["rating2"].get<float>());
  EXPECT_EQ(p.RatingRank.Value().Rank, RankExtension::FromString(main["rank"].get<std::string>()));
  EXPECT_NE(p.RatingRank.Value().Rank, Rank::NONE);

  // The game records' values replace the main record's bests.
  EXPECT_DOUBLE_EQ(p.ZeroOne80PPR, d["game01Data"]["ppr"].get<double>());
  // In the 01 record ppr feeds the 80 figure and ppd the 100 one. In the cricket record below, mpr
  // and mpr1 play the same parts.
  EXPECT_DOUBLE_EQ(p.ZeroOne100PPD, d["game01Data"]["ppd"].get<double>());
  EXPECT_DOUBLE_EQ(p.CR80MPR, d["gamecrData"]["mpr"].get<double>());
  EXPECT_DOUBLE_EQ(p.CR100MPR, d["gamecrData"]["mpr1"].get<double>());
  // The play count is not a field of the reply; it is the number of score entries.
  EXPECT_EQ(p.ZeroOnePlayCount, static_cast<float>(d["game01Data"]["scores"].size()));
  EXPECT_EQ(p.CRPlayCount, static_cast<float>(d["gamecrData"]["scores"].size()));
  for (const auto& s : d["game01Data"]["scores"]) {
    // Orders count from 1 and slots from 0, so order 1 lands in slot 0. The entries are placed by
    // their order, not by their position in the list. score1 goes to the 80 history and score2 to
    // the 100 history.
    const auto slot = s["order"].get<std::size_t>() - 1;
    EXPECT_FLOAT_EQ(p.ZeroOne80PPRHistory()[slot], s["score1"].get<float>());
    EXPECT_FLOAT_EQ(p.ZeroOne100PPRHistory()[slot], s["score2"].get<float>());
  }
  for (const auto& s : d["gamecrData"]["scores"]) {
    const auto slot = s["order"].get<std::size_t>() - 1;
    EXPECT_FLOAT_EQ(p.CR80MPRHistory()[slot], s["score1"].get<float>());
    EXPECT_FLOAT_EQ(p.CR100MPRHistory()[slot], s["score2"].get<float>());
  }

  int gamesWithHistory = 0;
  for (const auto& s : d["scoreData"]) {
    const GameKind kind = ScoreTypeExtension::ToGameKind(static_cast<ScoreType>(s["scoreType"].get<int>()));
    // Score types without a practice game have no history to compare, and asking the bundle for
    // GameKind::None throws.
    if (kind == GameKind::None) continue;
    ++gamesWithHistory;
    EXPECT_FLOAT_EQ(p.GetGameScoreHistory(kind).MaxScore, s["val1"].get<float>());
    EXPECT_FLOAT_EQ(p.GetGameScoreHistory(kind).AverageScore, s["val2"].get<float>());
  }
  EXPECT_EQ(gamesWithHistory, 9);  // the demo player has played every practice game

  for (const auto& a : d["awardData"]) {
    // An award's count is the fifth item of its value list, and its index is the AwardType number.
    EXPECT_EQ(p.Award.GetValue(static_cast<AwardType>(a["index"].get<int>())), a["value"][4].get<int>());
  }
  // Finds the row with the given awardType in a section. If there is none it returns -1, so a
  // missing row shows as a mismatch against a rate of zero or more. Both returns have to be float,
  // because the lambda's return type is deduced from them.
  const auto near = [&](const char* section, int code, const char* key) {
    for (const auto& a : d[section])
      if (a["awardType"] == code) return a[key].get<float>();
    return -1.f;
  };
  // awardType 1 to 6 select the 01 rates, each with a 30-game and a 5-game value. Checking the two
  // in turn catches a swap of near30val and near5val wherever the recorded values differ.
  EXPECT_FLOAT_EQ(p.Analysis01.Bull30Rate, near("analysis01", 1, "near30val"));
  EXPECT_FLOAT_EQ(p.Analysis01.DBull5Rate, near("analysis01", 2, "near5val"));
  EXPECT_FLOAT_EQ(p.Analysis01.LowTon30Rate, near("analysis01", 3, "near30val"));
  EXPECT_FLOAT_EQ(p.Analysis01.HatTrick5Rate, near("analysis01", 4, "near5val"));
  EXPECT_FLOAT_EQ(p.Analysis01.HatTry30Rate, near("analysis01", 5, "near30val"));
  EXPECT_FLOAT_EQ(p.Analysis01.HatSuccess5Rate, near("analysis01", 6, "near5val"));
  EXPECT_FLOAT_EQ(p.AnalysisCr.TripleRateLatest5, near("analysiscr", 9, "near5val"));
  EXPECT_FLOAT_EQ(p.AnalysisCr.TripleRateLatest30, near("analysiscr", 9, "near30val"));
  EXPECT_FLOAT_EQ(p.AnalysisCr.KeepRateLatest5, near("analysiscr", 10, "near5val"));
  EXPECT_FLOAT_EQ(p.AnalysisCr.KeepRateLatest30, near("analysiscr", 10, "near30val"));
  // Mark distribution: MARK9 first ... MARK1, then NOMARK.
  for (int index = 0; index < 9; ++index) {
    // Marks are numbered upwards but read downwards: index 0 is awardType 19, which is MARK9, and
    // index 8 is 11, which is MARK1. NOMARK follows at 20, outside that run. The marks take the
    // near30val figure.
    EXPECT_FLOAT_EQ(p.AnalysisCr.GetMark(index), near("analysiscr", 19 - index, "near30val")) << index;
  }
  EXPECT_FLOAT_EQ(p.AnalysisCr.GetMark(9), near("analysiscr", 20, "near30val"));
}

TEST(PlayDataTest, ScoreHistoryRepliesFillTheirGameAndLeaveBestAndAverage) {
  PlayData p;
  for (const GameKind kind : GameKindExtension::kAll) {
    // Planted values that must survive: a score-history reply fills the slots and must leave best
    // and average as they were.
    p.GetGameScoreHistory(kind).MaxScore = 999;
    p.GetGameScoreHistory(kind).AverageScore = 500;
  }
  for (const GameKind kind : GameKindExtension::kAll) {
    const int type = GameKindExtension::ToInt(kind);
    SCOPED_TRACE(type);
    // The recorded replies are named by request code, so HyperBull's file ends in 212 and not in
    // its score type 505.
    const Json reply = Reply("playerdata_score_history_" + std::to_string(type));
    p.ApplyScoreHistory(kind, ReadReply<PlayerDataScoreHistoryResponse>(reply).data);
    const auto& h = p.GetGameScoreHistory(kind);
    for (const auto& item : reply["data"]["scores"]) {
      EXPECT_FLOAT_EQ(h.LatestHistory()[item["order"].get<std::size_t>() - 1], item["val"].get<float>());
    }
    EXPECT_EQ(h.MaxScore, 999.f);
    EXPECT_EQ(h.AverageScore, 500.f);
  }
  // A reply without scores changes nothing.
  const auto before = p.GetGameScoreHistory(GameKind::Spider).LatestHistory();
  // A default-built reply holds no scores, so there is no slot to write and the earlier values
  // must remain.
  p.ApplyScoreHistory(GameKind::Spider, PlayerDataScoreHistoryResponseData{});
  EXPECT_EQ(p.GetGameScoreHistory(GameKind::Spider).LatestHistory(), before);
}

TEST(PlayDataTest, ZeroOneRecordWithoutScoresKeepsCountAndHistories) {
  PlayData p;
  p.ApplyPlayerDataAll(PlayDataReply(R"({"game01Data": {"ppr": 1, "ppd": 1, "scores": [
      {"order": 1, "score1": 10, "score2": 11}, {"order": 2, "score1": 20, "score2": 21}]}})"));
  // The second record has averages but no scores list. The averages are replaced, while the count
  // stays at 2 and both histories keep the values of the first reply.
  p.ApplyPlayerDataAll(PlayDataReply(R"({"game01Data": {"ppr": 55.5, "ppd": 44.25}})"));
  EXPECT_DOUBLE_EQ(p.ZeroOne80PPR, 55.5);
  EXPECT_DOUBLE_EQ(p.ZeroOne100PPD, 44.25);
  EXPECT_EQ(p.ZeroOnePlayCount, 2.f);
  EXPECT_EQ(p.ZeroOne80PPRHistory()[1], 20.f);
  EXPECT_EQ(p.ZeroOne100PPRHistory()[0], 11.f);
}

TEST(PlayDataTest, TwelveGamesCountTwelveAndLaterSlotsKeepTheirValues) {
  PlayData p;
  Json all = Json::array();
  // Fills all 30 slots with values that show their origin: order 13 holds 113 in the first history
  // and 213 in the second.
  for (int i = 1; i <= 30; ++i) all.push_back({{"order", i}, {"score1", 100 + i}, {"score2", 200 + i}});
  p.ApplyPlayerDataAll(PlayDataReply(Json{{"gamecrData", {{"scores", all}}}}.dump()));
  Json twelve = Json::array();
  for (int i = 1; i <= 12; ++i) twelve.push_back({{"order", i}, {"score1", i}, {"score2", i}});
  p.ApplyPlayerDataAll(PlayDataReply(Json{{"gamecrData", {{"scores", twelve}}}}.dump()));
  // The count follows the latest reply, not the number of filled slots. Orders 1 to 12 are
  // overwritten, while slot 12, which is order 13, still holds 113 from the first reply.
  EXPECT_EQ(p.CRPlayCount, 12.f);
  EXPECT_EQ(p.CR80MPRHistory()[11], 12.f);
  EXPECT_EQ(p.CR80MPRHistory()[12], 113.f);
  EXPECT_EQ(p.CR100MPRHistory()[29], 230.f);
}

TEST(PlayDataTest, ZeroOneAnalysisClearsTenRatesButKeepsHatSuccess) {
  PlayData p;
  p.ApplyPlayerDataAll(PlayDataReply(R"({"analysis01": [
      {"awardType": 1, "near30val": 50, "near5val": 40}, {"awardType": 2, "near30val": 20, "near5val": 10},
      {"awardType": 6, "near30val": 33, "near5val": 22}]})"));
  // The second list leaves out types 1 and 6. Bull falls back to 0 because its rates are cleared
  // before the list is read, but hat success is not part of that clearing and keeps 33 and 22. The
  // unknown type 99 is passed over.
  p.ApplyPlayerDataAll(PlayDataReply(R"({"analysis01": [{"awardType": 2, "near30val": 25, "near5val": 15},
      {"awardType": 99, "near30val": 1, "near5val": 1}]})"));
  EXPECT_EQ(p.Analysis01.Bull30Rate, 0.f);
  EXPECT_EQ(p.Analysis01.Bull5Rate, 0.f);
  EXPECT_EQ(p.Analysis01.DBull30Rate, 25.f);
  EXPECT_EQ(p.Analysis01.DBull5Rate, 15.f);
  EXPECT_EQ(p.Analysis01.HatSuccess30Rate, 33.f);
  EXPECT_EQ(p.Analysis01.HatSuccess5Rate, 22.f);
}

TEST(PlayDataTest, CricketAnalysisWithOnlyBullLeavesEveryFieldZero) {
  PlayData p;
  p.ApplyPlayerDataAll(PlayDataReply(R"({"analysiscr": [{"awardType": 9, "near30val": 40, "near5val": 30},
      {"awardType": 19, "near30val": 2, "near5val": 2}]})"));
  // Proves that a mark was set first, so the zeros checked next come from clearing and not from a
  // bundle that was never filled.
  EXPECT_EQ(p.AnalysisCr.Mark9, 2.f);
  // Types 7 and 8 fill no field of the cricket analysis, yet the list still clears what the
  // earlier reply had set.
  p.ApplyPlayerDataAll(PlayDataReply(R"({"analysiscr": [{"awardType": 7, "near30val": 40, "near5val": 30},
      {"awardType": 8, "near30val": 4, "near5val": 3}]})"));
  EXPECT_EQ(p.AnalysisCr, CricketAnalysis{});
  // And a reply without the list clears them too.
  p.ApplyPlayerDataAll(PlayDataReply(R"({"analysiscr": [{"awardType": 10, "near30val": 40, "near5val": 30}]})"));
  // Here a missing list counts as an empty one, unlike a 01 record without scores, which keeps its
  // histories.
  p.ApplyPlayerDataAll(PlayDataReply("{}"));
  EXPECT_EQ(p.AnalysisCr, CricketAnalysis{});
}

TEST(PlayDataTest, ScoreTypesWithoutHistoryChangeNothing) {
  PlayData p;
  // 505 is the one score type here that has a history. 212 is HyperBull's request code but not its
  // score type, so its 9 must not land there.
  p.ApplyPlayerDataAll(PlayDataReply(R"({"scoreData": [{"scoreType": 101, "val1": 9, "val2": 9},
      {"scoreType": 401, "val1": 9, "val2": 9}, {"scoreType": 212, "val1": 9, "val2": 9},
      {"scoreType": 505, "val1": 630, "val2": 546.5}]})"));
  for (const GameKind kind : GameKindExtension::kAll) {
    const float expected = kind == GameKind::HyperBull ? 630.f : 0.f;
    EXPECT_EQ(p.GetGameScoreHistory(kind).MaxScore, expected) << GameKindExtension::Name(kind);
  }
  EXPECT_EQ(p.GetGameScoreHistory(GameKind::HyperBull).AverageScore, 546.5f);
}

// What the server may get wrong in a play-data reply leaves the bundle whole.
TEST(PlayDataTest, MissingSectionsAndBrokenEntriesLoseNothing) {
  PlayData p;
  p.ApplyPlayerDataAll(ReadReply<PlayerDataAllResponse>(Reply("playerdata_all")).data);
  const auto rating = p.RatingRank.Value();
  const int dbull = p.Award.GetValue(AwardType::DBull);
  // A copy, since auto drops any reference; comparing with it later shows whether a slot has
  // changed.
  const auto history = p.ZeroOne80PPRHistory();

  // Opened after the full reply has been applied, so the counts below cover the broken reply
  // alone.
  LogCapture log;
  // Orders 0, 31 and -4 fall just outside or below the 30 slots, award 8 has three values where
  // the fifth is needed, and 77 is no award type. Each entry is dropped with a warning, and the
  // sound fields around it still apply.
  p.ApplyPlayerDataAll(PlayDataReply(R"({
      "game01Data": {"ppr": 70, "ppd": 60, "scores": [{"order": 0, "score1": 1}, {"order": 31, "score1": 1},
                                                     {"order": -4, "score1": 1}]},
      "awardData": [{"index": 8, "value": [1, 2, 3]}, {"index": 77, "value": [0, 0, 0, 0, 5]}],
      "totalOlgame": 3})"));
  EXPECT_EQ(p.RatingRank.Value(), rating);  // no main record: rating, rank and bests stay
  EXPECT_DOUBLE_EQ(p.ZeroOne80PPR, 70);
  EXPECT_EQ(p.ZeroOne80PPRHistory(), history);  // orders outside 1 to 30 write nothing
  // The count is taken from the length of the list, so the three refused entries still count as
  // games.
  EXPECT_EQ(p.ZeroOnePlayCount, 3.f);
  EXPECT_EQ(p.Award.GetValue(AwardType::DBull), dbull);  // no fifth value
  // The unknown award 77 must not add an entry to the table of fourteen.
  EXPECT_EQ(p.Award.AwardDict().size(), 14u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "outside 1 to 30"), 3);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "award 8"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "77"));

  // More games than the histories hold count as 30.
  Json many = Json::array();
  // The orders run from 1 to 30 and then from 1 to 10 again, so all 40 entries are valid. The 30
  // below therefore comes from the cap on the count, not from entries being refused.
  for (int i = 0; i < 40; ++i) many.push_back({{"order", 1 + i % 30}, {"score1", i}, {"score2", i}});
  p.ApplyPlayerDataAll(PlayDataReply(Json{{"game01Data", {{"scores", many}}}}.dump()));
  EXPECT_EQ(p.ZeroOnePlayCount, 30.f);

  // Values beyond a float stop at the largest float instead of becoming undefined.
  p.ApplyPlayerDataAll(PlayDataReply(R"({"mainData": {"upVal": 1e300, "rating": -1e300, "rank": "S"}})"));
  // A float ends near 3.4e38, and in C++ converting a double beyond that range is undefined, so
  // 1e300 has to be limited before the conversion.
  EXPECT_EQ(p.NextRank, std::numeric_limits<float>::max());
  // The limit keeps the sign: -1e300 stops at the lowest float, not at the highest.
  EXPECT_EQ(p.RatingRank.Value().Score80, -std::numeric_limits<float>::max());
}

TEST(PlayDataTest, SetScoreWritesSlotsFromOneAndRefusesOthers) {
  PlayData p;
  // The arguments after the kind are the best, the average and the latest scores, the first of
  // which goes to slot 0.
  p.SetScore(GameKind::HalfIt, 300, 250, {10, 20, 30});
  const auto& h = p.GetGameScoreHistory(GameKind::HalfIt);
  EXPECT_EQ(h.MaxScore, 300.f);
  EXPECT_EQ(h.AverageScore, 250.f);
  EXPECT_EQ(h.LatestHistory()[0], 10.f);
  EXPECT_EQ(h.LatestHistory()[2], 30.f);
  // A list shorter than 30 leaves the remaining slots untouched, here at their initial 0.
  EXPECT_EQ(h.LatestHistory()[3], 0.f);

  GameScoreHistory history(GameKind::Spider);
  // Games count from 1 to 30, so game 30 is the last slot, index 29.
  history.SetScore(30, 5);
  EXPECT_EQ(history.LatestHistory()[29], 5.f);
  try {
    history.SetScore(31, 1);
    // Reached only if SetScore accepted game 31; without it, a missing exception would go
    // unnoticed.
    FAIL() << "no error for game 31";
  } catch (const torv::InvalidArgumentException& e) {
    // The refused number follows the full stop directly, so "30.31" is the limit and then the
    // game, not a decimal.
    EXPECT_STREQ(e.what(), "GameHistory only has up to latest 30.31");
  }
  EXPECT_THROW(history.SetScore(0, 1), torv::InvalidArgumentException);
  // None has no history of its own, so the lookup throws and does not hand back another game's
  // record.
  EXPECT_THROW(p.GetGameScoreHistory(GameKind::None), torv::InvalidArgumentException);
}

}  // namespace

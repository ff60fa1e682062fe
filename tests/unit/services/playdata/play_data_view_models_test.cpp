// The statistics view models on a signed-in player's bundle, with the request queue on the
// scripted socket worker for the score histories: what each reads, that none keeps a copy,
// and when the shared change streams fire.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/playdata/play_data.h"
#include "model/playdata/player_data_changed_observer.h"
#include "model/playdata/totally_rating_rank.h"
#include "services/playdata/analysis_view_models.h"
#include "services/playdata/award_view_model.h"
#include "services/playdata/game_score_view_models.h"
#include "services/playdata/rating_rank_view_model.h"
#include "services/playdata/stats_view_model.h"
#include "support/connected_queue_test.h"
#include "unit/records/reply_fixtures.h"

namespace torv::services {
namespace {

// Puts the view models on top of the signed-in player's PlayData. Tests write into that bundle
// through Data() and read back through a model, which holds no numbers of its own except the score
// history's copy. Requests go through the queue to the scripted worker, so a reply takes effect
// only once the clock moves.
class PlayDataViewModelsTest : public test::ConnectedQueueTest {
 protected:
  void SetUp() override {
    // The base class goes first, as the observer is added to the runtime it sets up.
    ConnectedQueueTest::SetUp();
    observer = &rt->CreateObject("PlayerDataChangedObserver").AddComponent<PlayerDataChangedObserver>();
  }
  PlayData& Data() { return *me->PlayData; }
  // Slots 0.. of a 30-slot history from the given values, the rest 0.
  static std::vector<float> Slots(std::vector<float> values) {
    values.resize(30, 0.f);
    return values;
  }
  void FillZeroOne(float count, const std::vector<float>& h80, const std::vector<float>& h100) {
    PlayData::History a{}, b{};
    for (std::size_t i = 0; i < 30; ++i) {
      a[i] = i < h80.size() ? h80[i] : 0.f;
      b[i] = i < h100.size() ? h100[i] : 0.f;
    }
    // The order is 100 before 80 for the 01 histories but 80 before 100 for cricket. All four have
    // the same type, so a swap would compile unnoticed. The cricket histories are passed back as
    // they are, to leave them unchanged.
    Data().RestoreHistories(b, a, Data().CR80MPRHistory(), Data().CR100MPRHistory());
    Data().ZeroOnePlayCount = count;
  }

  int SentCount(const std::string& name) const {
    int n = 0;
    // An instruction may have no envelope; the test for it comes first, so the name is read only
    // where there is one.
    for (const auto& s : worker->SentInstructions()) n += s.envelope && s.envelope->name == name;
    return n;
  }

  PlayerDataChangedObserver* observer = nullptr;
};

TEST_F(PlayDataViewModelsTest, WindowAveragesFollowThePlayCount) {
  struct Case {
    const char* name;
    float count;
    std::vector<float> history80;
    // The expected averages of games 1 to 10, 11 to 20 and 21 to 30.
    float w1, w11, w21;
  };
  std::vector<float> thirty(30, 0.f);
  // Ten slots each of 60, 50 and 40, so every window has its own value and reading the wrong slots
  // shows. A window's sum is divided by the games played in it: with 15 games the second is 500 /
  // 5 = 100, with 25 the third is 400 / 5 = 80. Three games of 60, 70 and 80 give 210 / 3 = 70.
  for (int i = 0; i < 30; ++i) thirty[static_cast<std::size_t>(i)] = static_cast<float>(i < 10 ? 60 : i < 20 ? 50 : 40);
  const std::vector<Case> cases{
      {"no games: all windows 0", 0, thirty, 0, 0, 0},
      {"three games", 3, {60, 70, 80}, 70, 0, 0},
      {"ten games: the second window is strict", 10, thirty, 60, 0, 0},
      {"fifteen games divide the second window by 5", 15, thirty, 60, 100, 0},
      {"twenty-five games", 25, thirty, 60, 50, 80},
      {"thirty games", 30, thirty, 60, 50, 40},
  };
  ZeroOneStatsViewModel model;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillZeroOne(c.count, c.history80, {});
    EXPECT_FLOAT_EQ(model.Average80HistoryLatest1to10(), c.w1);
    EXPECT_FLOAT_EQ(model.Average80History11to20(), c.w11);
    EXPECT_FLOAT_EQ(model.Average80History21to30(), c.w21);
    EXPECT_FLOAT_EQ(model.Average100HistoryLatest1to10(), 0.f);
  }
}

TEST_F(PlayDataViewModelsTest, StatsReadTheRightHistoriesAndTheServersLatest30) {
  Data().ZeroOne80PPR = 61.48;
  Data().ZeroOne100PPD = 55.24;
  Data().CR80MPR = 3.25;
  Data().CR100MPR = 2.9;
  PlayData::History ppr100{}, ppr80{}, mpr80{}, mpr100{};
  // Each history gets its own marker in slot 0, so a model reading the wrong one returns a wrong
  // number. With a play count of 1, the average of the first window is that marker itself.
  ppr100[0] = 1;
  ppr80[0] = 2;
  mpr80[0] = 3;
  mpr100[0] = 4;
  Data().RestoreHistories(ppr100, ppr80, mpr80, mpr100);
  Data().ZeroOnePlayCount = 1;
  Data().CRPlayCount = 1;

  ZeroOneStatsViewModel zo;
  CricketStatsViewModel cr;
  // The average of the latest 30 is the bundle's own figure, passed on as it is. The history
  // filled above, with a single 2 in it, could not give 61.48.
  EXPECT_DOUBLE_EQ(zo.Average80HistoryLatest30(), 61.48);
  EXPECT_DOUBLE_EQ(zo.Average100HistoryLatest30(), 55.24);
  EXPECT_DOUBLE_EQ(cr.Average80HistoryLatest30(), 3.25);
  EXPECT_DOUBLE_EQ(cr.Average100HistoryLatest30(), 2.9);
  EXPECT_FLOAT_EQ(zo.ScoreHistory80()[0], 2);
  EXPECT_FLOAT_EQ(zo.ScoreHistory100()[0], 1);
  EXPECT_FLOAT_EQ(cr.ScoreHistory80()[0], 3);
  EXPECT_FLOAT_EQ(cr.ScoreHistory100()[0], 4);
  EXPECT_FLOAT_EQ(zo.Average80HistoryLatest1to10(), 2);
  EXPECT_FLOAT_EQ(zo.Average100HistoryLatest1to10(), 1);
  EXPECT_FLOAT_EQ(cr.Average80HistoryLatest1to10(), 3);
  EXPECT_FLOAT_EQ(cr.Average100HistoryLatest1to10(), 4);
  // The arrays themselves: a later fill shows through without asking again.
  EXPECT_EQ(&zo.ScoreHistory80(), &Data().ZeroOne80PPRHistory());
}

TEST_F(PlayDataViewModelsTest, EveryModelReadsTheCurrentPlayerAtTheMomentOfTheCall) {
  auto other = std::make_shared<Player>(13);
  other->PlayData->RatingRank.SetValue(TotallyRatingRank(19.f, 17.f, "SSS"));
  other->PlayData->Award.SetValue(AwardType::HighTon, 1500);
  user->AddPlayer(other);
  Data().RatingRank.SetValue(TotallyRatingRank(12.f, 10.f, "A"));

  // Both models are made before the switch and used after it, so a player remembered at
  // construction would show here.
  RatingRankViewModel rating;
  AwardViewModel awards;
  EXPECT_EQ(rating.RatingRankText(), "A");
  // The scale is at least 1000 and grows with the largest award: no awards give 1000, an award of
  // 1500 gives 1500. The hit scale stays at 1000 for the same player.
  EXPECT_EQ(awards.AwardScale(), 1000);
  user->SetCurrentPlayerId(13);
  EXPECT_EQ(rating.RatingRankText(), "SSS");
  EXPECT_FLOAT_EQ(rating.Score100(), 17.f);
  EXPECT_EQ(rating.RankColor().Start, RankExtension::RankColor(Rank::SSS).Start);
  EXPECT_EQ(awards.MaxAwardValue(), 1500);
  EXPECT_EQ(awards.AwardScale(), 1500);
  EXPECT_EQ(awards.HitAwardScale(), 1000);

  // Nobody signed in: the numbers of an empty bundle, not a failure.
  common->SetUser(nullptr);
  EXPECT_EQ(rating.RatingRankText(), "C");
  EXPECT_EQ(awards.AwardScale(), 1000);
  EXPECT_FLOAT_EQ(ZeroOneStatsViewModel().Average80HistoryLatest1to10(), 0.f);
}

TEST_F(PlayDataViewModelsTest, AnalysisRatesAndTheMentalRate) {
  Data().Analysis01.HatSuccess5Rate = 12.5f;
  Data().Analysis01.HatTry5Rate = 50.f;
  Data().Analysis01.HatSuccess30Rate = 10.f;
  Data().Analysis01.HatTry30Rate = 0.f;
  Data().Analysis01.Bull30Rate = 33.f;
  Data().AnalysisCr.KeepRateLatest30 = 44.f;
  Data().AnalysisCr.Mark9 = 1.5f;
  ZeroOneAnalysisViewModel zo;
  CricketAnalysisViewModel cr;
  // Successes as a percentage of tries: 12.5 / 50 * 100 = 25.
  EXPECT_FLOAT_EQ(zo.AverageMentalRateLatest5(), 25.f);
  EXPECT_FLOAT_EQ(zo.AverageMentalRateLatest30(), 0.f);  // nothing tried: 0, never a division error
  EXPECT_FLOAT_EQ(zo.AverageBullHitRateLatest30(), 33.f);
  EXPECT_FLOAT_EQ(cr.KeepRateLatest30(), 44.f);
  // Mark index 0 is the nine-mark figure, set to 1.5 above.
  EXPECT_FLOAT_EQ(cr.Analysis().GetMark(0), 1.5f);
}

TEST_F(PlayDataViewModelsTest, TheChangeStreamsFireOnSwitchesAndOnFreshData) {
  auto other = std::make_shared<Player>(13);
  user->AddPlayer(other);
  ZeroOneStatsViewModel model;
  int switches = 0;
  int changes = 0;
  auto a = model.SwitchPlayer().Subscribe([&](const rx::Unit&) { ++switches; });
  auto b = model.PlayerDataChanged().Subscribe([&](const rx::Unit&) { ++changes; });
  user->onSwitchCurrentPlayer.OnNext(other);
  EXPECT_EQ(switches, 1);
  // The flag starts raised; only a turn from false to true is an event.
  observer->IsDataChanged.SetValue(true);
  EXPECT_EQ(changes, 0);
  // Reset lowers the flag. The first true after it is the one event, and the second true changes
  // nothing.
  observer->Reset();
  observer->IsDataChanged.SetValue(true);
  observer->IsDataChanged.SetValue(true);
  EXPECT_EQ(changes, 1);
  a.Dispose();
  b.Dispose();
}

TEST_F(PlayDataViewModelsTest, GameScoreButtonsShowTheBestAndAverageOfTheirGame) {
  // The best score comes first and the average second. The history may be empty, since the buttons
  // do not read it.
  Data().SetScore(GameKind::HyperBull, 41.f, 30.5f, {});
  EXPECT_FLOAT_EQ(GameScoreButtonViewModel(GameKind::HyperBull).MaxScoreValue(), 41.f);
  EXPECT_FLOAT_EQ(GameScoreButtonViewModel(GameKind::HyperBull).AverageScoreValue(), 30.5f);
  EXPECT_FLOAT_EQ(GameScoreButtonViewModel(GameKind::Spider).MaxScoreValue(), 0.f);
  // A kind the bundle keeps no history of shows 0.
  EXPECT_FLOAT_EQ(GameScoreButtonViewModel(GameKind::None).AverageScoreValue(), 0.f);
}

TEST_F(PlayDataViewModelsTest, AHistoryShowsTheCachedScoresThenTheServersAndKeepsThemWhenTheRequestFails) {
  Data().SetScore(GameKind::CountUp, 835.f, 742.43f, {700.f, 650.f});
  GameScoreHistoryViewModel model;
  std::vector<float> firsts;
  // Keeps the first score of each published list, enough to tell the cache's 700 from the server's
  // 751.
  auto sub = model.onScoresChanged().Subscribe([&](const GameScoreHistoryViewModel::Scores& s) { firsts.push_back(s[0]); });
  model.SetGameKind(GameKind::CountUp);
  // Publishes what the bundle already holds, without a request; LoadData is the call that asks the
  // server.
  model.SetScores();
  ASSERT_EQ(firsts, (std::vector<float>{700.f}));

  // The server refuses: the copy stays what the cache held.
  worker->Answer("playerdata.score.history", R"({"ret":0,"data":null})");
  model.LoadData();
  // Sending and answering both need the clock to move. Before this the request is only queued.
  rt->Advance(2.0);
  ASSERT_EQ(SentCount("playerdata.score.history"), 1);
  EXPECT_FLOAT_EQ(model.scores()[0], 700.f);
  EXPECT_FLOAT_EQ(model.scores()[1], 650.f);
  // A failed load may or may not publish again. If it does, the list has to be the cached one.
  for (float first : firsts) EXPECT_FLOAT_EQ(first, 700.f);
  firsts.clear();

  // The server answers: the copy is the server's latest 30.
  worker->Answer("playerdata.score.history", test::ReplyText("playerdata_score_history_201"));
  model.LoadData();
  rt->Advance(2.0);
  ASSERT_FALSE(firsts.empty());
  // The last publication is what counts, as the cached scores may be published before the server's
  // arrive.
  EXPECT_FLOAT_EQ(firsts.back(), 751.f);
  EXPECT_FLOAT_EQ(model.scores()[0], 751.f);
  EXPECT_FLOAT_EQ(model.scores()[1], 835.f);
  sub.Dispose();
}

TEST_F(PlayDataViewModelsTest, AHistoryThatArrivesAfterItsModelIsGoneIsDropped) {
  worker->Answer("playerdata.score.history", test::ReplyText("playerdata_score_history_201"));
  {
    // The model lives only inside this block and is gone before the clock moves, so the reply
    // finds the request's owner already destroyed.
    GameScoreHistoryViewModel model;
    model.SetGameKind(GameKind::CountUp);
    model.LoadData();
  }
  rt->Advance(2.0);  // the reply is applied to the bundle, and the gone model is not called
  // The bundle belongs to the player, not to the model, so the scores are kept for the next model
  // that shows this game.
  EXPECT_FLOAT_EQ(Data().GetGameScoreHistory(GameKind::CountUp).LatestHistory()[0], 751.f);
}

}  // namespace
}  // namespace torv::services

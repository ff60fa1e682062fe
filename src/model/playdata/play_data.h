#pragma once
// One player's statistics bundle: ratings and rank, the zero-one and cricket stats with
// their last-30 histories, game bests, bull counts, analyses, award counts and the score
// histories of the nine practice games. Filled from the "playerdata.all" and
// "playerdata.score.history" replies.

#include <array>
#include <optional>
#include <vector>

#include "records/play_data_records.h"
#include "model/playdata/award.h"
#include "model/playdata/cricket_analysis.h"
#include "model/playdata/game_score_history.h"
#include "model/playdata/totally_rating_rank.h"
#include "model/playdata/zero_one_analysis.h"
#include "runtime/rx/reactive_property.h"

class PlayData {
 public:
  static constexpr int HISTORY_COUNT = GameScoreHistory::MAX_COUNT;
  using History = std::array<float, HISTORY_COUNT>;
  using AnalysisList = std::optional<std::vector<torv::records::AnalysisData>>;

  PlayData();
  PlayData(const PlayData&) = delete;
  PlayData& operator=(const PlayData&) = delete;

  // One per game kind, CountUp to HyperBull.
  const std::array<GameScoreHistory, 9>& Histories() const { return mHistories; }
  int TotalHitBullCount = 0;
  int TotalHitDBullCount = 0;
  double ZeroOne80PPR = 0;
  double CR80MPR = 0;
  double ZeroOne100PPD = 0;
  double CR100MPR = 0;
  float CountUpMax = 0;
  float CRCountUpMax = 0;
  float HalfItMax = 0;
  float NextRank = 0;
  // Kept as floats because the window averages divide by them.
  float ZeroOnePlayCount = 0;
  float CRPlayCount = 0;
  // Slot 0 is the latest game.
  const History& ZeroOne100PPRHistory() const { return _100pprHistory; }
  const History& ZeroOne80PPRHistory() const { return _80pprHistory; }
  const History& CR80MPRHistory() const { return _80mprHistory; }
  const History& CR100MPRHistory() const { return _100mprHistory; }
  ::Award Award;
  ZeroOneAnalysis Analysis01;
  CricketAnalysis AnalysisCr;
  torv::rx::ReactiveProperty<TotallyRatingRank> RatingRank;

  // The parts of a "playerdata.all" reply, applied in this order by ApplyPlayerDataAll.
  void SetMainData(const torv::records::MainData& mainData);
  void SetScoreDatas(const std::vector<torv::records::ScoreData>& scores);
  void Set01Game(const torv::records::Game01Data& data);
  void Set01Analysis(const AnalysisList& data);
  void SetCrGame(const torv::records::GameCrData& data);
  void SetCrAnalysis(const AnalysisList& data);
  void SetAwardData(const std::vector<torv::records::AwardData>& data);

  // The whole reply. A section the reply lacks leaves what it would set as it is, except
  // the analyses, whose rates are cleared as for an empty list.
  void ApplyPlayerDataAll(const torv::records::PlayerDataAllResponseData& data);
  // A score-history reply for one game: each item sets its slot; best and average stay.
  // Items whose position lies outside 1 to 30 are skipped with a warning.
  void ApplyScoreHistory(GameKind kind, const torv::records::PlayerDataScoreHistoryResponseData& data);

  // The server's last-30 values, unchanged.
  double Average80PPRHistoryLatest30() const { return ZeroOne80PPR; }
  double Average100PPRHistoryLatest30() const { return ZeroOne100PPD; }
  double Average80MPRHistoryLatest30() const { return CR80MPR; }
  double Average100MPRHistoryLatest30() const { return CR100MPR; }
  // Average of the games 1-10, 11-20 or 21-30 back (start 1, 11 or 21; anything else 0),
  // over the games actually played in that window.
  float CalcZeroOneHistroyAverage(int start, bool _100per) const;
  float CalcCRHistroyAverage(int start, bool _80per) const;

  // The four last-30 histories as a stored snapshot holds them.
  void RestoreHistories(const History& ppr100, const History& ppr80, const History& mpr80, const History& mpr100) {
    _100pprHistory = ppr100;
    _80pprHistory = ppr80;
    _80mprHistory = mpr80;
    _100mprHistory = mpr100;
  }

  // Best, average and slots 1 to n of a game's history (the local cache restores with it).
  void SetScore(GameKind kind, float max, float average, const std::vector<float>& scores);
  // InvalidArgumentException for GameKind::None or a value that is no game.
  GameScoreHistory& GetGameScoreHistory(GameKind kind);
  const GameScoreHistory& GetGameScoreHistory(GameKind kind) const;

 private:
  std::array<GameScoreHistory, 9> mHistories;
  History _100pprHistory{};
  History _80pprHistory{};
  History _80mprHistory{};
  History _100mprHistory{};
};

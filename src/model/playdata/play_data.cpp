/*
 * Copies the sections of server replies into one player's bundle. ApplyPlayerDataAll hands each
 * section to its setter, which narrows doubles where the field is a float and files list entries
 * by order number, score type or award type. Practice-game histories are filled separately,
 * through ApplyScoreHistory or SetScore, and are found by their kind. Entries with an unusable
 * position or too few values are skipped, so one bad entry does not stop the rest of the reply.
 */
#include "model/playdata/play_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/exceptions.h"
#include "base/log.h"
#include "model/playdata/score_type.h"

namespace {

using namespace torv::records;

// The reply's doubles go into 32-bit fields; a value beyond float's range would make the
// conversion undefined, so it stops at the largest float.
float Narrow(double v) {
  constexpr double limit = std::numeric_limits<float>::max();
  // 1e39 becomes the largest float and -1e39 its negative.
  return static_cast<float>(std::clamp(v, -limit, limit));
}

// Writes the two 80%/100% histories from a game record's scores; returns the play count.
float ApplyGameScores(const std::vector<GameScoreData>& scores, PlayData::History& of80, PlayData::History& of100,
                      const char* section) {
  // Orders are 1-based, so order 1 fills index 0, the latest game. Slots that no entry names keep
  // their earlier score.
  for (const auto& s : scores) {
    if (s.order < 1 || s.order > PlayData::HISTORY_COUNT) {
      Log::w(std::string(section) + ": score order " + std::to_string(s.order) + " is outside 1 to 30; skipped");
      continue;
    }
    of80[static_cast<std::size_t>(s.order - 1)] = Narrow(s.score1);
    of100[static_cast<std::size_t>(s.order - 1)] = Narrow(s.score2);
  }
  // The histories hold 30 games; a longer list cannot count more games than they keep.
  return static_cast<float>(std::min<std::size_t>(scores.size(), PlayData::HISTORY_COUNT));
}

}  // namespace

// Each history gets its kind here and keeps it; GetGameScoreHistory searches by that kind, so a
// game left out of this list would make the lookup throw.
PlayData::PlayData()
    : RatingRank(TotallyRatingRank(0, 0, "C")),
      mHistories{GameScoreHistory(GameKind::CountUp),    GameScoreHistory(GameKind::CRCountUp),
                 GameScoreHistory(GameKind::HalfIt),     GameScoreHistory(GameKind::ShootForce),
                 GameScoreHistory(GameKind::TargetBull), GameScoreHistory(GameKind::TargetT20),
                 GameScoreHistory(GameKind::Spider),     GameScoreHistory(GameKind::Pirates),
                 GameScoreHistory(GameKind::HyperBull)} {}

void PlayData::SetMainData(const MainData& mainData) {
  const GamesResponse& games = mainData.games;
  TotalHitBullCount = games.sbull;
  TotalHitDBullCount = games.dbull;
  // This average and CR80MPR below are provisional: when the reply also carries the game sections,
  // Set01Game and SetCrGame overwrite them. That makes the order of calls in ApplyPlayerDataAll
  // matter.
  ZeroOne80PPR = games.zeroone_101;
  CR80MPR = games.cr_102;
  CountUpMax = games.cu_201;
  CRCountUpMax = games.crcu_202;
  HalfItMax = games.hit_203;
  NextRank = Narrow(mainData.upVal);
  // Assigned last, so whatever the notification triggers finds the counts, bests and NextRank
  // above already updated. The other sections of the reply are applied after this.
  RatingRank.SetValueAndForceNotify(TotallyRatingRank(Narrow(mainData.rating), Narrow(mainData.rating2), mainData.rank));
}

void PlayData::SetScoreDatas(const std::vector<ScoreData>& scores) {
  for (const auto& s : scores) {
    const GameKind kind = ScoreTypeExtension::ToGameKind(static_cast<ScoreType>(s.scoreType));
    // The lookup below throws for None, so score types that belong to no practice game must be
    // passed over first.
    if (kind == GameKind::None) continue;
    GameScoreHistory& history = GetGameScoreHistory(kind);
    // Only best and average change here; the thirty slots come from the score-history reply.
    history.MaxScore = Narrow(s.val1);
    history.AverageScore = Narrow(s.val2);
  }
}

void PlayData::Set01Game(const Game01Data& data) {
  ZeroOne80PPR = data.ppr;
  ZeroOne100PPD = data.ppd;
  // Without a score list the two averages are already updated, while the histories and the play
  // count stay as they were.
  if (!data.scores) return;
  // The play count follows the length of the list: 12 entries give 12, 45 give 30.
  ZeroOnePlayCount = ApplyGameScores(*data.scores, _80pprHistory, _100pprHistory, "game01Data");
}

void PlayData::Set01Analysis(const AnalysisList& data) {
  // The hat-success pair is not cleared: a reply without it keeps the last known rates.
  Analysis01.Bull30Rate = Analysis01.Bull5Rate = 0;
  // Clearing before the list is read means an award type missing from the new reply shows 0
  // instead of the previous reply's rate.
  Analysis01.DBull30Rate = Analysis01.DBull5Rate = 0;
  Analysis01.LowTon30Rate = Analysis01.LowTon5Rate = 0;
  Analysis01.HatTrick30Rate = Analysis01.HatTrick5Rate = 0;
  Analysis01.HatTry30Rate = Analysis01.HatTry5Rate = 0;
  if (!data) return;
  for (const auto& a : *data) {
    const float near30 = Narrow(a.near30val);
    const float near5 = Narrow(a.near5val);
    switch (static_cast<AnalysisAwardTypeFor01>(a.awardType)) {
      case AnalysisAwardTypeFor01::BULL: Analysis01.Bull30Rate = near30, Analysis01.Bull5Rate = near5; break;
      case AnalysisAwardTypeFor01::DBULL: Analysis01.DBull30Rate = near30, Analysis01.DBull5Rate = near5; break;
      case AnalysisAwardTypeFor01::LOWTON: Analysis01.LowTon30Rate = near30, Analysis01.LowTon5Rate = near5; break;
      case AnalysisAwardTypeFor01::HAT_TRICK:
        Analysis01.HatTrick30Rate = near30, Analysis01.HatTrick5Rate = near5;
        break;
      case AnalysisAwardTypeFor01::HAT_TRY: Analysis01.HatTry30Rate = near30, Analysis01.HatTry5Rate = near5; break;
      case AnalysisAwardTypeFor01::HAT_SUCCESS:
        Analysis01.HatSuccess30Rate = near30, Analysis01.HatSuccess5Rate = near5;
        break;
      default: break;
    }
  }
}

// Works like Set01Game: mpr is the 80% average and mpr1 the 100% one, and the histories change
// only when a list is present.
void PlayData::SetCrGame(const GameCrData& data) {
  CR80MPR = data.mpr;
  CR100MPR = data.mpr1;
  if (!data.scores) return;
  CRPlayCount = ApplyGameScores(*data.scores, _80mprHistory, _100mprHistory, "gamecrData");
}

void PlayData::SetCrAnalysis(const AnalysisList& data) {
  // The whole struct is replaced, so unlike the zero-one analysis no rate survives from an earlier
  // reply.
  AnalysisCr = CricketAnalysis{};
  if (!data) return;
  for (const auto& a : *data) {
    // Kept as a plain integer because the mark codes are tested as a range instead of one by one.
    const int code = a.awardType;
    if (code == static_cast<int>(AnalysisAwardTypeForCr::TRIPLE)) {
      AnalysisCr.TripleRateLatest5 = Narrow(a.near5val);
      AnalysisCr.TripleRateLatest30 = Narrow(a.near30val);
    } else if (code == static_cast<int>(AnalysisAwardTypeForCr::KEEP)) {
      AnalysisCr.KeepRateLatest5 = Narrow(a.near5val);
      AnalysisCr.KeepRateLatest30 = Narrow(a.near30val);
    } else if (code >= static_cast<int>(AnalysisAwardTypeForCr::MARK1) &&
               code <= static_cast<int>(AnalysisAwardTypeForCr::MARK9)) {
      // Relies on MARK1 to MARK9 having consecutive codes: MARK1 gives 1, the code two above it
      // gives 3. Only the 30-game value is kept for marks.
      AnalysisCr.SetMarkCount(code - static_cast<int>(AnalysisAwardTypeForCr::MARK1) + 1, Narrow(a.near30val));
    } else if (code == static_cast<int>(AnalysisAwardTypeForCr::NOMARK)) {
      AnalysisCr.NoMark = Narrow(a.near30val);
    }
  }
}

void PlayData::SetAwardData(const std::vector<AwardData>& data) {
  for (const auto& a : data) {
    // The fifth value is read below, so a shorter list has to be turned away before the index is
    // used.
    if (a.value.size() < 5) {
      Log::w("awardData: award " + std::to_string(a.index) + " has " + std::to_string(a.value.size()) +
             " values, the count is the fifth; skipped");
      continue;
    }
    Award.SetValue(static_cast<AwardType>(a.index), a.value[4]);
  }
}

void PlayData::ApplyPlayerDataAll(const PlayerDataAllResponseData& data) {
  if (data.mainData) SetMainData(*data.mainData);
  if (data.scoreData) SetScoreDatas(*data.scoreData);
  if (data.game01Data) Set01Game(*data.game01Data);
  // Called even when the section is absent, because the setter does the clearing itself; the same
  // goes for SetCrAnalysis.
  Set01Analysis(data.analysis01);
  if (data.gamecrData) SetCrGame(*data.gamecrData);
  SetCrAnalysis(data.analysiscr);
  if (data.awardData) SetAwardData(*data.awardData);
}

void PlayData::ApplyScoreHistory(GameKind kind, const PlayerDataScoreHistoryResponseData& data) {
  if (!data.scores) return;
  GameScoreHistory& history = GetGameScoreHistory(kind);
  for (const auto& item : *data.scores) {
    // GameScoreHistory::SetScore throws for such a position, which would abandon the remaining
    // items; checking first loses just the one.
    if (item.order < 1 || item.order > HISTORY_COUNT) {
      Log::w("score history: order " + std::to_string(item.order) + " is outside 1 to 30; skipped");
      continue;
    }
    history.SetScore(item.order, item.val);
  }
}

void PlayData::SetScore(GameKind kind, float max, float average, const std::vector<float>& scores) {
  GameScoreHistory& history = GetGameScoreHistory(kind);
  history.MaxScore = max;
  history.AverageScore = average;
  // scores[0] goes to slot 1, the latest game. A list shorter than 30 leaves the older slots
  // unchanged, and a 31st score makes the history throw, after best, average and 30 slots have
  // been written.
  for (std::size_t i = 0; i < scores.size(); ++i) history.SetScore(static_cast<int>(i) + 1, scores[i]);
}

GameScoreHistory& PlayData::GetGameScoreHistory(GameKind kind) {
  // Shares the search with the const overload. Casting const away is legal because this object is
  // itself non-const here.
  return const_cast<GameScoreHistory&>(std::as_const(*this).GetGameScoreHistory(kind));
}

const GameScoreHistory& PlayData::GetGameScoreHistory(GameKind kind) const {
  // Matching on the stored kind keeps the lookup independent of array order. The reference
  // returned points into this object and must not outlive it.
  for (const auto& h : mHistories)
    if (h.Kind() == kind) return h;
  throw torv::InvalidArgumentException("unexpected GameKind. value:" + std::to_string(static_cast<int>(kind)));
}

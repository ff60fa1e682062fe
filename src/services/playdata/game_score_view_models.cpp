/*
 * Feeds the practice-game page from the current player's bundle, where each game has at most one
 * history looked up by kind. A button reads its figures on demand, while the history panel keeps a
 * copy that SetScores refreshes and emits.
 */
#include "services/playdata/game_score_view_models.h"

#include "model/account/player.h"
#include "model/account/user.h"
#include "model/playdata/play_data.h"
#include "root/common_data_manager.h"
#include "services/playdata/player_data_repository.h"

namespace torv::services {

namespace {
// The pointer leads into the bundle itself, so use it at once and do not store it.
const GameScoreHistory* HistoryOf(const PlayData& data, GameKind kind) {
  for (const auto& history : data.Histories()) {
    if (history.Kind() == kind) return &history;
  }
  return nullptr;
}
}  // namespace

float GameScoreButtonViewModel::MaxScoreValue() const {
  const auto* history = HistoryOf(CurrentPlayerPlayData(), mKind);
  return history ? history->MaxScore : 0.f;
}

float GameScoreButtonViewModel::AverageScoreValue() const {
  const auto* history = HistoryOf(CurrentPlayerPlayData(), mKind);
  return history ? history->AverageScore : 0.f;
}

void GameScoreHistoryViewModel::SetScores() {
  const auto* history = HistoryOf(CurrentPlayerPlayData(), mKind);
  if (history) {
    mScores = history->LatestHistory();
  } else {
    mScores.fill(0.f);
  }
  mScoresChanged.OnNext(mScores);
}

void GameScoreHistoryViewModel::LoadData() {
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  if (!player || mKind == GameKind::None) return;
  // SetScores reads mKind and the current player when the reply arrives, not as they were at the
  // request.
  PlayerDataRepository::GetGameScoreHistory(player, mKind, mLifetime.Guard([this] { SetScores(); }));
}

}  // namespace torv::services

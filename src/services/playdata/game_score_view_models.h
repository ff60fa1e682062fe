#pragma once
// The practice-game page: one button per game with its best and average, and the history
// panel of one game, which shows the cached scores at once and the server's once they come.

#include <array>

#include "model/playdata/game_kind.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"
#include "services/playdata/play_data_view_model.h"

namespace torv::services {

class GameScoreButtonViewModel final : public PlayDataViewModel {
 public:
  explicit GameScoreButtonViewModel(GameKind kind) : mKind(kind) {}
  GameKind Kind() const { return mKind; }
  // 0 when the bundle keeps no history of the game.
  float MaxScoreValue() const;
  float AverageScoreValue() const;

 private:
  GameKind mKind;
};

class GameScoreHistoryViewModel final : public PlayDataViewModel {
 public:
  using Scores = std::array<float, 30>;

  GameScoreHistoryViewModel() = default;
  ~GameScoreHistoryViewModel() override { mLifetime.End(); }
  GameScoreHistoryViewModel(const GameScoreHistoryViewModel&) = delete;
  GameScoreHistoryViewModel& operator=(const GameScoreHistoryViewModel&) = delete;

  void SetGameKind(GameKind kind) { mKind = kind; }
  GameKind Kind() const { return mKind; }
  const Scores& scores() const { return mScores; }
  // Copies the current player's history of the game (zeros when it has none) and emits it.
  void SetScores();
  // Asks the server for the game's history; SetScores runs once it is applied. A request that
  // fails leaves the copy as it was.
  void LoadData();
  rx::Observable<Scores> onScoresChanged() const { return mScoresChanged.AsObservable(); }

 private:
  GameKind mKind = GameKind::None;
  Scores mScores{};
  rx::Subject<Scores> mScoresChanged;
  // Replies that come after the view model is gone are dropped.
  rx::Lifetime mLifetime;
};

}  // namespace torv::services

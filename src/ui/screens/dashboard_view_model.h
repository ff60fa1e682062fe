#pragma once
// The headline numbers of the current player, in the forms the dashboard shows them, and the
// fetch that renews them when the server says there is newer play data.
//
// Every value is read from the signed-in user's current player when asked, so a player
// switch or an applied reply shows at the next read; with nobody signed in (or a current
// player id that names no player) the values are those of an empty bundle.

#include <memory>
#include <string>

#include "base/color.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class Player;

namespace torv::ui {

class DashboardViewModel {
 public:
  DashboardViewModel();
  ~DashboardViewModel();
  DashboardViewModel(const DashboardViewModel&) = delete;
  DashboardViewModel& operator=(const DashboardViewModel&) = delete;

  std::string RankText() const;
  std::string RankValue() const;
  std::string ToNextRankValue() const;
  std::string Ppr80() const;
  std::string Mpr80() const;
  std::string AverageCountUpScore() const;
  std::string AverageCrCountUpScore() const;
  std::string HalfItScore() const;
  std::string TotalHitBullCount() const;
  std::string TotalHitDBullCount() const;
  std::string OnlinePlayCount() const;
  std::string FriendCount() const;
  std::string PlayerName() const;
  Color RankGradientStart() const;
  Color RankGradientEnd() const;

  // Fetches the current player's play data when the observer says what is shown may be
  // stale; the observer is reset and OnPlayerDataRequested fires once the reply is applied.
  // Returns whether a fetch went out.
  bool LoadData();

  // After each completed fetch.
  rx::Observable<rx::Unit> OnPlayerDataRequested() const { return mRequested.AsObservable(); }
  // The friend-list count of the player current now, on each change (subscribe again after
  // a player switch).
  rx::Observable<int> FriendCountChanged() const;

 private:
  std::shared_ptr<Player> Current() const;

  rx::Subject<rx::Unit> mRequested;
  // Answers that come after the view model is gone are dropped.
  rx::Lifetime mLifetime;
};

}  // namespace torv::ui

/*
 * Formats the current player's numbers for display and starts the fetch that renews them. Each
 * getter looks the player up again, so nothing is cached between calls, and with no player it
 * falls back to a default bundle, a zero count or an empty name. LoadData hands the repository a
 * callback that resets the change observer and then notifies subscribers. Ending the lifetime in
 * the destructor turns a late reply into a no-op.
 */
#include "ui/screens/dashboard_view_model.h"

#include "api/api_caller.h"
#include "root/common_data_manager.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "model/playdata/player_data_changed_observer.h"
#include "services/playdata/player_data_repository.h"
#include "model/playdata/statistics.h"

namespace torv::ui {

namespace {

// What an absent player shows: the numbers of a bundle nobody has played into.
const PlayData& EmptyBundle() {
  // BundleOf returns a reference, so the fallback must outlive the call; a plain local would
  // dangle.
  static const PlayData empty;
  return empty;
}

}  // namespace

DashboardViewModel::DashboardViewModel() = default;
DashboardViewModel::~DashboardViewModel() { mLifetime.End(); }

// A missing manager, a missing user and an unset player all come out as null, so callers need one
// check.
std::shared_ptr<Player> DashboardViewModel::Current() const {
  auto* common = CommonDataManager::Instance();
  if (common == nullptr) return nullptr;
  auto user = common->User();
  return user ? user->CurrentPlayer() : nullptr;
}

namespace {
// The reference points into the player's own bundle. Use it within the same expression: the
// pointer returned by Current() is a temporary and may be the last one holding the player.
const PlayData& BundleOf(const std::shared_ptr<Player>& player) {
  return player && player->PlayData ? *player->PlayData : EmptyBundle();
}
}  // namespace

std::string DashboardViewModel::RankText() const {
  return stats::RankMemberName(BundleOf(Current()).RatingRank.Value().Rank);
}
std::string DashboardViewModel::RankValue() const {
  return stats::TwoDecimals(BundleOf(Current()).RatingRank.Value().Score80);
}
std::string DashboardViewModel::ToNextRankValue() const {
  return stats::SignedTwoDecimals(BundleOf(Current()).NextRank);
}
std::string DashboardViewModel::Ppr80() const { return stats::TwoDecimals(BundleOf(Current()).ZeroOne80PPR); }
std::string DashboardViewModel::Mpr80() const { return stats::TwoDecimals(BundleOf(Current()).CR80MPR); }
// The value is CountUpMax, a maximum despite the name; AverageCrCountUpScore likewise reads
// CRCountUpMax.
std::string DashboardViewModel::AverageCountUpScore() const {
  return stats::TwoDecimals(BundleOf(Current()).CountUpMax);
}
std::string DashboardViewModel::AverageCrCountUpScore() const {
  return stats::TwoDecimals(BundleOf(Current()).CRCountUpMax);
}
std::string DashboardViewModel::HalfItScore() const { return stats::TwoDecimals(BundleOf(Current()).HalfItMax); }
std::string DashboardViewModel::TotalHitBullCount() const {
  return stats::Integer(BundleOf(Current()).TotalHitBullCount);
}
std::string DashboardViewModel::TotalHitDBullCount() const {
  return stats::Integer(BundleOf(Current()).TotalHitDBullCount);
}
// This count sits on the player and not in the bundle, so the missing player is handled here, as
// 0.
std::string DashboardViewModel::OnlinePlayCount() const {
  auto player = Current();
  return stats::Integer(player ? player->totalOnlineGamePlayCount : 0);
}
std::string DashboardViewModel::FriendCount() const {
  auto player = Current();
  return stats::Integer(player ? player->TotalFriendCount : 0);
}
std::string DashboardViewModel::PlayerName() const {
  auto player = Current();
  return player ? player->Name : std::string();
}
Color DashboardViewModel::RankGradientStart() const { return BundleOf(Current()).RatingRank.Value().RankColor.Start; }
Color DashboardViewModel::RankGradientEnd() const { return BundleOf(Current()).RatingRank.Value().RankColor.End; }

bool DashboardViewModel::LoadData() {
  auto* observer = PlayerDataChangedObserver::Instance();
  auto player = Current();
  if (observer == nullptr || APICaller::Instance() == nullptr || !player) return false;
  if (!observer->NeedRequestPlayerData()) return false;
  PlayerDataRepository::GetPlayerDataAll(player, [this, alive = mLifetime.Watch()] {
    if (!alive.Alive()) return;
    // Reset before notifying, so a subscriber that calls LoadData again meets the observer in its
    // reset state.
    if (auto* o = PlayerDataChangedObserver::Instance()) o->Reset();
    mRequested.OnNext(rx::Unit{});
  });
  return true;
}

rx::Observable<int> DashboardViewModel::FriendCountChanged() const {
  auto player = Current();
  if (!player || !player->FriendList) return rx::Observable<int>::Empty();
  // The collection is shared with the player's clones and kept alive by the stream.
  auto list = player->FriendList;
  // ObserveCountChanged is called when someone subscribes, once per subscriber, and not when this
  // stream is built.
  return rx::Observable<int>([list](rx::Observer<int> down) { return list->ObserveCountChanged().Subscribe(std::move(down)); });
}

}  // namespace torv::ui

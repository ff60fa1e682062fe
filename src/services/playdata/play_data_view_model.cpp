/*
 * Finds the signed-in user's current player on every call and gives the statistics view models
 * that player's bundle and redraw events.
 */
#include "services/playdata/play_data_view_model.h"

#include "model/account/player.h"
#include "model/account/user.h"
#include "model/playdata/play_data.h"
#include "model/playdata/player_data_changed_observer.h"
#include "root/common_data_manager.h"

namespace torv::services {

const PlayData& EmptyPlayData() {
  // One shared static object, because callers receive a reference that must outlive the call.
  static const PlayData empty;
  return empty;
}

// The local user and player pointers are released on return, so the reference lasts only as long
// as the bundle is owned elsewhere.
const PlayData& PlayDataViewModel::CurrentPlayerPlayData() const {
  auto user = CommonDataManager::SignedInUser();
  auto player = user ? user->CurrentPlayer() : nullptr;
  return player && player->PlayData ? *player->PlayData : EmptyPlayData();
}

rx::Observable<rx::Unit> PlayDataViewModel::SwitchPlayer() const {
  auto user = CommonDataManager::SignedInUser();
  if (!user) return rx::Observable<rx::Unit>::Empty();
  return user->onSwitchCurrentPlayer.AsObservable().AsUnitObservable();
}

rx::Observable<rx::Unit> PlayDataViewModel::PlayerDataChanged() const {
  auto* observer = PlayerDataChangedObserver::Instance();
  if (!observer) return rx::Observable<rx::Unit>::Empty();
  return observer->PlayerDataChanged();
}

}  // namespace torv::services

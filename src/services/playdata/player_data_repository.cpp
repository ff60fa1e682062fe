/*
 * Passes play-data requests for a given player on to the shared request queue, handing the
 * callback over with them.
 */
#include "services/playdata/player_data_repository.h"

#include <utility>

#include "api/api_caller.h"
#include "base/log.h"
#include "model/account/player.h"
#include "model/playdata/game_kind.h"

void PlayerDataRepository::GetPlayerDataAll(const std::shared_ptr<Player>& player, std::function<void()> callback) {
  auto* api = APICaller::Instance();
  // Without a queue the callback never runs, so a caller must not count on it to end a waiting
  // state.
  if (!api) {
    Log::w("GetPlayerDataAll: no request queue");
    return;
  }
  api->GetPlayerDataAll(player, std::move(callback));
}

void PlayerDataRepository::GetGameScoreHistory(const std::shared_ptr<Player>& player, GameKind kind,
                                               std::function<void()> callback) {
  auto* api = APICaller::Instance();
  if (!api) {
    Log::w("GetGameScoreHistory: no request queue");
    return;
  }
  api->GetPlayerDataScoreHistory(player, kind, std::move(callback));
}

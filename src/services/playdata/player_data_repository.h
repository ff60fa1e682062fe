#pragma once
// Play-data requests for one player; the request queue applies each reply to the player's
// bundle and stores the snapshot before the callback runs.

#include <functional>
#include <memory>

class Player;
enum class GameKind : int;

class PlayerDataRepository {
 public:
  static void GetPlayerDataAll(const std::shared_ptr<Player>& player, std::function<void()> callback);
  static void GetGameScoreHistory(const std::shared_ptr<Player>& player, GameKind kind, std::function<void()> callback);
};

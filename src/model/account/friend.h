#pragma once
// Another player as this player's friend list shows one.

#include "model/account/country_code.h"
#include "model/account/player.h"
#include "model/playdata/rank.h"

enum class FriendStatus : int { Offline = 0, PlayTBOfflineInHouse = 1, PlayTBOnlineInHouse = 2, OnShop = 3 };
// Whether chat with the friend is blocked; the numbers are what the server takes.
enum class FriendBlockStatus : int { Block = 1, ReleaseBlock = 2 };

class Friend : public Player {
 public:
  using Player::Player;

  FriendStatus Status = FriendStatus::Offline;
  // Taken from the server as it comes: a friend's country may be a number the app has no
  // member for.
  CountryCode Country = CountryCode::None;
  ::Rank Rank = ::Rank::NONE;
  float Rating = 0;
  FriendBlockStatus BlockStatus = FriendBlockStatus::ReleaseBlock;
  int UnReadMessagesCount = 0;
  CountryCode GetCountryCode() const override { return Country; }
  // An icon download for this friend is under way.
  bool IsRequestingIcon = false;
};

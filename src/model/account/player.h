#pragma once
// One player profile of an account: its public id, nickname and icon, its card, its play
// data and the friends known so far. Players are equal exactly when their ids are.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/account_records.h"
#include "records/play_data_records.h"
#include "records/player_records.h"
#include "model/account/account_model_hooks.h"
#include "model/account/country_code.h"
#include "model/account/player_card.h"
#include "model/playdata/play_data.h"
#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class Friend;

class Player : public std::enable_shared_from_this<Player> {
 public:
  using IconChangedDelegate = std::function<void(const ImagePtr&)>;
  using FriendCollection = torv::rx::ReactiveCollection<std::shared_ptr<Friend>>;
  using Signal = torv::rx::Subject<torv::rx::Unit>;

  // A player the server knows by `id` (0 for one it has not created yet). Its play data is
  // the cached bundle of that id, or a fresh one.
  explicit Player(int id);
  virtual ~Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The main player of a sign-in or registration reply. InvalidArgumentException when its
  // playerId is no integer. `games` is not read.
  static std::shared_ptr<Player> FromPlayerResponse(const torv::records::PlayerResponse& response,
                                                    const torv::records::GamesResponse& games);
  // A player of the player list.
  static std::shared_ptr<Player> FromPlayerListItem(const torv::records::PlayerListResDataItem& item);

  int Id = 0;
  std::string Name;
  std::string TorvId;
  std::string IconPath;
  torv::rx::ReactiveProperty<ImagePtr> Icon;
  std::shared_ptr<PlayerCard> Card = std::make_shared<PlayerCard>();
  IconChangedDelegate IconChanged;
  int totalOnlineGamePlayCount = 0;
  // Shared with the player's clones, like the two signals.
  std::shared_ptr<FriendCollection> FriendList = std::make_shared<FriendCollection>();
  std::shared_ptr<FriendCollection> ApprovalPendingFriends = std::make_shared<FriendCollection>();
  std::shared_ptr<Signal> Updated = std::make_shared<Signal>();
  std::shared_ptr<Signal> onDelete = std::make_shared<Signal>();
  std::shared_ptr<::PlayData> PlayData;
  int TotalFriendCount = 0;

  void SetIcon(ImagePtr image);
  // The account's country (the session's user): the account's players have none of their
  // own. A friend is another account's player and carries that account's country.
  virtual CountryCode GetCountryCode() const;

  std::shared_ptr<Friend> GetFriend(int id) const;
  // Nothing when an equal friend is listed already.
  void AddFriend(const std::shared_ptr<Friend>& f, bool needCountIncrement);
  // The count follows the server's total, which includes friends not loaded yet, so it
  // drops even when the friend was not in the list.
  void RemoveFriend(const std::shared_ptr<Friend>& f);
  bool HasFriend(const std::shared_ptr<Friend>& f) const;
  void ReplaceFriend(const std::shared_ptr<Friend>& f);
  void AddApprovalPendingFriends(const std::shared_ptr<Friend>& f);
  void RemoveApprovalPendingFriends(const std::shared_ptr<Friend>& f);
  int CurrentlyCachedFriendCount() const { return FriendList->Count(); }

  bool IsBgChosenFromCameraRoll() const { return Card->BackgroundIndex == 0; }
  bool IsTemporary() const { return Id == 0; }

  // A shallow copy with a new empty icon and a shallow copy of the card; the copies share
  // play data, friend collections and signals.
  std::shared_ptr<Player> Clone() const;
  const GameScoreHistory& GetGameScoreHistory(GameKind kind) const { return PlayData->GetGameScoreHistory(kind); }

  // A "playerdata.all" reply for this player: the bundle, then the friend and game totals.
  void ApplyPlayerDataAll(const torv::records::PlayerDataAllResponseData& data);

  void UpdateData() { Updated->OnNext(torv::rx::Unit{}); }
  // The icon as PNG; empty without an icon or when it does not encode.
  std::vector<std::uint8_t> IconData() const;
  // Ends Updated and signals onDelete.
  void Delete();

  friend bool operator==(const Player& a, const Player& b) { return a.Id == b.Id; }
  std::size_t Hash() const { return std::hash<int>{}(Id); }

 protected:
  // Asks for the icon at IconPath; it arrives through SetIcon unless the player is gone.
  void FetchIcon();

 private:
  struct CloneTag {};
  Player(const Player& other, CloneTag);
};

// A player with an id of an account's list (equality is by id).
bool SamePlayer(const std::shared_ptr<Player>& a, const std::shared_ptr<Player>& b);

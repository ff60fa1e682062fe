#pragma once
// The signed-in account: its sign-in data, its players (up to five, one for a guest), which
// of them is current and which is the master card, and the account's country.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "records/account_records.h"
#include "model/account/country_code.h"
#include "model/account/player.h"
#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"

class User : public std::enable_shared_from_this<User> {
 public:
  using PlayerPtr = std::shared_ptr<Player>;

  User() = default;
  User(const User&) = delete;
  User& operator=(const User&) = delete;

  // From a sign-in reply: the main player becomes current and main, and the country and
  // the shop check-ins come from the reply. InvalidArgumentException when the player's id
  // is no integer.
  static std::shared_ptr<User> FromLoginResponseEntity(const torv::records::UserLoginResponse& loginResponse,
                                                       const std::string& password, const std::string& email);
  // From a registration (or guest start) reply, whose sign-in data the server chose or
  // echoed; the country stays None.
  static std::shared_ptr<User> FromRegUserResponseEntity(const torv::records::UserRegisterResponse& regResponse);

  torv::rx::ReactiveCollection<PlayerPtr> Players;
  torv::rx::ReactiveProperty<std::string> mailAddress{std::string()};
  torv::rx::ReactiveProperty<std::string> password{std::string()};
  torv::rx::Subject<PlayerPtr> onSwitchCurrentPlayer;
  torv::rx::BehaviorSubject<int> LogInShopCount{0};
  ::CountryCode CountryCode = ::CountryCode::None;
  int MainPlayerId = 0;
  // When the account started using the app, for the user menu; no reply carries it, so it
  // stays empty until whoever knows it sets it.
  std::optional<std::chrono::system_clock::time_point> _usageStartDate;

  const std::string& MailAddress() const { return mailAddress.Value(); }
  const std::string& Password() const { return password.Value(); }
  const std::string& Id() const { return _userId; }
  void SetId(std::string userId) { _userId = std::move(userId); }

  // The current player, on whose behalf requests go out; 0 while there is none.
  int CurrentPlayerId() const { return mCurrentPlayerId; }
  void SetCurrentPlayerId(int playerId) { mCurrentPlayerId = playerId; }

  bool HaveCheckedIn() const { return LogInShopCount.Value() > 0; }
  // The player named by CurrentPlayerId; null when the account has no such player.
  PlayerPtr CurrentPlayer() const { return FindPlayer(mCurrentPlayerId); }
  PlayerPtr LatestAddPlayer() const { return Players.Count() ? Players[Players.Count() - 1] : nullptr; }
  int PlayerCount() const { return Players.Count(); }
  // 1 while the stored sign-in is a guest's, 5 otherwise.
  int MaxPlayerCount() const;
  // The stored sign-in is marked as a guest's.
  static bool IsGuest();

  // Appends the player unless one with its id is there already or the account is full
  // (both logged, neither an error).
  void AddPlayer(const PlayerPtr& p);
  // Makes the player with that id current and announces it (an id of no player of the
  // account is kept but not announced).
  void SwitchPlayer(int playerId);
  void SwitchPlayer(const PlayerPtr& player);
  void EditTo(const std::string& newPassword, const std::string& newMailAddress);
  // InvalidArgumentException outside the list.
  PlayerPtr GetPlayer(int index) const;
  PlayerPtr FindPlayer(int playerId) const;
  void DeletePlayer(const PlayerPtr& p);
  // Asks the server; MainPlayerId becomes the id its answer names, then onSuccess runs. An
  // answer that comes after the user is gone (signed out meanwhile) is dropped.
  void SwitchMasterPlayer(int playerId, std::function<void()> onSuccess);

 private:
  std::string _userId;
  int mCurrentPlayerId = 0;
};

/*
 * Builds the signed-in account from a server reply and manages its list of players. Both factories
 * set the current and main ids, add the reply's player and then switch to it, which announces it
 * on onSwitchCurrentPlayer. Players are looked up by id, while the current and main players are
 * held as plain ids, so either may name a player that is not in the list. Changing the main player
 * goes through the installed services and takes effect when the answer arrives.
 */
#include "model/account/user.h"

#include "base/conster.h"
#include "base/exceptions.h"
#include "base/log.h"
#include "platform/platform.h"

namespace {

// The preference that marks the stored sign-in as a guest's.
constexpr const char* kIsGuestKey = "isGuest";

}  // namespace

std::shared_ptr<User> User::FromLoginResponseEntity(const torv::records::UserLoginResponse& loginResponse,
                                                    const std::string& password, const std::string& email) {
  const auto& data = loginResponse.data;
  auto user = std::make_shared<User>();
  user->password.SetValue(password);
  user->mailAddress.SetValue(email);
  user->_userId = data.player.userNo;
  auto player = Player::FromPlayerResponse(data.player, data.games);
  user->mCurrentPlayerId = player->Id;
  user->MainPlayerId = player->Id;
  user->CountryCode = CountryCodeFactory::FromString(data.player.countryCode);
  user->AddPlayer(player);
  // Has to come after AddPlayer: SwitchPlayer looks the id up in Players and announces only a
  // player it finds there.
  user->SwitchPlayer(player);
  user->LogInShopCount.OnNext(data.player.loginedShopCount);
  return user;
}

std::shared_ptr<User> User::FromRegUserResponseEntity(const torv::records::UserRegisterResponse& regResponse) {
  const auto& data = regResponse.data;
  auto user = std::make_shared<User>();
  user->password.SetValue(data.password);
  user->mailAddress.SetValue(data.email);
  auto player = Player::FromPlayerResponse(data.player, torv::records::GamesResponse{});
  user->mCurrentPlayerId = player->Id;
  user->MainPlayerId = player->Id;
  user->_userId = data.player.userNo;
  user->AddPlayer(player);
  user->SwitchPlayer(player);
  return user;
}

// The guest mark is read from the preferences at each call, so the limit follows a change of the
// stored sign-in at once.
int User::MaxPlayerCount() const { return IsGuest() ? 1 : Conster::Info::MAX_PLAYER_NOMBER; }

bool User::IsGuest() {
  return torv::platform::Platform::Preferences().HasKey(kIsGuestKey);
}

void User::AddPlayer(const PlayerPtr& p) {
  if (!p) return;
  Log::i("Add Player " + std::to_string(p->Id));
  // Checked before the limit, so a player already listed is reported as a duplicate even when the
  // account is full.
  if (FindPlayer(p->Id)) {
    Log::i("player already added." + std::to_string(p->Id));
    return;
  }
  if (PlayerCount() < MaxPlayerCount()) {
    Players.Add(p);
  } else {
    Log::w("User already has max players that user can has.");
  }
}

void User::SwitchPlayer(int playerId) {
  for (const auto& p : Players) Log::i("Players " + std::to_string(p->Id));
  Log::i("switch player to " + std::to_string(playerId));
  // Set before the announcement, so a listener that calls CurrentPlayer() gets the new player.
  mCurrentPlayerId = playerId;
  // Listeners reload what belongs to the new player; an id of no player here gives them
  // nothing to load, so they are not told.
  if (auto player = FindPlayer(playerId)) {
    onSwitchCurrentPlayer.OnNext(player);
  } else {
    Log::w("switch player: no player " + std::to_string(playerId) + " in this account");
  }
}

void User::SwitchPlayer(const PlayerPtr& player) {
  if (player) SwitchPlayer(player->Id);
}

void User::EditTo(const std::string& newPassword, const std::string& newMailAddress) {
  password.SetValue(newPassword);
  mailAddress.SetValue(newMailAddress);
}

User::PlayerPtr User::GetPlayer(int index) const {
  if (index < 0 || index >= Players.Count()) {
    throw torv::InvalidArgumentException(std::to_string(index) + " is out of range.");
  }
  return Players[index];
}

User::PlayerPtr User::FindPlayer(int playerId) const {
  for (const auto& p : Players)
    if (p && p->Id == playerId) return p;
  return nullptr;
}

void User::DeletePlayer(const PlayerPtr& given) {
  // A copy: `given` may be the list's own element, which the removal destroys.
  const PlayerPtr p = given;
  if (!p) return;
  const auto& items = Players.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    // Matches by id, so another object for the same player, such as a clone, removes the listed
    // one. The loop ends at the removal because the positions after it have shifted.
    if (SamePlayer(items[i], p)) {
      Players.RemoveAt(i);
      break;
    }
  }
  // Runs after the removal, so onDelete listeners no longer find the player in the list. It also
  // runs for a player that was not listed.
  p->Delete();
}

void User::SwitchMasterPlayer(int playerId, std::function<void()> onSuccess) {
  IAccountModelServices* services = AccountModelHooks::Installed();
  // With no services nothing is sent, MainPlayerId stays as it was and onSuccess does not run.
  if (!services) {
    Log::w("SwitchMasterPlayer: no request queue to ask");
    return;
  }
  // The user has to be owned by a shared_ptr; otherwise this reference is empty and the answer is
  // dropped.
  std::weak_ptr<User> self = weak_from_this();
  services->SwitchMasterPlayer(playerId, [self, onSuccess = std::move(onSuccess)](int newMasterPlayer) {
    auto user = self.lock();
    if (!user) return;
    // Updated before onSuccess, so the callback can read the new main player. The id comes from
    // the answer, not from the one asked for.
    user->MainPlayerId = newMasterPlayer;
    if (onSuccess) onSuccess();
  });
}

/*
 * Builds player profiles from server replies and keeps their icon, friends and play data up to
 * date. A factory constructs the player by id, which picks up its play data, then fills in the
 * reply's fields and asks for the icon, whose answer comes back through SetIcon. The friend
 * methods find entries by id through one lookup, in lists that clones share with their original.
 * The factories create the player under a shared_ptr because the icon request needs a weak
 * reference to it.
 */
#include "model/account/player.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "base/exceptions.h"
#include "base/log.h"
#include "model/account/friend.h"
#include "platform/png_codec.h"

namespace {

// Gives the position of the first friend with this id, or -1. Null entries are skipped, and the
// position holds only until the list next changes.
int IndexById(const Player::FriendCollection& list, int id) {
  const auto& items = list.Items();
  auto it = std::find_if(items.begin(), items.end(), [&](const auto& f) { return f && f->Id == id; });
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace

// Two nulls count as the same player and a null never equals a real one; otherwise the ids decide.
bool SamePlayer(const std::shared_ptr<Player>& a, const std::shared_ptr<Player>& b) {
  return a && b ? *a == *b : a == b;
}

Player::Player(int id) : Id(id) {
  // With no services installed, or no cached bundle for the id, a fresh bundle is made, so later
  // code can use PlayData without a null check.
  if (const IAccountModelServices* services = AccountModelHooks::Installed()) PlayData = services->PlayDataFromCache(id);
  if (!PlayData) PlayData = std::make_shared<::PlayData>();
}

std::shared_ptr<Player> Player::FromPlayerResponse(const torv::records::PlayerResponse& response,
                                                   const torv::records::GamesResponse&) {
  int id = 0;
  const std::string& text = response.playerId;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id);
  // The whole text has to be the number: "12a" stops at the "a", so ptr is not end and it throws,
  // as do an empty text and a value too large for int.
  if (text.empty() || ec != std::errc() || ptr != end) {
    throw torv::InvalidArgumentException("playerId can not parse to int. playerId:" + text);
  }
  auto player = std::make_shared<Player>(id);
  player->TorvId = response.torvId;
  player->Name = response.nickname;
  player->totalOnlineGamePlayCount = response.totalOlgame;
  player->IconPath = response.imagePass;
  // Has to follow the IconPath assignment, since the request is made with the path held at that
  // moment.
  player->FetchIcon();
  player->PlayData->NextRank = response.ratingUpVal;
  player->TotalFriendCount = response.friendCount;
  return player;
}

std::shared_ptr<Player> Player::FromPlayerListItem(const torv::records::PlayerListResDataItem& item) {
  auto player = std::make_shared<Player>(item.playerId);
  player->TorvId = item.torvId;
  player->Name = item.nickname;
  player->IconPath = item.imagePass;
  player->FetchIcon();
  return player;
}

void Player::FetchIcon() {
  IAccountModelServices* services = AccountModelHooks::Installed();
  if (!services) return;
  // A weak reference, so a pending download does not keep the player alive; an image that arrives
  // too late is dropped.
  std::weak_ptr<Player> self = weak_from_this();
  services->FetchPlayerIcon(Id, IconPath, [self](ImagePtr image) {
    if (auto player = self.lock()) player->SetIcon(std::move(image));
  });
}

void Player::SetIcon(ImagePtr image) {
  // Stored before the callback runs, so a listener that reads Icon already finds the new image.
  Icon.SetValue(image);
  if (IconChanged) IconChanged(image);
}

CountryCode Player::GetCountryCode() const {
  const IAccountModelServices* services = AccountModelHooks::Installed();
  return services ? services->SessionCountryCode() : CountryCode::None;
}

std::shared_ptr<Friend> Player::GetFriend(int id) const {
  const int index = IndexById(*FriendList, id);
  return index < 0 ? nullptr : (*FriendList)[index];
}

void Player::AddFriend(const std::shared_ptr<Friend>& f, bool needCountIncrement) {
  // A duplicate returns before the count is touched, so adding the same friend twice raises
  // TotalFriendCount once at most.
  if (!f || IndexById(*FriendList, f->Id) >= 0) return;
  FriendList->Add(f);
  if (needCountIncrement) ++TotalFriendCount;
}

void Player::RemoveFriend(const std::shared_ptr<Friend>& f) {
  if (!f) return;
  const int index = IndexById(*FriendList, f->Id);
  if (index >= 0) FriendList->RemoveAt(index);
  --TotalFriendCount;
}

bool Player::HasFriend(const std::shared_ptr<Friend>& f) const { return f && IndexById(*FriendList, f->Id) >= 0; }

void Player::ReplaceFriend(const std::shared_ptr<Friend>& f) {
  const int index = f ? IndexById(*FriendList, f->Id) : -1;
  if (index < 0) {
    Log::i("Friend not found.");
    return;
  }
  // Replaces in place: the friend keeps its position and TotalFriendCount does not change.
  FriendList->Set(index, f);
}

void Player::AddApprovalPendingFriends(const std::shared_ptr<Friend>& f) {
  if (!f || IndexById(*ApprovalPendingFriends, f->Id) >= 0) return;
  ApprovalPendingFriends->Add(f);
}

void Player::RemoveApprovalPendingFriends(const std::shared_ptr<Friend>& f) {
  const int index = f ? IndexById(*ApprovalPendingFriends, f->Id) : -1;
  if (index >= 0) ApprovalPendingFriends->RemoveAt(index);
}

// PlayData is shared, so a "playerdata.all" reply applied to a clone also changes the original's
// bundle, while the two totals are copies and change only on the clone.
Player::Player(const Player& other, CloneTag)
    : std::enable_shared_from_this<Player>(),
      Id(other.Id),
      Name(other.Name),
      TorvId(other.TorvId),
      IconPath(other.IconPath),
      Card(other.Card->Clone()),
      IconChanged(other.IconChanged),
      totalOnlineGamePlayCount(other.totalOnlineGamePlayCount),
      FriendList(other.FriendList),
      ApprovalPendingFriends(other.ApprovalPendingFriends),
      Updated(other.Updated),
      onDelete(other.onDelete),
      PlayData(other.PlayData),
      TotalFriendCount(other.TotalFriendCount) {}

std::shared_ptr<Player> Player::Clone() const {
  // No cache look-up and no icon request of its own: the copy shares the bundle.
  return std::shared_ptr<Player>(new Player(*this, CloneTag{}));
}

void Player::ApplyPlayerDataAll(const torv::records::PlayerDataAllResponseData& data) {
  PlayData->ApplyPlayerDataAll(data);
  TotalFriendCount = data.friendCount;
  totalOnlineGamePlayCount = data.totalOlgame;
}

std::vector<std::uint8_t> Player::IconData() const {
  const ImagePtr& icon = Icon.Value();
  if (!icon) return {};
  auto bytes = torv::platform::EncodePng(*icon);
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

void Player::Delete() {
  // Updated ends first, so it is already disposed when the onDelete listeners run.
  Updated->Dispose();
  // Completed right after, so a second Delete (or one of a clone) signals nothing more.
  onDelete->OnNext(torv::rx::Unit{});
  onDelete->OnCompleted();
}

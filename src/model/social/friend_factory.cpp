/*
 * Maps a friend's status to a colour and a text key, and builds Friend objects from server
 * records. List records fill in the status, block state and unread count as well, while both kinds
 * of push go through FromPush, which leaves the last two at the defaults of Friend and takes a
 * status chosen by its caller.
 */
#include "model/social/friend_factory.h"

#include "model/account/country_code.h"
#include "model/playdata/rank.h"

torv::Color FriendStatusExtension::StatusColor(FriendStatus status) {
  switch (status) {
    case FriendStatus::PlayTBOfflineInHouse: return {0.f, 1.f, 0.f, 1.f};
    case FriendStatus::PlayTBOnlineInHouse: return {1.f, 0.5f, 0.f, 1.f};
    case FriendStatus::OnShop: return {0.f, 1.f, 1.f, 1.f};
    case FriendStatus::Offline: break;
  }
  return {0.5f, 0.5f, 0.5f, 1.f};
}

std::string FriendStatusExtension::StatusText(FriendStatus status) {
  switch (status) {
    // Both board states share one text key; only StatusColor tells them apart.
    case FriendStatus::PlayTBOfflineInHouse:
    case FriendStatus::PlayTBOnlineInHouse: return "BoardPlay";
    case FriendStatus::OnShop: return "ShopPlay";
    case FriendStatus::Offline: break;
  }
  return "MOnlineplayeroffline";
}

std::shared_ptr<Friend> FriendFactory::FromFriendResponse(const torv::records::FriendResponse& record) {
  auto f = std::make_shared<Friend>(record.playerId);
  f->TorvId = record.torvId;
  f->Name = record.nickname;
  f->IconPath = record.imagePass;
  // Cast as sent: a number without a member reaches StatusColor and StatusText, which answer as
  // for Offline.
  f->Status = static_cast<FriendStatus>(record.onlineTag);
  // An unknown rank text is logged and becomes NONE, so the friend still appears in the list.
  f->Rank = RankExtension::FromString(record.rank);
  f->Rating = static_cast<float>(record.rating);
  f->Country = CountryCodeFactory::FromInt(record.countryCode);
  f->BlockStatus = FriendBlockStatus::ReleaseBlock;
  f->UnReadMessagesCount = record.unreaadCount;
  return f;
}

namespace {

// A player a push names. Pushes keep the country number as the server sends it, known to the
// app or not; only the list records go through the country table.
template <class Pushed>
std::shared_ptr<Friend> FromPush(const Pushed& record, FriendStatus status, Rank rank) {
  auto f = std::make_shared<Friend>(record.playerId);
  f->TorvId = record.torvId;
  f->Name = record.nickname;
  f->IconPath = record.imagePass;
  f->Status = status;
  f->Rank = rank;
  f->Rating = static_cast<float>(record.rating);
  f->Country = static_cast<CountryCode>(record.countryCode);
  return f;
}

}  // namespace

std::shared_ptr<Friend> FriendFactory::FromInvitePush(const torv::records::FriendResponse& record) {
  // The status is fixed here, whatever onlineTag the record carries.
  return FromPush(record, FriendStatus::Offline, RankExtension::FromString(record.rank));
}

std::shared_ptr<Friend> FriendFactory::FromReplyPush(const torv::records::FriendReplyPushResponseDataContent& record) {
  // FromName rather than FromString, because an unknown rank must be told apart from the text
  // "NONE", which is a known name and passes.
  const auto rank = RankExtension::FromName(record.rank);
  if (!rank) return nullptr;
  return FromPush(record, FriendStatus::PlayTBOfflineInHouse, *rank);
}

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
  f->Status = static_cast<FriendStatus>(record.onlineTag);
  f->Rank = RankExtension::FromString(record.rank);
  f->Rating = static_cast<float>(record.rating);
  f->Country = CountryCodeFactory::FromInt(record.countryCode);
  f->BlockStatus = FriendBlockStatus::ReleaseBlock;
  f->UnReadMessagesCount = record.unreaadCount;
  return f;
}

std::shared_ptr<Friend> FriendFactory::FromReplyPush(const torv::records::FriendReplyPushResponseDataContent& record) {
  static constexpr const char* kRanks[] = {"NONE", "SSS", "SS", "S", "AA", "A", "BB", "B", "CC", "C"};
  bool known = false;
  for (const char* name : kRanks) known = known || record.rank == name;
  if (!known) return nullptr;
  auto f = std::make_shared<Friend>(record.playerId);
  f->TorvId = record.torvId;
  f->Name = record.nickname;
  f->IconPath = record.imagePass;
  f->Status = FriendStatus::PlayTBOfflineInHouse;
  f->Rank = RankExtension::FromString(record.rank);
  f->Rating = static_cast<float>(record.rating);
  f->Country = CountryCodeFactory::FromInt(record.countryCode);
  return f;
}

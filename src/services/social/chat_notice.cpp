/*
 * Builds a Friend of its own from a pushed chat line, then uses that object for both the name line
 * and the icon load.
 */
#include "services/social/chat_notice.h"

#include <utility>

#include "records/friend_records.h"
#include "root/gm.h"
#include "l10n/db_manager_language.h"
#include "model/account/player.h"
#include "services/social/friend_icon.h"

NotificationMessageReceivedViewModel::NotificationMessageReceivedViewModel(
    const torv::records::ChatMessageReceiveResponseData& push)
    : mSender(std::make_shared<Friend>(push.sendId)) {
  mSender->IconPath = push.imagePass;
  mSender->Name = push.nickname;
  // The values from here down are fixed, not read from the push, so they say nothing about the
  // sender's real status, rank, rating or country.
  mSender->Status = FriendStatus::Offline;
  mSender->Rank = Rank::C;
  mSender->Rating = 1;
  mSender->Country = CountryCode::None;
}

std::string NotificationMessageReceivedViewModel::NameLine() const {
  return PavoFramework::GM::DBMLan().JoinNameAndText(mSender->Name, "NotificationMessage");
}

void NotificationMessageReceivedViewModel::LoadIcon(std::function<void(torv::platform::ImagePtr)> callback) {
  LoadFriendIconIfNotLoaded(mSender, std::move(callback));
}

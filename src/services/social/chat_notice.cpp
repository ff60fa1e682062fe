#include "services/social/chat_notice.h"

#include <utility>

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "records/friend_records.h"
#include "root/gm.h"
#include "l10n/db_manager_language.h"
#include "model/account/player.h"

NotificationMessageReceivedViewModel::NotificationMessageReceivedViewModel(
    const torv::records::ChatMessageReceiveResponseData& push)
    : mSender(std::make_shared<Friend>(push.sendId)) {
  mSender->IconPath = push.imagePass;
  mSender->Name = push.nickname;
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

ChatNoticeWatcher::ChatNoticeWatcher() {
  APICaller* api = APICaller::Instance();
  if (!api) return;
  mPushes = api->Pushes().OnChatMessageReceive.Subscribe(
      [life = mLifetime.Watch(), this](const torv::records::ChatMessageReceiveResponse& push) {
        if (!life.Alive()) return;
        if (auto player = CurrentSocialPlayer()) {
          if (auto sender = player->GetFriend(push.data.sendId)) ++sender->UnReadMessagesCount;
        }
        OnNotice.OnNext(std::make_shared<NotificationMessageReceivedViewModel>(push.data));
      });
}

ChatNoticeWatcher::~ChatNoticeWatcher() { mPushes.Dispose(); }

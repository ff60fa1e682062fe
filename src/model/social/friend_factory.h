#pragma once
// Friends as the server describes them, and how a friend's whereabouts are drawn: the
// status mark's colour and the language key of its text.

#include <memory>
#include <string>

#include "records/friend_records.h"
#include "base/color.h"
#include "model/account/friend.h"

struct FriendStatusExtension {
  // Grey for offline and for any value the app does not know.
  static torv::Color StatusColor(FriendStatus status);
  // The language key of the status text.
  static std::string StatusText(FriendStatus status);
};

struct FriendFactory {
  // A friend of a list, a request list or a QR addition: the country through the app's
  // country table, the unread count as the list reports it, chat not blocked.
  static std::shared_ptr<Friend> FromFriendResponse(const torv::records::FriendResponse& record);
  // The player who asks to become a friend, not yet known to be anywhere; a rank the app does
  // not know logs an error and gives NONE.
  static std::shared_ptr<Friend> FromInvitePush(const torv::records::FriendResponse& record);
  // The player who accepted this player's request, seen at home on a board; null when the
  // push names no rank the app knows (such a push is dropped). Pushed friends keep the country
  // number as sent.
  static std::shared_ptr<Friend> FromReplyPush(const torv::records::FriendReplyPushResponseDataContent& record);
};

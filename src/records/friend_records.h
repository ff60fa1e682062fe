#pragma once
// Replies and pushes of the friend and chat actions.

#include <string>
#include <vector>

#include "records/torv_pro_response.h"

namespace torv::records {

// A player as friend lists, requests and QR additions show one.
struct FriendResponse {
  std::string torvId;
  int playerId = 0;
  std::string imagePass;
  std::string nickname;
  int onlineTag = 0;  // FriendStatus: 0 offline, 1 home board offline, 2 home board online, 3 at a shop
  int chatStatus = 0;
  int msgCount = 0;
  int stampCount = 0;
  std::string rank;
  double rating = 0;
  int dataType = 0;
  int countryCode = 0;
  int unreaadCount = 0;  // unread chat messages from this player (the key is spelt so)

  TORV_FIELDS(FriendResponse, TORV_F(torvId), TORV_F(playerId), TORV_F(imagePass), TORV_F(nickname),
              TORV_F(onlineTag), TORV_F(chatStatus), TORV_F(msgCount), TORV_F(stampCount), TORV_F(rank),
              TORV_F(rating), TORV_F(dataType), TORV_F(countryCode), TORV_F(unreaadCount))
};

struct FriendListResponseData {
  std::vector<FriendResponse> friendList;
  int hasNext = 0;  // 1 when a further page exists
  TORV_FIELDS(FriendListResponseData, TORV_F(friendList), TORV_F(hasNext))
};
using FriendListResponse = TorvProResponse<FriendListResponseData>;

// The players whose friend requests wait for this player's answer.
struct FetchFriendRequestSentResponseData {
  std::vector<FriendResponse> datas;
  TORV_FIELDS(FetchFriendRequestSentResponseData, TORV_F(datas))
};
using FetchFriendRequestSentResponse = TorvProResponse<FetchFriendRequestSentResponseData>;

struct AddFriendByQrCodeResponseData {
  int ret = 0;  // non-zero when the player was added
  FriendResponse data;
  TORV_FIELDS(AddFriendByQrCodeResponseData, TORV_F(ret), TORV_F(data))
};
using AddFriendByQrCodeResponse = TorvProResponse<AddFriendByQrCodeResponseData>;

struct FriendSearchResponseItem {
  int playerId = 0;
  std::string nickname;
  std::string imagePass;
  int countryCode = 0;
  TORV_FIELDS(FriendSearchResponseItem, TORV_F(playerId), TORV_F(nickname), TORV_F(imagePass), TORV_F(countryCode))
};
struct FriendSearchResponseData {
  std::vector<FriendSearchResponseItem> datas;
  int hasNext = 0;
  TORV_FIELDS(FriendSearchResponseData, TORV_F(datas), TORV_F(hasNext))
};
using FriendSearchResponse = TorvProResponse<FriendSearchResponseData>;

// Replies that carry only a result in data.ret, 1 meaning success.
using FriendRequestResponseData = RetData;
using FriendRequestResponse = TorvProResponse<FriendRequestResponseData>;
using ReplyFriendResponseData = RetData;
using ReplyFriendResponse = TorvProResponse<ReplyFriendResponseData>;
using ChatMessageReadResponseData = RetData;
using ChatMessageReadResponse = TorvProResponse<ChatMessageReadResponseData>;
using SendMessageResponseData = RetData;
using SendMessageResponse = TorvProResponse<SendMessageResponseData>;
// These two answer in the envelope's ret (1 success, 2 refused); their data repeats it.
using FriendChatSettingResponse = TorvProResponse<RetData>;
using FriendRemoveResponse = TorvProResponse<RetData>;

struct GetChatMessageListResponseDataItem {
  int chatId = 0;
  int sendId = 0;
  int receiveId = 0;
  std::string content;
  int type = 0;  // 1 a text message
  int status = 0;
  std::string addTime;
  TORV_FIELDS(GetChatMessageListResponseDataItem, TORV_F(chatId), TORV_F(sendId), TORV_F(receiveId), TORV_F(content),
              TORV_F(type), TORV_F(status), TORV_F(addTime))
};
struct GetChatMessageListResponseData {
  std::vector<GetChatMessageListResponseDataItem> datas;
  TORV_FIELDS(GetChatMessageListResponseData, TORV_F(datas))
};
using GetChatMessageListResponse = TorvProResponse<GetChatMessageListResponseData>;

// "friend.invite.push": the player who asks to become a friend.
struct FriendInviteData {
  FriendResponse data;
  TORV_FIELDS(FriendInviteData, TORV_F(data))
};
using FriendInviteResponse = TorvProResponse<FriendInviteData>;

// "friend.reply.push": the player who answered this player's request.
struct FriendReplyPushResponseDataContent {
  std::string torvId;
  int playerId = 0;
  std::string nickname;
  std::string imagePass;
  int countryCode = 0;
  std::string rank;
  double rating = 0;
  TORV_FIELDS(FriendReplyPushResponseDataContent, TORV_F(torvId), TORV_F(playerId), TORV_F(nickname),
              TORV_F(imagePass), TORV_F(countryCode), TORV_F(rank), TORV_F(rating))
};
struct FriendReplyPushResponseData {
  FriendReplyPushResponseDataContent data;
  TORV_FIELDS(FriendReplyPushResponseData, TORV_F(data))
};
using FriendReplyPushResponse = TorvProResponse<FriendReplyPushResponseData>;

// "chat.msg.receive".
struct ChatMessageReceiveResponseData {
  int sendId = 0;
  std::string content;
  int type = 0;
  std::string addTime;
  std::string nickname;
  std::string imagePass;
  TORV_FIELDS(ChatMessageReceiveResponseData, TORV_F(sendId), TORV_F(content), TORV_F(type), TORV_F(addTime),
              TORV_F(nickname), TORV_F(imagePass))
};
using ChatMessageReceiveResponse = TorvProResponse<ChatMessageReceiveResponseData>;

}  // namespace torv::records

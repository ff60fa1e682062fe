#pragma once
// One chat line between the current player and a friend. Messages written on this phone
// carry id 0 until the server lists them.

#include <optional>
#include <string>

#include "records/friend_records.h"
#include "model/local_clock.h"

class ChatMessage {
 public:
  ChatMessage(int id, std::string content, int sendPlayerId, bool readed, torv::domain::WallTime timeStamp)
      : Id(id), Content(std::move(content)), SendPlayerId(sendPlayerId), Readed(readed), TimeStamp(timeStamp) {}

  // Server times without an offset are universal time. Null when the time does not parse.
  static std::optional<ChatMessage> FromListItem(const torv::records::GetChatMessageListResponseDataItem& item);
  static std::optional<ChatMessage> FromPush(const torv::records::ChatMessageReceiveResponseData& push);

  // The time in local time as "M/dd\nHH:mm" (month without a leading zero).
  std::string SendTimeAsString() const;

  int Id = 0;
  std::string Content;
  int SendPlayerId = 0;
  bool Readed = false;
  torv::domain::WallTime TimeStamp;
};

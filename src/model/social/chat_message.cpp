/*
 * Builds chat lines from listed and pushed server records, giving none when the time does not
 * parse, and formats the time for display.
 */
#include "model/social/chat_message.h"

#include <cstdio>

std::optional<ChatMessage> ChatMessage::FromListItem(const torv::records::GetChatMessageListResponseDataItem& item) {
  const auto time = torv::domain::ParseUniversalDateTimeText(item.addTime);
  if (!time) return std::nullopt;
  // Only type 1 counts as read; any other value makes the message unread.
  return ChatMessage(item.chatId, item.content, item.sendId, item.type == 1, *time);
}

std::optional<ChatMessage> ChatMessage::FromPush(const torv::records::ChatMessageReceiveResponseData& push) {
  const auto time = torv::domain::ParseUniversalDateTimeText(push.addTime);
  if (!time) return std::nullopt;
  // Pushed lines get id 0 and count as read from the start.
  return ChatMessage(0, push.content, push.sendId, true, *time);
}

std::string ChatMessage::SendTimeAsString() const {
  const auto local = torv::domain::LocalClock::ToLocal(TimeStamp);
  char text[32];
  // 5 March, 09:07 gives "3/05", a line break and "09:07".
  std::snprintf(text, sizeof text, "%d/%02d\n%02d:%02d", local.month, local.day, local.hour, local.minute);
  return text;
}

#pragma once
// The conversation with one friend on the server: its messages, sending a line, and telling
// the server that the friend's messages were read. Nothing is kept on the phone.

#include <functional>
#include <string>
#include <vector>

#include "model/social/chat_message.h"

struct ChatRepository {
  // The only kind of message the app writes.
  static constexpr int kTextMessage = 1;

  // Messages whose time does not parse are left out (and logged), the rest in server order.
  static void Fetch(int playerId, std::function<void(std::vector<ChatMessage>)> callback);
  static void Send(int opponentId, const std::string& content, int type, std::function<void()> onSuccess,
                   std::function<void()> onFail);
  static void ReadAll(int opponentId, std::function<void()> onSuccess, std::function<void()> onFail);
};

/*
 * Passes chat requests for one player id to APICaller and converts fetched records into
 * ChatMessage values, keeping nothing between calls.
 */
#include "services/social/chat_repository.h"

#include <utility>

#include "api/api_caller.h"
#include "base/log.h"

void ChatRepository::Fetch(int playerId, std::function<void(std::vector<ChatMessage>)> callback) {
  APICaller* api = APICaller::Instance();
  // Here callback is not run at all, while Send and ReadAll report the same condition through
  // onFail.
  if (!api) return;
  api->FetchChatMessages(playerId, [callback = std::move(callback)](const torv::records::GetChatMessageListResponse& r) {
    std::vector<ChatMessage> messages;
    for (const auto& item : r.data.datas) {
      // FromListItem gives an empty result for an item it can't convert, so a bad item costs only
      // itself: of three items with the second bad, the first and third are delivered.
      if (auto message = ChatMessage::FromListItem(item)) {
        messages.push_back(std::move(*message));
      } else {
        Log::e("Can't parse DataTime. " + item.addTime);
      }
    }
    if (callback) callback(std::move(messages));
  });
}

void ChatRepository::Send(int opponentId, const std::string& content, int type, std::function<void()> onSuccess,
                          std::function<void()> onFail) {
  APICaller* api = APICaller::Instance();
  if (!api) {
    if (onFail) onFail();
    return;
  }
  api->SendChatMessage(opponentId, content, type, std::move(onSuccess), std::move(onFail));
}

void ChatRepository::ReadAll(int opponentId, std::function<void()> onSuccess, std::function<void()> onFail) {
  APICaller* api = APICaller::Instance();
  if (!api) {
    if (onFail) onFail();
    return;
  }
  api->ChatMessageReadAll(opponentId, std::move(onSuccess), std::move(onFail));
}

/*
 * Runs a chat with one friend, keyed by the friend's id. Fetched, sent and pushed messages all go
 * through Append, which picks the row type by comparing the sender with the current player. Fetch
 * and SendMessage change the rows when the server's reply arrives, while pushes come through a
 * subscription made in the constructor and dropped in the destructor. Callbacks that touch this
 * object are wrapped by mLifetime.
 */
#include "services/social/friend_message_view_model.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "records/friend_records.h"
#include "base/log.h"
#include "model/account/player.h"
#include "services/social/chat_repository.h"

namespace {

// Empty text counts as blank too, since all_of is true for an empty range. The unsigned char
// parameter matters because isspace is undefined for negative values, which bytes of UTF-8 text
// can be.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

const torv::Color ChatMessageListItemViewModel::SelfColor{0xae / 255.f, 0xac / 255.f, 0xfd / 255.f, 1.f};
const torv::Color ChatMessageListItemViewModel::OpponentColor = torv::Color::White();

void MyChatMessageViewModel::LoadIconIfNotLoaded(std::function<void(torv::platform::ImagePtr)> callback) {
  auto player = CurrentSocialPlayer();
  if (callback) callback(player ? player->Icon.Value() : nullptr);
}

void OpponentChatMessageViewModel::LoadIconIfNotLoaded(std::function<void(torv::platform::ImagePtr)> callback) {
  auto player = CurrentSocialPlayer();
  auto sender = player ? player->GetFriend(SendPlayerId()) : nullptr;
  // For a sender who is not a loaded friend the callback does not run at all, unlike the player's
  // own row, which calls back with null.
  if (!sender) return;
  LoadFriendIconIfNotLoaded(sender, std::move(callback));
}

FriendMessageViewModel::FriendMessageViewModel(int opponentId) : mOpponentId(opponentId) {
  auto player = CurrentSocialPlayer();
  // May stay null. Fetching, sending and pushes work from mOpponentId alone; ReadAll is what needs
  // the friend itself.
  mOpponent = player ? player->GetFriend(opponentId) : nullptr;
  if (!mOpponent) Log::e("friend not found.");
  if (APICaller* api = APICaller::Instance()) {
    mPushes = api->Pushes().OnChatMessageReceive.Subscribe(mLifetime.Guard(
        [this](const torv::records::ChatMessageReceiveResponse& push) { OnPushed(push.data); }));
  }
}

FriendMessageViewModel::~FriendMessageViewModel() { mPushes.Dispose(); }

int FriendMessageViewModel::MyId() const {
  auto player = CurrentSocialPlayer();
  return player ? player->Id : 0;
}

torv::platform::ImagePtr FriendMessageViewModel::PlayerIcon() const {
  auto player = CurrentSocialPlayer();
  return player ? player->Icon.Value() : nullptr;
}

void FriendMessageViewModel::Append(const ChatMessage& message) {
  // Raised while Messages still lacks the new row, so a listener can note the state before the
  // list grows.
  OnMessageAddBefore.OnNext(torv::rx::Unit{});
  if (message.SendPlayerId == MyId()) {
    Messages.Add(std::make_shared<MyChatMessageViewModel>(message));
  } else {
    Messages.Add(std::make_shared<OpponentChatMessageViewModel>(message));
  }
}

void FriendMessageViewModel::Fetch() {
  ChatRepository::Fetch(mOpponentId, mLifetime.Guard([this](std::vector<ChatMessage> messages) {
                          std::stable_sort(messages.begin(), messages.end(),
                                           [](const ChatMessage& a, const ChatMessage& b) { return a.TimeStamp < b.TimeStamp; });
                          for (const auto& m : messages) Append(m);
                          // The count is that of the messages in this reply, not of all rows in
                          // Messages. Both callbacks run after the rows are in.
                          if (OnRequestComplete) OnRequestComplete(static_cast<int>(messages.size()));
                          if (OnFetchMessages) OnFetchMessages();
                        }));
}

void FriendMessageViewModel::SendMessage() {
  // A copy, so the appended row shows the text that was sent even if SendMsg changes before the
  // reply.
  const std::string text = SendMsg.Value();
  if (IsBlank(text)) return;
  ChatRepository::Send(
      mOpponentId, text, ChatRepository::kTextMessage, mLifetime.Guard([this, text] {
        // The row is built locally instead of being fetched: MyId() as sender makes Append choose
        // the player's own row, and the time is the local clock's.
        Append(ChatMessage(0, text, MyId(), false, torv::domain::LocalClock::Now()));
        SendMsg.SetValue(std::string());
        if (OnSend) OnSend();
      }),
      mLifetime.Guard([this] {
        if (OnSendFailed) OnSendFailed();
      }));
}

void FriendMessageViewModel::ReadAll() {
  if (mOpponent) mOpponent->UnReadMessagesCount = 0;
  // The server keeps its own unread count, which the friend list shows again after the next
  // fetch unless it hears that the conversation was opened.
  if (mOpponent) ChatRepository::ReadAll(mOpponentId, nullptr, [] { Log::e("chat.msg.read failed."); });
}

void FriendMessageViewModel::OnPushed(const torv::records::ChatMessageReceiveResponseData& push) {
  if (push.sendId != mOpponentId) return;
  // Sent before the push is parsed, so the server is told even when the time is unreadable and no
  // row is added.
  ChatRepository::ReadAll(mOpponentId, nullptr, [] { Log::e("chat.msg.read failed."); });
  auto message = ChatMessage::FromPush(push);
  if (!message) {
    Log::e("Can not parse timestamp. " + push.addTime);
    return;
  }
  Append(*message);
  ChatMessageReceived.OnNext(torv::rx::Unit{});
}

#pragma once
// The conversation screen with one friend: its messages oldest first, sending a line,
// marking the friend's messages read, and taking in the friend's pushed messages while the
// screen (and so this model) exists.

#include <functional>
#include <memory>
#include <string>

#include "base/color.h"
#include "model/social/chat_message.h"
#include "services/social/friend_view_models.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class ChatMessageListItemViewModel {
 public:
  static const torv::Color SelfColor;
  static const torv::Color OpponentColor;

  explicit ChatMessageListItemViewModel(ChatMessage model) : _model(std::move(model)) {}
  virtual ~ChatMessageListItemViewModel() = default;

  const ChatMessage& Model() const { return _model; }
  int SendPlayerId() const { return _model.SendPlayerId; }
  const std::string& Content() const { return _model.Content; }
  std::string SendTimeAsString() const { return _model.SendTimeAsString(); }
  bool IsRead() const { return _model.Readed; }

  virtual bool IsOpponent() const = 0;
  virtual torv::Color BaseColor() const = 0;
  virtual void LoadIconIfNotLoaded(std::function<void(torv::platform::ImagePtr)> callback) = 0;

  float Height = 0;  // the row's laid-out height, kept by the screen

 private:
  ChatMessage _model;
};

class MyChatMessageViewModel final : public ChatMessageListItemViewModel {
 public:
  using ChatMessageListItemViewModel::ChatMessageListItemViewModel;
  bool IsOpponent() const override { return false; }
  torv::Color BaseColor() const override { return SelfColor; }
  // The current player's icon.
  void LoadIconIfNotLoaded(std::function<void(torv::platform::ImagePtr)> callback) override;
};

class OpponentChatMessageViewModel final : public ChatMessageListItemViewModel {
 public:
  using ChatMessageListItemViewModel::ChatMessageListItemViewModel;
  bool IsOpponent() const override { return true; }
  torv::Color BaseColor() const override { return OpponentColor; }
  // The sender's icon when the sender is a friend (downloaded once); nothing otherwise.
  void LoadIconIfNotLoaded(std::function<void(torv::platform::ImagePtr)> callback) override;
};

class FriendMessageViewModel {
 public:
  using Item = std::shared_ptr<ChatMessageListItemViewModel>;

  explicit FriendMessageViewModel(int opponentId);
  ~FriendMessageViewModel();
  FriendMessageViewModel(const FriendMessageViewModel&) = delete;
  FriendMessageViewModel& operator=(const FriendMessageViewModel&) = delete;

  // Appends the conversation, oldest first (equal times keep the server's order); earlier
  // rows stay.
  void Fetch();
  // Sends SendMsg unless it is blank; after the server took it the line is appended and
  // SendMsg emptied. A failure keeps the text.
  void SendMessage();
  // The friend's messages count as read: the unread mark goes and the server is told.
  void ReadAll();

  int OpponentId() const { return mOpponentId; }
  int MyId() const;
  torv::platform::ImagePtr PlayerIcon() const;

  torv::rx::ReactiveCollection<Item> Messages;
  torv::rx::ReactiveProperty<std::string> SendMsg{std::string()};
  torv::rx::Subject<torv::rx::Unit> OnMessageAddBefore;
  // After a pushed message of this friend was appended.
  torv::rx::Subject<torv::rx::Unit> ChatMessageReceived;
  std::function<void()> OnFetchMessages;
  std::function<void(int count)> OnRequestComplete;
  std::function<void()> OnSend;
  std::function<void()> OnSendFailed;

 private:
  void Append(const ChatMessage& message);
  void OnPushed(const torv::records::ChatMessageReceiveResponseData& push);

  int mOpponentId;
  FriendPtr mOpponent;
  torv::rx::Disposable mPushes;
  torv::rx::Lifetime mLifetime;
};

#pragma once
// The one gateway through which the app asks the server for anything that has a reply.
// A call only queues a send step; the fixed-rate tick releases at most one step at a time,
// more than 0.4 s after the previous one, so a screen that asks for a card, play data and a
// friend list at once spreads them out. A released step expects its reply and asks the
// session manager to send; the reply is mapped onto its record and handed to the callback.
//
// Replies are matched to requests by name alone, so each name keeps the callbacks of its
// requests in flight in send order and every reply goes to the oldest one: two cards asked
// for different players each reach their own caller. A rejection notice of an action
// retires that action's oldest request, a lost connection retires them all, and a step the
// session cannot send (no socket, or nothing to send) takes the loading indicator down
// again instead of leaving it up for a reply that cannot come.
//
// It also owns the app-wide reactions to session failures (dialogs, quit, retry) and turns
// the server's pushes into streams.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "api/api_reactions.h"
#include "net/session/push_subscriptions.h"
#include "net/session/session_event.h"
#include "runtime/component_singleton.h"
#include "runtime/object_ref.h"
#include "rx/disposable.h"
#include "rx/subject.h"
#include "rx/unit.h"
#include "api/records/friend_records.h"
#include "api/records/shop_records.h"

class Friend;
class NativeNetManager;

class APICaller : public ComponentSingleton<APICaller>, public IPushSubscriptions {
 public:
  using Json = nlohmann::ordered_json;
  using Step = std::function<void()>;
  using Signal = torv::rx::Subject<torv::rx::Unit>;

  // More than this must have passed on the fixed-rate tick between two sends.
  static constexpr std::int64_t kRequestDurationMicros = 400'000;

  // ---- Streams and screen hooks ----

  torv::rx::Subject<std::shared_ptr<Friend>> OnFriendRequestedSent;
  torv::rx::Subject<torv::records::ChatMessageReceiveResponse> OnChatMessageReceive;
  torv::rx::Subject<torv::records::FriendReplyPushResponse> OnFriendReply;
  torv::rx::Subject<torv::records::CouponPushResponse> OnCouponReceive;
  Signal OnDisconnectServer;
  Signal OnPlayerDataChanged;
  Signal NeedPlayerzDataRequest;

  // Run when the user confirms a request-failure dialog (screens re-enable their buttons).
  torv::net::SessionEvent<> onFailAPI;
  // Run when the server rejects a shop look-up.
  torv::net::SessionEvent<> OnFailBeaconShopRequest;

  // Where the indicator and dialogs go; null shows nothing. Not owned.
  void SetReactions(torv::api::IApiReactions* reactions) { mReactions = reactions; }
  torv::api::IApiReactions* Reactions() const { return mReactions; }

  // ---- The queue ----

  void ShowWaitingDialog();
  void HideWaitingDialog();
  bool IsWaitingDialogShown() const { return mWaitingShown; }
  void ResetRequestDuration();
  // Installs the failure reactions on the current session manager (again when the root
  // manager has made a new one since).
  void RegisterOnFailAction();
  // A sign-out: queued steps are dropped unsent, their callbacks never run.
  void OnLogout();

  std::size_t QueuedCount() const { return _socketRequestQueue.size(); }
  // Requests sent and not answered yet under a reply name.
  std::size_t InFlight(const std::string& replyName) const;

  // ---- Pushes ----

  void SubscribePlayerDataChanged() override;
  void CancelSubscrivePlayerDataChanged() override;
  void SubscribeToCouponReceive() override;
  void CancelSubscribeToCouponReceive() override;
  void SubscribeToFriendRequestedSent() override;
  void CancelSubscribeToFriendRequestedSent() override;
  void SubscribeToChatMessageReceive() override;
  void CancelSubscribeToChatMessageReceive() override;
  void SubscribeToFriendReply() override;
  void CancelSubscribeToFriendReply() override;

  // ---- Diagnostics and requests without a reply ----

  void PushTest();
  void RegisterNotification(const std::string& token);

  // The shape every queued action takes: one send step that expects the reply of `action`
  // (fireOnce: only one reply is taken per send) and then sends through `send`. The reply
  // reaches `onReply` with the indicator already hidden. `send` returns false when it chose
  // to send nothing.
  void Queue(const std::string& action, std::function<bool(NativeNetManager&)> send,
             std::function<void(const Json& reply)> onReply, bool fireOnce = false);

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  struct Pending {
    std::function<void(const Json&)> onReply;
    bool fireOnce = false;
  };

  NativeNetManager* Session();
  void BindWhenSessionExists();
  static bool SessionCanSend(NativeNetManager& nm);
  void Expect(NativeNetManager& nm, const std::string& action, std::function<void(const Json&)> onReply,
              bool fireOnce);
  void OnReply(const std::string& key, const Json& reply);
  void RetireOldest(const std::string& key);
  void RetireAll();
  void WatchRejections(NativeNetManager& nm);
  void ShowReaction(torv::api::ReactionDialog dialog);
  void Quit();
  static std::string Text(const std::string& key);
  template <class R>
  void SubscribePush(const char* name, std::function<void(const R&)> emit);

  std::deque<Step> _socketRequestQueue;
  std::int64_t _socketRequestDuration = 0;  // microseconds
  bool _requested = false;
  bool mWaitingShown = false;
  bool mPushesHandedOver = false;

  torv::api::IApiReactions* mReactions = nullptr;
  std::map<std::string, std::deque<Pending>> mPending;

  torv::runtime::Ref<NativeNetManager> mBound;
  torv::rx::CompositeDisposable mSessionHandlers;
  torv::rx::Disposable mRejections;
};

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
// It reports session failures (OnSessionFailure) once it has done its own part; the dialogs
// for them are the screens' (scenes/session_failure_dialogs.h). The server's pushes are
// streams of their own (api/push_streams.h), which the queue owns and hands out (Pushes()).
//
// The reply records named below are only declared (api/reply_records_fwd.h): a file that
// reads one includes it from records/.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "api/api_reactions.h"
#include "api/reply_records_fwd.h"
#include "api/session_failure.h"
#include "platform/image.h"
#include "net/session/session_event.h"
#include "runtime/component_singleton.h"
#include "runtime/object_ref.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class NativeNetManager;
class Player;
class PlayData;
class PlayerCard;
class TemporaryPlayer;
class User;
enum class GameKind : int;

namespace torv::api {
class PushStreams;
}
namespace torv::net {
struct ErrorResponse;
}

// What the actions keep for the account with the services above the request queue (the
// local cache, the card backgrounds). The queue owns the interface; the account services
// implement it and hand it down (SetAccountKeeping). Without one the actions do without.
class IAccountKeeping {
 public:
  using ImagePtr = torv::platform::ImagePtr;
  virtual ~IAccountKeeping() = default;
  virtual void SaveLogin(const std::string& mail, const std::string& password, bool guest) = 0;
  virtual void StorePlayDataCache(int playerId, const PlayData& data) = 0;
  virtual void StoreCardBackground(int playerId, const ImagePtr& texture, const std::string& path) = 0;
  virtual void LoadCardBackground(int playerId, const std::string& path, std::function<void(ImagePtr)> done) = 0;
};

class APICaller : public ComponentSingleton<APICaller> {
 public:
  APICaller();
  ~APICaller() override;

  using Json = nlohmann::ordered_json;
  using Step = std::function<void()>;
  using Signal = torv::rx::Subject<torv::rx::Unit>;

  // More than this must have passed on the fixed-rate tick between two sends.
  static constexpr std::int64_t kRequestDurationMicros = 400'000;

  // ---- Streams and screen hooks ----

  // The server's pushes (api/push_streams.h); the connection service subscribes them on
  // every accepted connection.
  torv::api::PushStreams& Pushes() { return *mPushes; }
  // The connection was lost, after the indicator went down and what was sent on it was retired.
  Signal OnDisconnectServer;
  // After each reply to GetPlayerDataAll, once its player and its callback have it.
  Signal OnPlayerDataChanged;

  // Each session failure, after the indicator went down and what cannot be answered any
  // more was retired.
  torv::rx::Subject<torv::api::SessionFailure> OnSessionFailure;
  // Run when the user confirms a request-failure dialog (screens re-enable their buttons).
  torv::net::SessionEvent<> onFailAPI;
  // Run when the server rejects a shop look-up.
  torv::net::SessionEvent<> OnFailBeaconShopRequest;
  // Every failure notice about one request (not about the connection), after the request it
  // names was retired: services that wait for an answer learn of a refusal here.
  torv::rx::Subject<torv::net::ErrorResponse> OnRequestRejected;

  // Where the indicator goes (and, for the screens' failure dialogs, the dialogs and the
  // quit); null shows nothing. Not owned.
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

  // ---- Diagnostics and requests without a reply ----

  void PushTest();
  void RegisterNotification(const std::string& token);

  // Kept alive by whoever hands it down, at least as long as this queue; null: none.
  void SetAccountKeeping(IAccountKeeping* keeping) { mKeeping = keeping; }

  // ---- Account, player and play data ----

  using Callback = std::function<void()>;
  template <class T>
  using CallbackOf = std::function<void(T)>;

  // The sign-in, queued and paced like every request and with the indicator up while it
  // waits; `onReply` gets the whole successful reply. A refusal comes as a failure notice
  // (OnRequestRejected) and the callback does not run.
  void SignIn(const std::string& mailAddress, const std::string& password, const std::string& language,
              CallbackOf<const Json&> onReply);
  // Asks whether this build may still be used; `onStatus` gets the reply's "verStatus"
  // ("nomal", "upgrade", "upgrade_must"), and does not run for a reply without one.
  void CheckAppVersion(int versionCode, CallbackOf<const std::string&> onStatus);
  void ClearAccount(Callback onSuccess);
  void GuestLogin(const std::string& deviceToken, CallbackOf<std::shared_ptr<User>> callback);
  void CreateUser(const std::string& lang, const std::string& deviceToken, const std::string& email,
                  const std::string& password, CallbackOf<std::shared_ptr<User>> callback);
  void RegisterGuestAccount(const std::string& email, const std::string& password,
                            CallbackOf<std::shared_ptr<User>> callback);
  void GetPlayerCard(int playerId, CallbackOf<std::shared_ptr<PlayerCard>> callback);
  void GetPlayerDataAll(std::shared_ptr<Player> p, Callback callback);
  void GetPlayerDataScoreHistory(std::shared_ptr<Player> p, GameKind kind, Callback callback);
  void CreatePlayer(const std::string& torvId, const std::string& nickname, std::shared_ptr<TemporaryPlayer> tempPlayer,
                    CallbackOf<std::shared_ptr<Player>> callback);
  void UpdatePlayer(int playerId, const std::string& torvId, const std::string& nickname, Callback callback);
  void DeletePlayer(int playerId, int newCurrentPlayerId, CallbackOf<std::string> callback);
  void SwitchPlayer(int currentPlayerId, int newPlayerId, Callback callback);
  void SwitchMasterPlayer(int playerId, CallbackOf<int> callback);
  void GetPlayerList(CallbackOf<std::vector<std::shared_ptr<Player>>> callback);

  // Sent at once over HTTP, without the queue or the indicator; the callback runs only on
  // success, `onFailed` when the server refused the picture or it did not get there.
  void UploadPlayerIconImage(int playerId, const std::vector<std::uint8_t>& imagepass, Callback callback,
                             Callback onFailed = {});
  void UploadPlayerCardBakGroundImage(int playerId, int color, int backgroundIndex,
                                      const std::vector<std::uint8_t>& backgroundimagepass, Callback callback,
                                      Callback onFailed = {});
  void ForgetPassword(const std::string& mail, Callback callback);

  // Downloads a picture from the file server at once (no queue, no indicator). The callback
  // runs when the download is over, with no image after a failure.
  void LoadTexture(const std::string& path, std::function<void(torv::platform::ImagePtr)> callback);

  // The user of a registration reply.
  static std::shared_ptr<User> OnUserRegistered(const Json& d);

  // ---- Shops, beacons, machines, QR codes and coupons ----

  void GetShopByBeacon(const std::string& torvId, const std::string& beaconId,
                       CallbackOf<torv::records::ShopResponse> callback);
  void ShopCheckInByShopId(const std::string& torvId, const std::string& shopId,
                           CallbackOf<torv::records::ShopResponse> callback);
  void DetectTorvBoardBeacon(int beaconId, CallbackOf<torv::records::TorvBoardResponse> callback);
  void GetTorvProListByBeaconId(const std::string& beaconId, CallbackOf<torv::records::MachineResponse> callback);
  void LoginToTorvPro(const std::string& torvId, int machineId,
                      CallbackOf<torv::records::MachineEntryResponse> onLogined);
  void LogoutFromTorvPro(int machineId, CallbackOf<torv::records::MachineLogoutResponse> onLogout);
  void LoginbyTorvBoardBeacon(int beaconId, const std::string& logintype, Callback onLogined, Callback OnLoginFailed);
  void EntryByQRCode(const std::string& qrcode, CallbackOf<torv::records::QRCodeScanningResponse> callback);
  void ConfirmQRCode(const std::string& qrcode, const std::string& torvId,
                     CallbackOf<torv::records::QRCodeConfirmResponse> callback);
  void GetShopsWithMessage(CallbackOf<torv::records::GetShopMessageListResponse> callback);
  void GetDisableShops(CallbackOf<torv::records::GetDisableShopsResponse> callback);
  void ChangeShopStatus(int shopId, int status, CallbackOf<torv::records::ChangeShopReceiveStatusResponse> callback);
  void GetShopMessageDetails(int shopId, CallbackOf<torv::records::GetShopMessageDetailResponse> callback);
  void GetCoupons(int shopId, CallbackOf<torv::records::CouponResponse> callback);
  void UseCoupon(int couponId, CallbackOf<torv::records::CouponUseResponse> callback);

  // ---- Friends and chat ----

  void FetchFriendList(int page, CallbackOf<torv::records::FriendListResponse> callback);
  void FetchFriendRequestSent(CallbackOf<torv::records::FetchFriendRequestSentResponse> callback);
  void ReplyFriendRequest(int playerId, int statusCode, CallbackOf<torv::records::ReplyFriendResponse> callback);
  void AddFriendByQrCode(int playerId, CallbackOf<torv::records::AddFriendByQrCodeResponse> callback);
  void RemoveFriend(int playerId, CallbackOf<torv::records::FriendRemoveResponse> callback);
  // status: 1 block, 2 release the block.
  void ModifyFriendChatSetting(int playerId, int status, CallbackOf<torv::records::FriendChatSettingResponse> callback);
  void SearchFriend(const std::string& rank, int countryCode, const std::string& torvId, int page,
                    CallbackOf<torv::records::FriendSearchResponse> callback);
  void RequestToBeFriend(int playerId, CallbackOf<torv::records::FriendRequestResponse> callback);
  void FetchChatMessages(int playerId, CallbackOf<torv::records::GetChatMessageListResponse> callback);
  void SendChatMessage(int opponentId, const std::string& content, int type, Callback OnSuccess, Callback OnFail);
  void ChatMessageReadAll(int opponentPlayerId, Callback onSuccess, Callback onFail);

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
  // The queue is paced by fixed steps, and the reactions wait for a session to bind to.
  bool WantsFrames() const override;
  void OnDestroy() override;

 private:
  IAccountKeeping* mKeeping = nullptr;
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
  // An action whose handler maps the reply onto R and hands the record on.
  template <class R>
  void QueueRecord(const std::string& action, std::function<bool(NativeNetManager&)> send,
                   std::function<void(const R&)> onRecord);

  std::deque<Step> _socketRequestQueue;
  std::int64_t _socketRequestDuration = 0;  // microseconds
  bool _requested = false;
  bool mWaitingShown = false;
  bool mPushesHandedOver = false;

  torv::api::IApiReactions* mReactions = nullptr;
  std::unique_ptr<torv::api::PushStreams> mPushes;
  std::map<std::string, std::deque<Pending>> mPending;

  torv::runtime::Ref<NativeNetManager> mBound;
  torv::rx::CompositeDisposable mSessionHandlers;
  torv::rx::Disposable mRejections;
};

#pragma once
// The app's single server session, on its own scene object "CloudNetManager" under the root
// manager: it finds the socket servers (gateway or stored list), connects and reconnects,
// wraps every request in the app's envelope, reacts to the session instructions (accepted
// connection, sign-in, sign-in elsewhere, versions, machine logout, failure notices) by
// raising its events, and offers the HTTP form posts and picture downloads.
//
// Failure notices in a row ("connect.fail", "distconnection", "timeout"), counted until the
// next accepted connection:
//
//   connected ──notice 1..4──▶ onDisconnect, reconnect loop (unless signed in elsewhere)
//       ▲                          │ every round: dispose, 1 s, connect to the saved route, 6 s
//       │                          │ (a failure on a stored route list makes the next round ask
//       │                          │  the gateway first; the stored list stays as its fallback)
//       │                          ▼
//       └──"connect.success"── reconnecting ──notice 5, 6, ...──▶ onFailedReconnectServerServer
//          (sends "zeapp.init" first when it ends a reconnect; the count starts again)
//
// A reconnect of a signed-in session is signed in again before anything else goes out:
//
//   connection lost ──"connect.success"──▶ resuming ("zeapp.init") ──ok──────────────▶ signed in
//        ▲   (requests wait from here)          │ refused                      (waiting requests go)
//        │                                      ▼                                       ▲
//        └──── failure notice ◀──────────── signing in ("user.login", stored sign-in) ─┘ ok
//                                               │ refused (or nothing stored)
//                                               ▼
//                          waiting requests dropped, onSignInAgainRefused(server's message)

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/session/error_response.h"
#include "net/session/http_requester.h"
#include "net/session/http_work_hooks.h"
#include "net/session/session_account.h"
#include "net/session/session_event.h"
#include "net/session/socket_envelope.h"
#include "net/session/tb_server_entity.h"
#include "net/transport/online_net_controller.h"
#include "platform/device_info.h"
#include "runtime/rx/observable.h"

class NativeNetManager : public TBNetCore::OnlineNetController {
 public:
  using Json = nlohmann::ordered_json;
  using TBServerEntity = torv::net::TBServerEntity;
  using SocketPairs = torv::net::SocketPairs;
  using NetRequest = torv::net::NetRequest;

  // Preference keys written here.
  static constexpr const char* kOnlineServerTag = "OnlineServerTag";
  static constexpr const char* kAutoLogin = "AutoLogin";
  static constexpr const char* kLastLoginTime = "LastLoginTime";

  NativeNetManager();
  ~NativeNetManager() override;

  // Who the session speaks for, handed down by whoever makes the session manager (the root
  // manager), which keeps it alive longer. Without one requests act for player 0 and the
  // signed-in record is dropped.
  void SetAccount(torv::net::ISessionAccount* account) { mAccount = account; }
  // Whether a shop check-in is under way, handed down by the check-in service, which takes
  // it back (null) before it goes; machine lists are asked for only then. Without one none is.
  void SetShopCheckIn(const torv::net::IShopCheckIn* shopCheckIn) { mShopCheckIn = shopCheckIn; }

  // How a reconnect is signed in again, handed down by the account service, which takes it
  // back (null) before it goes. Without one a reconnect only announces itself with
  // "zeapp.init".
  void SetSignInAgain(torv::net::ISignInAgain* signInAgain) { mSignInAgainBy = signInAgain; }
  // Whether requests wait for a reconnect to be signed in again, and how many do.
  bool AwaitingSignInAgain() const { return mSignInAgain != SignInAgain::None; }
  std::size_t WaitingRequestCount() const { return mWaitingRequests.size(); }

  // ---- Routes and connection ----

  // The usable routes; empty until a list was read.
  const std::vector<TBServerEntity>& ServerList() const { return Servers; }
  // Index in the route list of the route last connected from it.
  int ServerIndex() const { return mServerIndex; }

  // Connects from the stored route list while it is fresh, else asks the gateway first
  // ("gateway/routes" signed over "deviceToken" = this device's identifier). When the gateway
  // fails: the next route of a list already in use, or else the stored list.
  void GetServers();
  // Takes the routes of a gateway "data" object (without "route01") and connects to the first.
  void ParseServerData(const Json& data);
  // Connects to one route with a new socket worker; remembers its tag.
  void InitOnlineScocket(const TBServerEntity& server);
  // The reconnect loop's hook: the route with the saved tag, else the first one.
  void InitOnlineScocket() override;
  // Ends the connection: no longer connected, socket worker disposed.
  void Dispose() override;

  // Tag of the route last connected, kept in the preferences.
  std::string ServerTag() const;
  void ServerTag(const std::string& tag);

  // Failure notices in a row since the last accepted connection.
  int ConnectionTryCount() const { return _connectionTryCount; }

  // ---- Requests ----

  // Sends `action` with the key/value pairs in the envelope on behalf of the current player
  // (0 with nobody signed in), or of `playerId`. Dropped while there is neither a socket
  // worker nor an accepted connection.
  void MakeSocketCall(const std::string& action, const SocketPairs& datas = {});
  void MakeSocketCall(const std::string& action, std::int64_t playerId, const SocketPairs& datas);

  // Sends "user.login"; the stream gives the whole reply of a successful sign-in.
  torv::rx::Observable<Json> Login(const std::string& userNo, const std::string& password,
                                   const std::string& language);
  // Sends "zeapp.version"; the stream gives the whole "zeapp.version.back" reply.
  torv::rx::Observable<Json> CheckAppVersion(int version);
  void RegisterNotification(const std::string& token);
  void SendActionToMachine(int id, const std::string& data);

  // Account and players.
  void RegisterUser(const std::string& lang, const std::string& deviceToken, const std::string& email,
                    const std::string& password);
  void RegisterGuestAccount(const std::string& email, const std::string& password);
  void RegisterGuestAccount(const std::string& deviceToken);
  void ClearAccount();
  void GetPlayerCard(int playerId);
  void GetPlayerDataAll();
  void GetPlayerDataScoreHistory(int scoreType);
  // The play-data sections one at a time; nothing in the app needs more than the whole set
  // yet, but the server answers each.
  void GetPlayerDataMain();
  void GetPlayerDataScores();
  void Get01Game();
  void Get01Analysis();
  void GetCrGame();
  void GetCrAnalysis();
  void GetAward();
  void CreatePlayer(const std::string& torvId, const std::string& nickname);
  void UpdatePlayer(int playerId, const std::string& torvId, const std::string& nickname);
  void DeletePlayer(int playerId, int newCurrentPlayerId);
  // Sent on behalf of currentPlayerId, whoever the current player is.
  void SwitchPlayer(int currentPlayerId, int newPlayerId);
  void SwitchMasterPlayer(int playerId);
  void GetPlayerList();
  void PushTest();

  // Shops, machines, boards, QR codes and coupons.
  void GetShopBeacon(const std::string& torvId, const std::string& beaconId);
  void GetShopQRCode(const std::string& torvId, const std::string& shopId);
  void GetTorvBoardBeacon(int beaconId);
  // Sent only while a shop check-in is under way, for the signed-in account; false when it
  // sent nothing.
  bool GetTorvProListByBeaconID(const std::string& beaconId);
  // For the current player.
  void QRCodeScanning(const std::string& qrcode);
  void LoginByBeacon(const std::string& torvId, int machineId);
  void LogoutByBeacon(int machineId);
  void LoginByTorvBoardBeacon(int beaconId, const std::string& loginType);
  void QRCodeConfirm(const std::string& qrcode, const std::string& torvId);
  void GetShopMessages();
  void GetDisableShops();
  void ChangeShopReceiveStatus(int shopId, int status);
  void GetShopMessageDetails(int shopId);
  void GetCoupons(int shopId);
  void UseCoupon(int couponId);

  // Friends and chat.
  void FetchFriendList(int page);
  void FetchRequestSentFriends();
  void ReplyFriendRequest(int playerId, int statusCode);
  void FriendInviteByQrCode(int playerId);
  void DeleteFriend(int playerId);
  void ModifyFriendSetting(int playerId, int status);
  void SearchFriend(const std::string& rank, int countryCode, const std::string& torvId, int page);
  void RequestToBeFriend(int playerId);
  void FetchChatMessages(int playerId);
  void SendChatMessage(int receiveId, const std::string& content, int type);
  void ChatMessageRead(int sendPlayerId);

  // ---- Session events, raised on the main thread ----

  torv::net::SessionEvent<> onSuccessConnectServer;
  torv::net::SessionEvent<> onDisconnect;
  torv::net::SessionEvent<Json> OnSelfOfflineCallback;
  torv::net::SessionEvent<> onFailedReconnectServerServer;
  torv::net::SessionEvent<Json> OnSelfReLoginCallback;
  torv::net::SessionEvent<> onLoginedOther;
  torv::net::SessionEvent<> onRequireUpgrade;
  torv::net::SessionEvent<> onNeedRestart;
  torv::net::SessionEvent<std::string> onFailRequest;
  torv::net::SessionEvent<> OnBeaconShopFail;
  torv::net::SessionEvent<> OnMachinelogoutCallBack;
  torv::net::SessionEvent<int> onRetryConnectServer;  // nothing raises it
  // A reconnect was signed in again (resumed or with the stored sign-in); the waiting requests
  // have gone out.
  torv::net::SessionEvent<> onSignedInAgain;
  // Signing a reconnect in again was refused (the server's message, empty when nothing was
  // stored): the session is not signed in, and the waiting requests were dropped.
  torv::net::SessionEvent<std::string> onSignInAgainRefused;

  void DecodeData(int result, const std::string& action, const Json& data) override;

  // ---- HTTP ----

  // Work-state hooks of the HTTP requests made with needLoading.
  torv::net::WorkStateHook OnNetWorking;
  torv::net::WorkStateHook OnNetWorkDone;
  torv::net::WorkStateHook OnNetWorkError;

  // A form post started at once as a sequence of the HTTP side, and the sequence itself.
  void CallNet(NetRequest request);
  torv::runtime::Sequence IeCallNet(NetRequest request);
  void UploadPlayerIcon(int playerId, const std::optional<std::vector<std::uint8_t>>& imagePass,
                        torv::net::Del_RequestBack callback, torv::net::Del_RequestBack onFailed = {});
  void UploadPlayerCardBackGround(int playerId, int color, const std::string& backgroundType,
                                  const std::string& backgroundIndex,
                                  const std::optional<std::vector<std::uint8_t>>& backgroundPass,
                                  torv::net::Del_RequestBack callback, torv::net::Del_RequestBack onFailed = {});
  void ForgetPwd(const std::string& email, torv::net::Del_RequestBack callback);
  // A sequence the caller starts. After a failed download onSuccess still runs, with no
  // image (and a log line saying so): callers must handle the absent image.
  torv::runtime::Sequence LoadTexture(std::string path, torv::net::TextureCallback onSuccess,
                                      torv::net::TextureFailCallback onFail = {});
  bool IsNetReachable();
  torv::platform::NetworkReachability mCurrentNetworkType = torv::platform::NetworkReachability::NotReachable;

  // Which HTTP client the requests use (null: the platform's) and their options, such as a
  // shorter time-out. Requests already in flight are abandoned.
  void ConfigureHttp(torv::platform::IHttpClient* client, torv::net::HttpRequester::Options options = {});
  torv::net::HttpRequester& Http() { return *mHttp; }

 private:
  void RaiseConnectionFailure(const Json& data);
  void OnGatewayReply(const Json& data);
  void OnGatewayFailed();
  void NoServerToConnectTo(const std::string& why);
  // Connects from a list read back from the preferences, remembering where it came from.
  void UseStoredRoutes(const Json& data);
  void ConnectToRoutes(const Json& data);
  // After a failure on a stored list: the next round asks the gateway first.
  void ForgetStoredRoutes();
  void HookHttp();
  std::int64_t CurrentPlayerId() const;

  enum class SignInAgain { None, Connecting, Resuming, SigningIn };
  // Whether a request must wait for the sign-in of a reconnect; the sign-in itself does not.
  static bool WaitsForSignIn(const std::string& action);
  void OnConnectionAccepted();
  void FinishSignInAgain();
  void RefuseSignInAgain(const std::string& message);
  // True when the notice was the answer to the sign-in of a reconnect and is handled.
  bool OnSignInAgainNotice(const std::string& code, const std::string& message);

  torv::net::ISessionAccount* mAccount = nullptr;
  torv::net::ISignInAgain* mSignInAgainBy = nullptr;
  SignInAgain mSignInAgain = SignInAgain::None;
  bool mConnectionLost = false;  // a failure notice since the last accepted connection
  bool mHadConnection = false;   // a connection was accepted before
  std::vector<std::pair<std::string, std::string>> mWaitingRequests;  // action, envelope message
  const torv::net::IShopCheckIn* mShopCheckIn = nullptr;
  std::vector<TBServerEntity> Servers;
  int mServerIndex = 0;
  bool mRoutesFromStore = false;  // Servers came from the stored list, not from the gateway this run
  int _connectionTryCount = 0;
  std::unique_ptr<torv::net::HttpRequester> mHttp;
};

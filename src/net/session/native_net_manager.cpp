#include "net/session/native_net_manager.h"

#include <utility>

#include "base/color.h"
#include "base/conster.h"
#include "base/log.h"
#include "net/session/local_date_time.h"
#include "net/transport/log_masking.h"
#include "net/session/server_route_cache.h"
#include "platform/platform.h"
#include "runtime/runtime.h"

using Json = nlohmann::ordered_json;
using torv::net::SocketValue;
using Action = Conster::SocketAction;
using Back = Conster::SocketBackAction;

namespace {

constexpr const char* kGatewayRoutes = "gateway/routes";

bool IsConnectionFailure(const std::string& code) {
  return code == Back::Timeout || code == Back::Disconnection || code == Back::ConnectFail;
}

}  // namespace

NativeNetManager::NativeNetManager() : mHttp(std::make_unique<torv::net::HttpRequester>()) { HookHttp(); }

NativeNetManager::~NativeNetManager() = default;

// ---- Routes and connection ----

std::string NativeNetManager::ServerTag() const {
  return torv::platform::Platform::Preferences().GetString(kOnlineServerTag, "");
}

void NativeNetManager::ServerTag(const std::string& tag) {
  auto& prefs = torv::platform::Platform::Preferences();
  if (prefs.HasKey(kOnlineServerTag) && prefs.GetString(kOnlineServerTag) == tag) return;
  prefs.SetString(kOnlineServerTag, tag);
  prefs.Save();  // the reconnect loop reads it back, also after a restart of the app
}

void NativeNetManager::GetServers() {
  if (auto stored = torv::net::ServerRouteCache::Stored(); stored && torv::net::ServerRouteCache::IsFresh()) {
    Log::i("本地服务器数据");
    UseStoredRoutes(*stored);
    return;
  }
  const std::string deviceToken = torv::platform::Platform::Device().UniqueIdentifier();
  CallNet({.api = kGatewayRoutes,
           .fields = MakeURLData({"deviceToken", deviceToken}),
           .callback = [this](const Json& data) { OnGatewayReply(data); },
           .exceptionAction = [this](const Json&) { OnGatewayFailed(); }});
}

void NativeNetManager::OnGatewayReply(const Json& data) {
  const auto routes = torv::net::UsableRoutes(data);
  // A list with nothing to connect to is not kept: the next start asks the gateway again
  // instead of sitting on it for an hour.
  if (!routes.empty()) torv::net::ServerRouteCache::Store(data);
  ParseServerData(data);
}

void NativeNetManager::OnGatewayFailed() {
  if (mServerIndex + 1 < static_cast<int>(Servers.size())) {
    ++mServerIndex;
    InitOnlineScocket(Servers[static_cast<std::size_t>(mServerIndex)]);
    return;
  }
  if (!Servers.empty()) return;
  // The gateway is out of reach: an older stored list is still better than no connection.
  if (auto stored = torv::net::ServerRouteCache::Stored()) {
    Log::w("gateway unreachable; using the stored server list");
    UseStoredRoutes(*stored);
    return;
  }
  NoServerToConnectTo("the server list could not be fetched");
}

// Without any server the socket is never tried, so nothing would ever report the failure and
// whoever waits for the connection (the start screen, a sign-in button) would wait for good.
// It counts as a failed connection instead: the reconnect loop asks the gateway again on its
// usual pace, and the fifth failure is announced as for a server that does not answer.
void NativeNetManager::NoServerToConnectTo(const std::string& why) {
  Log::w(why);
  RaiseConnectionFailure(Json{{"code", "connect.fail"}, {"msg", why}});
}

void NativeNetManager::UseStoredRoutes(const Json& data) {
  mRoutesFromStore = true;
  ConnectToRoutes(data);
}

void NativeNetManager::ForgetStoredRoutes() {
  if (!mRoutesFromStore) return;
  // The stored list may name a server that has moved (a devserver started again on new
  // ports, a route taken down): the next round asks the gateway before it tries again, and
  // falls back to the same list only when the gateway cannot be reached.
  Log::w("the stored route failed; asking the gateway again before the next attempt");
  torv::net::ServerRouteCache::MarkStale();
  Servers.clear();
  mServerIndex = 0;
  mRoutesFromStore = false;
}

void NativeNetManager::ParseServerData(const Json& data) {
  mRoutesFromStore = false;
  ConnectToRoutes(data);
}

void NativeNetManager::ConnectToRoutes(const Json& data) {
  Servers = torv::net::UsableRoutes(data);
  mServerIndex = 0;
  if (Servers.empty()) {
    NoServerToConnectTo("no usable server in the route list");
    return;
  }
  InitOnlineScocket(Servers.front());
}

void NativeNetManager::InitOnlineScocket(const TBServerEntity& server) {
  Log::i("init socket", torv::Color::Red());
  ServerTag(server.tag);
  // The reconnect loop disposes the previous worker first; any other caller replaces it here,
  // which disposes it too, so no old worker keeps delivering next to the new one.
  StartSocketWorker(server.ip, server.port, server.tokenId);
}

void NativeNetManager::InitOnlineScocket() {
  if (Servers.empty()) {
    // A round of the reconnect loop with no list yet: ask the gateway again.
    GetServers();
    return;
  }
  const std::string tag = ServerTag();
  if (!tag.empty()) {
    for (const auto& server : Servers) {
      if (server.tag == tag) {
        InitOnlineScocket(server);
        return;
      }
    }
  }
  mServerIndex = 0;
  InitOnlineScocket(Servers.front());
}

void NativeNetManager::Dispose() { OnlineNetController::Dispose(); }

// ---- Requests ----

std::int64_t NativeNetManager::CurrentPlayerId() const {
  return mAccount ? mAccount->CurrentPlayerId() : 0;
}

void NativeNetManager::MakeSocketCall(const std::string& action, const SocketPairs& datas) {
  Log::i("call NativeNetManager:MakeSocketCall " + action);
  MakeSocketCall(action, CurrentPlayerId(), datas);
}

void NativeNetManager::MakeSocketCall(const std::string& action, std::int64_t playerId, const SocketPairs& datas) {
  if (!HasSocketWorker() && !IsSocketConnected.Value()) return;
  const auto message = torv::net::MakeEnvelopeMessage(action, playerId, datas);
  if (!message) {
    Log::e("sorry, wrong URL data lenght");
    return;
  }
  if (mSignInAgain != SignInAgain::None && WaitsForSignIn(action)) {
    // Sent now it would reach a server that does not know who is asking, and its refusal
    // ("Please sign in first.") would be all the person sees.
    Log::i("waiting for the sign-in of the reconnect: " + action);
    mWaitingRequests.emplace_back(action, *message);
    return;
  }
  LogSendToSocket(action, *message);
  if (TBNetCore::ISocketWorker* socket = Socket()) socket->Send(torv::net::kAppActionName, *message);
}

bool NativeNetManager::WaitsForSignIn(const std::string& action) {
  return action != Action::Login && action != Action::InitOnline && action != Action::CheckAppVersion;
}

void NativeNetManager::OnConnectionAccepted() {
  // Every connection after the first is a new one for the server, also one that replaced a
  // live connection (a Retry, a second connect): a signed-in account must sign it in again.
  const bool signedIn = mHadConnection && mSignInAgainBy && mSignInAgainBy->IsSignedIn();
  const bool announce = IsReconnecting.Value() || mConnectionLost || signedIn;
  mHadConnection = true;
  mConnectionLost = false;
  if (signedIn) {
    mSignInAgain = SignInAgain::Resuming;
  } else if (mSignInAgain != SignInAgain::None) {
    // Signed out while the requests waited: they were made for an account that is gone.
    Log::w("signed out before the reconnect; " + std::to_string(mWaitingRequests.size()) + " waiting requests dropped");
    mSignInAgain = SignInAgain::None;
    mWaitingRequests.clear();
  }
  // The server learns who this connection speaks for before anything else is sent on it.
  if (announce) MakeSocketCall(Action::InitOnline);
}

void NativeNetManager::FinishSignInAgain() {
  mSignInAgain = SignInAgain::None;
  auto waiting = std::move(mWaitingRequests);
  mWaitingRequests.clear();
  Log::i("signed in again; " + std::to_string(waiting.size()) + " waiting requests go out");
  for (const auto& [action, message] : waiting) {
    LogSendToSocket(action, message);
    if (TBNetCore::ISocketWorker* socket = Socket()) socket->Send(torv::net::kAppActionName, message);
  }
  onSignedInAgain.Raise();
}

void NativeNetManager::RefuseSignInAgain(const std::string& message) {
  mSignInAgain = SignInAgain::None;
  if (!mWaitingRequests.empty()) {
    Log::w("the reconnect could not be signed in again; " + std::to_string(mWaitingRequests.size()) +
           " waiting requests dropped");
  }
  mWaitingRequests.clear();
  onSignInAgainRefused.Raise(message);
}

bool NativeNetManager::OnSignInAgainNotice(const std::string& code, const std::string& message) {
  if (mSignInAgain == SignInAgain::Resuming && code == Action::InitOnline) {
    // The server keeps no sign-in for this connection: sign in with the stored one.
    mSignInAgain = SignInAgain::SigningIn;
    if (!mSignInAgainBy || !mSignInAgainBy->SignInAgain()) RefuseSignInAgain(std::string());
    return true;
  }
  if (mSignInAgain == SignInAgain::SigningIn && code == Action::Login) {
    RefuseSignInAgain(message);
    return false;  // the server's message still reaches the person as any refusal does
  }
  return false;
}

torv::rx::Observable<Json> NativeNetManager::Login(const std::string& userNo, const std::string& password,
                                                   const std::string& language) {
  MakeSocketCall(Action::Login, {"userNo", userNo, "password", password, "language", language});
  return mSocktSubject.AsObservable()
      .Where([](const TBNetCore::SubjectForPavoSocket& item) {
        return item.action == Back::Login && item.result == 1;
      })
      .Select([](const TBNetCore::SubjectForPavoSocket& item) { return item.data; });
}

torv::rx::Observable<Json> NativeNetManager::CheckAppVersion(int version) {
  MakeSocketCall(Action::CheckAppVersion, {"version", version});
  return mSocktSubject.AsObservable()
      .Where([](const TBNetCore::SubjectForPavoSocket& item) { return item.action == Back::CheckAppVersion; })
      .Select([](const TBNetCore::SubjectForPavoSocket& item) { return item.data; });
}

void NativeNetManager::RegisterNotification(const std::string& token) {
  MakeSocketCall(Action::PushNotifications::RegistNotification, {"deviceToken", token, "device", "android"});
}

void NativeNetManager::SendActionToMachine(int id, const std::string& data) {
  MakeSocketCall(Action::M2C_Message, {"machineId", id, "data", data});
}

void NativeNetManager::RegisterUser(const std::string& lang, const std::string& deviceToken, const std::string& email,
                                    const std::string& password) {
  MakeSocketCall(Action::UserRegister,
                 {"language", lang, "deviceToken", deviceToken, "email", email, "password", password});
}

void NativeNetManager::RegisterGuestAccount(const std::string& email, const std::string& password) {
  MakeSocketCall(Action::UserUpdate, {"email", email, "password", password});
}

void NativeNetManager::RegisterGuestAccount(const std::string& deviceToken) {
  MakeSocketCall(Action::GusetUserRegister, {"deviceToken", deviceToken});
}

void NativeNetManager::ClearAccount() { MakeSocketCall(Action::AccountClean); }

void NativeNetManager::GetPlayerCard(int playerId) {
  MakeSocketCall(Action::PlayerCard, {"playerId", playerId, "dataType", 2});
}

void NativeNetManager::GetPlayerDataAll() { MakeSocketCall(Action::PlayerDataAll); }

void NativeNetManager::GetPlayerDataMain() { MakeSocketCall(Action::PlayerDataMain); }
void NativeNetManager::GetPlayerDataScores() { MakeSocketCall(Action::PlayerDataScore); }
void NativeNetManager::Get01Game() { MakeSocketCall(Action::PlayerData01Game); }
void NativeNetManager::Get01Analysis() { MakeSocketCall(Action::PlayerData01Analysis); }
void NativeNetManager::GetCrGame() { MakeSocketCall(Action::PlayerDataCrGame); }
void NativeNetManager::GetCrAnalysis() { MakeSocketCall(Action::PlayerDataCrAnalysis); }
void NativeNetManager::GetAward() { MakeSocketCall(Action::PlayerDataAward); }

void NativeNetManager::GetPlayerDataScoreHistory(int scoreType) {
  MakeSocketCall(Action::PlayerDataScoreHistory, {"scoreType", scoreType});
}

void NativeNetManager::CreatePlayer(const std::string& torvId, const std::string& nickname) {
  MakeSocketCall(Action::PlayerCreate, {"torvId", torvId, "nickname", nickname});
}

void NativeNetManager::UpdatePlayer(int playerId, const std::string& torvId, const std::string& nickname) {
  MakeSocketCall(Action::PlayerUpdate, {"playerId", playerId, "torvId", torvId, "nickname", nickname});
}

void NativeNetManager::DeletePlayer(int playerId, int newCurrentPlayerId) {
  MakeSocketCall(Action::PlayerDelete, {"delPlayerId", playerId, "switchPlayerId", newCurrentPlayerId});
}

void NativeNetManager::SwitchPlayer(int currentPlayerId, int newPlayerId) {
  MakeSocketCall(Action::PlayerSwitch, currentPlayerId, {"switchPlayerId", newPlayerId});
}

void NativeNetManager::SwitchMasterPlayer(int playerId) {
  MakeSocketCall(Action::SwitchMasterPlayer, {"playerId", playerId});
}

void NativeNetManager::GetPlayerList() { MakeSocketCall(Action::PlayerList); }

void NativeNetManager::PushTest() { MakeSocketCall(Action::Test::PushTest); }

void NativeNetManager::GetShopBeacon(const std::string& torvId, const std::string& beaconId) {
  MakeSocketCall(Action::Beacon::GetShop, {"torvId", torvId, "beaconId", beaconId});
}

void NativeNetManager::GetShopQRCode(const std::string& torvId, const std::string& shopId) {
  MakeSocketCall(Action::Beacon::GetShop, {"torvId", torvId, "qrcode", shopId});
}

void NativeNetManager::GetTorvBoardBeacon(int beaconId) {
  MakeSocketCall(Action::Beacon::GetTorvBoardBeacon, {"beaconId", beaconId});
}

void NativeNetManager::LoginByBeacon(const std::string& torvId, int machineId) {
  MakeSocketCall(Action::Beacon::Login, {"torvId", torvId, "machineId", machineId});
}

void NativeNetManager::LogoutByBeacon(int machineId) {
  MakeSocketCall(Action::Beacon::Logout, {"machineId", machineId});
}

void NativeNetManager::LoginByTorvBoardBeacon(int beaconId, const std::string& loginType) {
  MakeSocketCall(Action::Beacon::TorvBoardBeaconLogin, {"beaconId", beaconId, "loginType", loginType});
}

bool NativeNetManager::GetTorvProListByBeaconID(const std::string& beaconId) {
  if (!mShopCheckIn || !mShopCheckIn->IsCheckingInShop()) return false;
  const std::string torvId = mAccount ? mAccount->AccountTorvId() : std::string();
  MakeSocketCall(Action::Beacon::GetMachineList, {"torvId", torvId, "beaconId", beaconId});
  return true;
}

void NativeNetManager::QRCodeScanning(const std::string& qrcode) {
  const std::string torvId = mAccount ? mAccount->CurrentPlayerTorvId() : std::string();
  MakeSocketCall(Action::QRCodeEntry, {"torvId", torvId, "qrcode", qrcode});
}

void NativeNetManager::QRCodeConfirm(const std::string& qrcode, const std::string& torvId) {
  MakeSocketCall(Action::QRCodeConfirm, {"qrcode", qrcode, "torvId", torvId});
}

void NativeNetManager::GetShopMessages() { MakeSocketCall(Action::ShopMessages); }

void NativeNetManager::GetDisableShops() { MakeSocketCall(Action::DisableShops); }

void NativeNetManager::ChangeShopReceiveStatus(int shopId, int status) {
  MakeSocketCall(Action::ChangeShopReceiveStatus, {"shopId", shopId, "status", status});
}

void NativeNetManager::GetShopMessageDetails(int shopId) {
  MakeSocketCall(Action::ShopMessageDetails, {"shopId", shopId});
}

void NativeNetManager::GetCoupons(int shopId) { MakeSocketCall(Action::Coupons, {"shopId", shopId}); }

void NativeNetManager::UseCoupon(int couponId) { MakeSocketCall(Action::UseCoupon, {"couponId", couponId}); }

void NativeNetManager::FetchFriendList(int page) { MakeSocketCall(Action::FriendList, {"page", page}); }

void NativeNetManager::FetchRequestSentFriends() { MakeSocketCall(Action::FriendRequestSent); }

void NativeNetManager::ReplyFriendRequest(int playerId, int statusCode) {
  MakeSocketCall(Action::FriendReply, {"replyPlayerId", playerId, "status", statusCode});
}

void NativeNetManager::FriendInviteByQrCode(int playerId) {
  MakeSocketCall(Action::FriendQrInvite, {"invitePlayerId", playerId});
}

void NativeNetManager::DeleteFriend(int playerId) { MakeSocketCall(Action::DeleteFriend, {"playerId", playerId}); }

void NativeNetManager::ModifyFriendSetting(int playerId, int status) {
  MakeSocketCall(Action::FriendChatSet, {"playerId", playerId, "status", status});
}

void NativeNetManager::SearchFriend(const std::string& rank, int countryCode, const std::string& torvId, int page) {
  MakeSocketCall(Action::SearchFriend, {"rank", rank, "country", countryCode, "torvId", torvId, "page", page});
}

void NativeNetManager::RequestToBeFriend(int playerId) {
  MakeSocketCall(Action::FriendRequest, {"invitePlayerId", playerId});
}

void NativeNetManager::FetchChatMessages(int playerId) {
  MakeSocketCall(Action::ChatMsgList, {"playerId", playerId});
}

void NativeNetManager::SendChatMessage(int receiveId, const std::string& content, int type) {
  MakeSocketCall(Action::ChatMsgSend, {"receiveId", receiveId, "content", content, "type", type});
}

void NativeNetManager::ChatMessageRead(int sendPlayerId) {
  MakeSocketCall(Action::ChatMsgRead, {"sendPlayerId", sendPlayerId});
}

// ---- Session reactions ----

void NativeNetManager::DecodeData(int result, const std::string& action, const Json& data) {
  if (action == Back::ConnectSuccess) {
    IsSocketConnected.SetValue(true);
    const bool reconnecting = IsReconnecting.Value();
    OnConnectionAccepted();
    if (reconnecting) OnSelfReLoginCallback.Raise(data);
    StopReconnect();
    onSuccessConnectServer.Raise();
    _connectionTryCount = 0;
  } else if (action == Back::Login_Other) {
    StopReconnect();
    IsLoginOther.SetValue(true);
    Dispose();
    onLoginedOther.Raise();
  } else if (action == Back::VersionPush) {
    if (torv::net::JsonMemberText(data, "verStatus") == "upgrade_must") onRequireUpgrade.Raise();
  } else if (action == Action::Notify) {
    const auto error = torv::net::ErrorResponse::FromJson(data);
    const bool hasCode = data.is_object() && data.contains("code");
    if (hasCode && data.contains("msg")) Log::w(error.msg);
    if (error.code == Conster::SocketAction::Beacon::GetShop) OnBeaconShopFail.Raise();
    if (OnSignInAgainNotice(error.code, error.msg)) {
      // Answered by signing in with the stored sign-in; nobody needs to hear of it.
    } else if (IsConnectionFailure(error.code)) {
      RaiseConnectionFailure(data);
    } else if (error.code == "restart") {
      onNeedRestart.Raise();
    } else {
      onFailRequest.Raise(error.msg);
    }
  } else if (action == std::string(Action::InitOnline) + ".back") {
    if (mSignInAgain == SignInAgain::Resuming) {
      // Resumed only when the server names the player it now speaks for; an empty answer
      // (an announcement that claimed nobody) leaves the connection anonymous.
      const bool resumed = result == 1 && data.is_object() && data.contains("playerId");
      if (resumed) {
        FinishSignInAgain();
      } else {
        (void)OnSignInAgainNotice(Action::InitOnline, torv::net::JsonMemberText(data, "msg"));
      }
    }
  } else if (action == Back::Login) {
    StopReconnect();
    const bool signedIn = data.is_object() && data.contains("player") && data["player"].is_object();
    if (mSignInAgain == SignInAgain::SigningIn && signedIn && result == 1) FinishSignInAgain();
    if (signedIn) {
      if (mAccount) mAccount->SignedInPlayer(data["player"]);
      auto& prefs = torv::platform::Platform::Preferences();
      prefs.SetBool(kAutoLogin, true);
      prefs.SetString(kLastLoginTime, torv::net::FormatLocalDateTime(std::chrono::system_clock::now()));
      prefs.Save();
      OnSelfReLoginCallback.Raise(data);
    }
  } else if (action == "zentra.player.logout.push") {
    torv::platform::Platform::Preferences().SetString(Conster::Info::ISLOGIN, "");
    OnMachinelogoutCallBack.Raise();
  } else if (action == "version.back") {
    if (torv::net::JsonMemberText(data, "verStatus") != "nomal") {
      Log::w("you have to upgrade application now!");
      onRequireUpgrade.Raise();
      // Whoever made this session manager makes a fresh one on its next use.
      torv::runtime::Destroy(Object());
    }
  }
  // "game.result.back", "game.result1.back" and everything else: the listeners' business.
}

void NativeNetManager::RaiseConnectionFailure(const Json& data) {
  IsSocketConnected.SetValue(false);
  mConnectionLost = true;
  // A sign-in of the reconnect under way is lost with the connection; the next accepted one
  // starts it again, and the requests keep waiting for it.
  if (mSignInAgain != SignInAgain::None) mSignInAgain = SignInAgain::Connecting;
  ForgetStoredRoutes();
  ++_connectionTryCount;
  if (_connectionTryCount > 4) {
    onFailedReconnectServerServer.Raise();
    return;
  }
  OnSelfOfflineCallback.Raise(data);
  if (IsLoginOther.Value()) {
    Log::i("已經異地登陸，不予理會");
  } else {
    Reconnect();
  }
  onDisconnect.Raise();
}

// ---- HTTP ----

void NativeNetManager::ConfigureHttp(torv::platform::IHttpClient* client, torv::net::HttpRequester::Options options) {
  mHttp = std::make_unique<torv::net::HttpRequester>(client, std::move(options));
  HookHttp();
}

void NativeNetManager::HookHttp() {
  // The forwarding lives as long as the requester, which this manager owns: no handle to keep.
  (void)mHttp->OnNetWorking.Add([this](const std::string& text) { OnNetWorking.Raise(text); });
  (void)mHttp->OnNetWorkDone.Add([this](const std::string& text) { OnNetWorkDone.Raise(text); });
  (void)mHttp->OnNetWorkError.Add([this](const std::string& text) { OnNetWorkError.Raise(text); });
}

void NativeNetManager::CallNet(NetRequest request) { mHttp->CallNet(std::move(request)); }

torv::runtime::Sequence NativeNetManager::IeCallNet(NetRequest request) {
  return mHttp->IeCallNet(std::move(request));
}

void NativeNetManager::UploadPlayerIcon(int playerId, const std::optional<std::vector<std::uint8_t>>& imagePass,
                                        torv::net::Del_RequestBack callback, torv::net::Del_RequestBack onFailed) {
  mHttp->UploadPlayerIcon(playerId, imagePass, std::move(callback), std::move(onFailed));
}

void NativeNetManager::UploadPlayerCardBackGround(int playerId, int color, const std::string& backgroundType,
                                                  const std::string& backgroundIndex,
                                                  const std::optional<std::vector<std::uint8_t>>& backgroundPass,
                                                  torv::net::Del_RequestBack callback,
                                                  torv::net::Del_RequestBack onFailed) {
  mHttp->UploadPlayerCardBackGround(playerId, color, backgroundType, backgroundIndex, backgroundPass,
                                    std::move(callback), std::move(onFailed));
}

void NativeNetManager::ForgetPwd(const std::string& email, torv::net::Del_RequestBack callback) {
  mHttp->ForgetPwd(email, std::move(callback));
}

torv::runtime::Sequence NativeNetManager::LoadTexture(std::string path, torv::net::TextureCallback onSuccess,
                                                      torv::net::TextureFailCallback onFail) {
  return mHttp->LoadTexture(std::move(path), std::move(onSuccess), std::move(onFail));
}

bool NativeNetManager::IsNetReachable() {
  const bool reachable = mHttp->IsNetReachable();
  mCurrentNetworkType = mHttp->mCurrentNetworkType;
  return reachable;
}

#include "services/account/account_service.h"

#include <exception>
#include <utility>

#include "api/api_caller.h"
#include "api/failure_notice.h"
#include "base/conster.h"
#include "base/exceptions.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "net/session/error_response.h"
#include "net/session/native_net_manager.h"
#include "device/push_messaging.h"
#include "services/account/user_repository.h"
#include "model/playdata/cached_data_service.h"
#include "l10n/language_manager.h"
#include "net/session/native_net_manager.h"
#include "net/session/server_connection_service.h"
#include "platform/platform.h"
#include "runtime/run_state.h"
#include "runtime/runtime.h"
#include "runtime/tween.h"

namespace {

std::unique_ptr<AccountService>& Slot() { return torv::runtime::PerRun<std::unique_ptr<AccountService>>(); }

// Whether `user` is still the one signed in: a reply or a timer that outlives its sign-in
// (signed out, or someone else signed in meanwhile) must not touch the new state.
bool StillSignedIn(const std::shared_ptr<User>& user) { return user && CommonDataManager::SignedInUser() == user; }

// The pauses after registration are real seconds: a faster or slower game clock does not
// change how long the server needs to settle a new account.
void AfterRealSeconds(double seconds, std::function<void()> then) {
  auto* rt = torv::runtime::Runtime::Current();
  if (!rt) {
    then();
    return;
  }
  rt->GetTweens().DelayedCall(seconds, std::move(then), true);
}

}  // namespace

AccountService& AccountService::Instance() {
  auto& slot = Slot();
  if (!slot) slot.reset(new AccountService());
  return *slot;
}

AccountService::~AccountService() {
  if (NativeNetManager* nm = mSignInAgainOn.Get()) nm->SetSignInAgain(nullptr);
  mRefusalWait.Dispose();
  mSignInAgainRefusal.Dispose();
}

void AccountService::InstallSignInAgain(NativeNetManager& nm) {
  if (mSignInAgainOn.Get() == &nm) return;
  // A session left behind (a forced upgrade makes a fresh one) is not signed in again by us.
  if (NativeNetManager* old = mSignInAgainOn.Get()) old->SetSignInAgain(nullptr);
  mSignInAgainOn = nm.GetRef<NativeNetManager>();
  nm.SetSignInAgain(this);
  mSignInAgainRefusal.Dispose();
  mSignInAgainRefusal = nm.onSignInAgainRefused.Add([this](const std::string& message) { OnSignInAgainRefused(message); });
}

bool AccountService::IsSignedIn() const { return CommonDataManager::SignedInUser() != nullptr; }

bool AccountService::SignInAgain() {
  auto& cache = CachedDataService::Instance();
  if (!cache.IsExistLoginInfo()) return false;
  const std::string mail = cache.GetMailAddress();
  const std::string password = cache.GetPassword();
  if (mail.empty() || password.empty()) return false;
  Log::i("signing the reconnect in again with the stored sign-in");
  const std::string language = PavoFramework::LanguageCodeName(PavoFramework::LanguageManager::GetLanguageFromDeviceInfo());
  // The session hears the reply itself and lets the waiting requests go; the user signed in
  // stays as it is (its current player, its players), the server only learns who it is.
  (void)PavoFramework::GM::NM().Login(mail, password, language);
  return true;
}

void AccountService::OnSignInAgainRefused(const std::string& message) {
  Log::w("the stored sign-in was refused after a reconnect: " + message);
  // Nothing may look signed in while the server does not think so.
  ClearCaches();
  onLogout.OnNext(torv::rx::Unit{});
  onSignInAgainRefused.OnNext(message);
}

bool AccountService::IsLogin() const { return mIsLogin; }

void AccountService::Login(const std::string& mailAddress, const std::string& password) {
  NativeNetManager& nm = PavoFramework::GM::NM();
  InstallSignInAgain(nm);
  // A new sign-in replaces a wait that has not ended.
  mRefusalWait.Dispose();
  ++mLoginAttempt;
  const int attempt = mLoginAttempt;
  auto* api = APICaller::Instance();
  if (!api) {
    // Nothing can answer: the screen must not wait for it.
    Log::w("Login: no request queue");
    ++mLoginAttempt;
    onLoginRefused.OnNext(std::string());
    return;
  }
  // The refusal arrives as a failure notice naming the sign-in action.
  mRefusalWait = api->OnRequestRejected.Subscribe([this, attempt](const torv::net::ErrorResponse& notice) {
    if (attempt != mLoginAttempt || notice.code != Conster::SocketAction::Login) return;
    // Over before anyone hears of it: a listener may start the next sign-in at once.
    mRefusalWait.Dispose();
    ++mLoginAttempt;  // nothing late may complete this one
    onLoginRefused.OnNext(notice.msg);
  });
  const std::string language = PavoFramework::LanguageCodeName(PavoFramework::LanguageManager::GetLanguageFromDeviceInfo());
  api->SignIn(mailAddress, password, language,
              [this, mailAddress, password, attempt](const nlohmann::ordered_json& reply) {
                if (attempt != mLoginAttempt) return;
                mRefusalWait.Dispose();
                ++mLoginAttempt;
                OnLoginReply(mailAddress, password, reply);
              });
}

void AccountService::OnLoginReply(const std::string& mailAddress, const std::string& password,
                                  const nlohmann::ordered_json& reply) {
  std::shared_ptr<User> user;
  try {
    user = OnLogin(mailAddress, password, reply);
  } catch (const std::exception& e) {
    // A reply the app cannot read signs nobody in.
    Log::e(std::string("sign-in reply unusable: ") + e.what());
    onLoginRefused.OnNext(std::string());
    return;
  }
  if (auto* common = CommonDataManager::Instance()) common->SetUser(user);
  auto& cache = CachedDataService::Instance();
  cache.SaveLogin(user->MailAddress(), user->Password(), cache.IsGuest());
  UserRepository::GetPlayerList([this, user](std::vector<std::shared_ptr<Player>> players) {
    if (!StillSignedIn(user)) return;
    AddPlayers(*user, players);
    onLogin.OnNext(user);
    mIsLogin = true;
  });
}

std::shared_ptr<User> AccountService::OnLogin(const std::string& mailAddress, const std::string& password,
                                              const nlohmann::ordered_json& data) {
  PushMessaging::Initialize();
  return User::FromLoginResponseEntity(torv::records::ReadReply<torv::records::UserLoginResponse>(data), password,
                                       mailAddress);
}

void AccountService::AddPlayers(User& user, const std::vector<std::shared_ptr<Player>>& players) {
  for (const auto& player : players) {
    if (!player || user.FindPlayer(player->Id)) continue;  // the main player is there already
    user.AddPlayer(player);
  }
}

void AccountService::CreateNewAccount(const std::string& mailAddress, const std::string& password,
                                      std::function<void(std::shared_ptr<User>)> callback) {
  InstallSignInAgain(PavoFramework::GM::NM());
  UserRepository::Create(mailAddress, password, [this, callback](std::shared_ptr<User> user) {
    AfterRealSeconds(1.0, [this, user, callback] {
      if (!StillSignedIn(user)) return;
      UserRepository::GetPlayerList([this, user, callback](std::vector<std::shared_ptr<Player>> players) {
        if (!StillSignedIn(user)) return;
        AddPlayers(*user, players);
        onLogin.OnNext(user);
        mIsLogin = true;
        if (callback) callback(user);
      });
    });
  });
}

void AccountService::RegisterGuest(const std::string& mailAddress, const std::string& password,
                                   std::function<void(std::shared_ptr<User>)> callback) {
  UserRepository::GuestAccountRegister(mailAddress, password, [this, callback](std::shared_ptr<User> user) {
    if (callback) callback(user);
    AfterRealSeconds(1.0, [this, user] {
      // Signed out within that second: the sign-out stands.
      if (StillSignedIn(user)) mIsLogin = true;
    });
  });
}

void AccountService::GuestLogin(std::function<void()> callback) {
  InstallSignInAgain(PavoFramework::GM::NM());
  auto* api = APICaller::Instance();
  if (!api) {
    Log::w("GuestLogin: no request queue");
    return;
  }
  api->GuestLogin(torv::platform::Platform::Device().UniqueIdentifier(), [this, callback](std::shared_ptr<User> user) {
    onLogin.OnNext(user);
    if (callback) callback();
  });
}

void AccountService::ForgetPassword(const std::string& email, std::function<void()> callback) {
  auto* api = APICaller::Instance();
  if (!api) {
    Log::w("ForgetPassword: no request queue");
    return;
  }
  api->ForgetPassword(email, std::move(callback));
}

void AccountService::Logout() {
  if (PreLogout) {
    PreLogout([this] { LogoutUser(); });
  } else {
    LogoutUser();
  }
}

void AccountService::LogoutUser() {
  if (!User::IsGuest()) {
    FinishLogout();
    return;
  }
  // A guest account exists only on this phone: it goes with the sign-out, and while the
  // server keeps it the person stays signed in.
  auto* api = APICaller::Instance();
  if (!api) {
    Log::w("LogoutUser: no request queue to delete the guest account");
    return;
  }
  api->ClearAccount([this] { FinishLogout(); });
}

void AccountService::FinishLogout() {
  ClearCaches();
  onLogout.OnNext(torv::rx::Unit{});
  ServerConnectionService::Instance().DisconnectServer();
}

void AccountService::ClearCaches() {
  auto& cache = CachedDataService::Instance();
  cache.RemoveLoginInfo();
  if (mCheckIns) {
    mCheckIns->CheckOutFromShopIfCheckedIn();
    mCheckIns->CheckOutAllTorvBoard();
  }
  auto& prefs = torv::platform::Platform::Preferences();
  prefs.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "");
  prefs.Save();
  cache.ClearAllPlayerCache();
  if (auto* common = CommonDataManager::Instance()) common->SetUser(nullptr);
  mIsLogin = false;
}

torv::rx::Disposable AccountService::SignInWithStoredAccount() {
  auto wait = std::make_shared<torv::rx::CompositeDisposable>();
  WhenConnected(
      *wait,
      [this] {
        auto& cache = CachedDataService::Instance();
        Login(cache.GetMailAddress(), cache.GetPassword());
      },
      nullptr);
  return torv::rx::Disposable([wait] { wait->Dispose(); });
}

torv::rx::Observable<torv::rx::Unit> AccountService::ConnectionUp() {
  return ServerConnectionService::Instance().OnConnected.AsObservable();
}

torv::rx::Observable<torv::rx::Unit> AccountService::ConnectionFailed() {
  return ServerConnectionService::Instance().OnConnectedFailed.AsObservable();
}

void AccountService::WhenConnected(torv::rx::CompositeDisposable& owner, std::function<void()> then,
                                   std::function<void()> onFailed) {
  auto& connection = ServerConnectionService::Instance();
  if (connection.IsConnectionEstablished()) {
    then();
    return;
  }
  // Only the first outcome counts; the other wait ends with it.
  auto waits = std::make_shared<torv::rx::CompositeDisposable>();
  connection.OnConnected.First()
      .Subscribe([waits, then](const torv::rx::Unit&) {
        waits->Dispose();
        then();
      })
      .AddTo(*waits);
  connection.OnConnectedFailed.First()
      .Subscribe([waits, onFailed](const torv::rx::Unit&) {
        if (!onFailed) return;
        waits->Dispose();
        onFailed();
      })
      .AddTo(*waits);
  owner.Add(torv::rx::Disposable([waits] { waits->Dispose(); }));
  connection.ConnectToServer();
}


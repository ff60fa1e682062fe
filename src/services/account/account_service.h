#pragma once
// The account's life on this phone: sign-in with stored or typed credentials, a guest start,
// registration and guest upgrade, and sign-out with everything it must undo. One instance
// per run; the signed-in user itself is CommonDataManager's.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/account/user.h"
#include "net/session/session_account.h"
#include "runtime/object_ref.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"
#include "services/account/sign_out_check_outs.h"

class NativeNetManager;

// Signs a reconnect in again for the session it is bound to (handed down as the session's
// ISignInAgain, taken back when the service goes).
class AccountService final : private torv::net::ISignInAgain {
 public:
  using PreLogoutDelegate = std::function<void(std::function<void()> next)>;
  static AccountService& Instance();          // one per run, owned by the run
  bool IsLogin() const;
  torv::rx::Subject<std::shared_ptr<User>> onLogin;   // sign-in, registration or guest start completed
  torv::rx::Subject<torv::rx::Unit> onLogout;        // once per completed sign-out
  // One item per sign-in the server refused, with the server's message text, so the sign-in
  // screen can end its wait (the request queue's failure dialog still shows as before).
  torv::rx::Subject<std::string> onLoginRefused;
  // After a reconnect the session signs in again with the stored sign-in; when the server
  // refuses it, the account is signed out here (as by Logout, but the connection stays) and
  // this carries the server's message. The sign-in screen follows it.
  torv::rx::Subject<std::string> onSignInAgainRefused;
  // Lets the session sign its reconnects in again; once per session manager (every way of
  // signing in calls it, so a session manager made later gets it too).
  void InstallSignInAgain(NativeNetManager& nm);
  PreLogoutDelegate PreLogout;                // set by the machine-entry screens
  void Login(const std::string& mailAddress, const std::string& password);
  void CreateNewAccount(const std::string& mailAddress, const std::string& password,
                        std::function<void(std::shared_ptr<User>)> callback);
  void RegisterGuest(const std::string& mailAddress, const std::string& password,
                     std::function<void(std::shared_ptr<User>)> callback);
  void GuestLogin(std::function<void()> callback);
  void ForgetPassword(const std::string& email, std::function<void()> callback);
  void Logout();
  void LogoutUser();
  void ClearCaches();
  // The check-outs that sign-out performs; none until the app's wiring hands them over.
  void SetCheckIns(ISignOutCheckOuts* checkIns) { mCheckIns = checkIns; }
  // Runs `then` once the server connection is up, connecting first when it is not; `onFailed`
  // when that attempt fails. Only the first outcome counts; `owner` ending ends the wait.
  static void WhenConnected(torv::rx::CompositeDisposable& owner, std::function<void()> then,
                            std::function<void()> onFailed);
  // Signs in with the sign-in stored on this phone once the server connection is up,
  // connecting first. A failed attempt keeps the wait, so the retry that connects signs in;
  // disposing the result ends it.
  torv::rx::Disposable SignInWithStoredAccount();
  // Each connection that comes up and each attempt that fails, for a screen's indicator.
  static torv::rx::Observable<torv::rx::Unit> ConnectionUp();
  static torv::rx::Observable<torv::rx::Unit> ConnectionFailed();

  // A sign-in still waiting hears nothing more once its service is gone.
  ~AccountService() override;

 private:
  AccountService() = default;

  void OnLoginReply(const std::string& mailAddress, const std::string& password, const nlohmann::ordered_json& reply);
  // Starts push messaging and builds the user of a sign-in reply, with the sign-in data as typed.
  static std::shared_ptr<User> OnLogin(const std::string& mailAddress, const std::string& password,
                                       const nlohmann::ordered_json& data);
  static void AddPlayers(User& user, const std::vector<std::shared_ptr<Player>>& players);
  void FinishLogout();
  bool IsSignedIn() const override;
  // Sends the stored sign-in again; false when none is stored.
  bool SignInAgain() override;
  void OnSignInAgainRefused(const std::string& message);

  bool mIsLogin = false;
  ISignOutCheckOuts* mCheckIns = nullptr;
  // The sign-in in progress: its refusal watch, and a number that tells a late answer of an
  // earlier sign-in from the current one.
  torv::rx::Disposable mRefusalWait;
  int mLoginAttempt = 0;
  torv::rx::Disposable mSignInAgainRefusal;
  torv::runtime::Ref<NativeNetManager> mSignInAgainOn;  // the session manager it signs in again
};

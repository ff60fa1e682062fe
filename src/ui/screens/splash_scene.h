#pragma once
// The start screen: loads the language data kept on the phone, ends what the last run left
// behind (check-ins, the machine-login and QR check-in markers, the remembered footer tab),
// fades the logo in, then opens the entrance screen — or, with a sign-in stored, signs in.
//
// Drawn by the shell from its ViewState (component "SplashScene", layer Scene). Fields:
//   logo        image   the app's logo
//   logoAlpha   number  the logo's opacity, 0 to 1 over 0.5 s (sine ease-out)
//   signingIn   bool    a stored sign-in is being used; the screen shows it is waiting

#include <functional>
#include <memory>

#include "runtime/component.h"
#include "runtime/tween.h"
#include "ui/view_state.h"

namespace torv::ui {

// Whether to sign in by itself, and the automatic sign-in, which runs at the first execution
// of AutoLogin only.
class SplashSceneModel {
 public:
  SplashSceneModel(bool isNeedAutoLogin, std::function<void()> autoLogin);

  bool IsNeedAutoLogin() const { return mIsNeedAutoLogin; }
  void AutoLogin();

 private:
  bool mIsNeedAutoLogin;
  std::function<void()> mAutoLogin;
  bool mExecuted = false;
};

class SplashScene : public runtime::Component {
 public:
  static constexpr double kLogoFadeSeconds = 0.5;

  // The start-up work owned by services that come with later parts of the app (check-in,
  // cached sign-in, account). An empty hook uses the stand-in described with it.
  struct Startup {
    // Checks out of a shop and of every home board left checked in. Default: the check-in
    // service's.
    std::function<void()> endCheckIns;
    // Both a mail address and a password are stored. Default: the cache service's stored
    // sign-in, with neither text blank.
    std::function<bool()> isExistLoginInfo;
    // Connects and signs in with the stored sign-in. Default: the connection service
    // connects, then the account service signs in with the cached mail address and password.
    std::function<void()> autoLogin;
  };

  explicit SplashScene(Startup startup = {});

  ViewState& View() { return mView; }
  const SplashSceneModel* Model() const { return mViewModel.get(); }

  // The default stored-sign-in check (see Startup).
  static bool StoredSignInExists();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  static void CleanUpPreferences();
  void OnLogoShown();
  void SignInWithStoredAccount();

  Startup mStartup;
  ViewState mView{"SplashScene"};
  Field<ImageHandle> mLogo;
  Field<double> mLogoAlpha;
  Field<bool> mSigningIn;
  float _logoAlpha = 0.f;
  std::unique_ptr<SplashSceneModel> mViewModel;
  runtime::TweenHandle mFade;
};

}  // namespace torv::ui

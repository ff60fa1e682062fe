#include "ui/screens/splash_scene.h"

#include <algorithm>
#include <cctype>

#include "base/conster.h"
#include "base/log.h"
#include "services/account/account_service.h"
#include "services/checkin/check_in_service.h"
#include "model/playdata/cached_data_service.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "ui/picture_ahead.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/entrance_scene.h"
#include "ui/ui_language.h"

namespace torv::ui {

namespace {
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

SplashSceneModel::SplashSceneModel(bool isNeedAutoLogin, std::function<void()> autoLogin)
    : mIsNeedAutoLogin(isNeedAutoLogin), mAutoLogin(std::move(autoLogin)) {}

void SplashSceneModel::AutoLogin() {
  if (mExecuted) return;
  mExecuted = true;
  if (mAutoLogin) mAutoLogin();
}

SplashScene::SplashScene(Startup startup) : mStartup(std::move(startup)) {
  mLogo = mView.DeclareImage("logo", ImageHandle::Shipped("LogoLight.png"));
  mLogoAlpha = mView.DeclareNumber("logoAlpha", 0.0);
  mSigningIn = mView.DeclareBool("signingIn", false);
}

bool SplashScene::StoredSignInExists() {
  auto& cache = CachedDataService::Instance();
  return cache.IsExistLoginInfo() && !IsBlank(cache.GetMailAddress()) && !IsBlank(cache.GetPassword());
}

void SplashScene::SignInWithStoredAccount() {
  AccountService::Instance().SignInWithStoredAccount().AddTo(Object());
}

void SplashScene::CleanUpPreferences() {
  auto& preferences = platform::Platform::Preferences();
  preferences.SetString(Conster::GameSettings::QR_SHOP_CHECK_IN_ID, "");
  preferences.SetString(Conster::Info::ISLOGIN, "");
  preferences.DeleteKey(Conster::GameSettings::KEY_SELECTED_MENU);
  preferences.Save();
}

void SplashScene::Awake() {
  // The phone's copy of the language data; no network is needed to start.
  UiLanguage().LoadLanguagesFromDownload();
  ViewState::RefreshLocalizedTexts();

  if (mStartup.endCheckIns) {
    mStartup.endCheckIns();
  } else {
    CheckInService::Instance().CheckOutAll();
  }
  CleanUpPreferences();

  bool stored = mStartup.isExistLoginInfo ? mStartup.isExistLoginInfo() : StoredSignInExists();
  auto autoLogin = mStartup.autoLogin;
  if (!autoLogin) autoLogin = [this] { SignInWithStoredAccount(); };
  mViewModel = std::make_unique<SplashSceneModel>(stored, std::move(autoLogin));
}

void SplashScene::OnEnable() { mView.Publish(); }
void SplashScene::OnDisable() { mView.Withdraw(); }

void SplashScene::Start() {
  // The fade leaves the main thread idle for half a second: the entrance's pictures are
  // decoded meanwhile, so that its first frame does not wait for them after the fade.
  if (!mViewModel->IsNeedAutoLogin()) PictureAhead::Decode(EntranceScene::Pictures());
  mFade = GetRuntime()
              .GetTweens()
              .To<float>([this] { return _logoAlpha; },
                         [this](float a) {
                           _logoAlpha = a;
                           mLogoAlpha.Set(a);
                         },
                         1.f, kLogoFadeSeconds)
              .SetEase(runtime::Ease::OutSine)
              .SetTarget(Object().GetRef())
              .OnComplete([this] { OnLogoShown(); });
}

void SplashScene::OnLogoShown() {
  if (!mViewModel->IsNeedAutoLogin()) {
    if (auto* transitions = SceneTransitionManager::Instance()) {
      transitions->ToEntrance();
    } else {
      Log::e("no scene transition manager; the entrance screen cannot open");
    }
    return;
  }
  mSigningIn.Set(true);
  auto& account = AccountService::Instance();
  // One transition: the start screen's own wait for the sign-in is enough to reach the
  // dashboard, and a second request would push the start screen onto the history twice.
  account.onLogin.First()
      .Subscribe([](const std::shared_ptr<User>&) {
        if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToDashBoard();
      })
      .AddTo(Object());
  // The request queue answers the last failed connection attempt with its Retry / Quit
  // dialog; a dialog of our own in front of it, with no way out, would be a dead end. A
  // retry that connects signs in: the stored sign-in's wait for a connection is still there.
  AccountService::ConnectionFailed().Subscribe([this](const rx::Unit&) { mSigningIn.Set(false); }).AddTo(Object());
  AccountService::ConnectionUp().Subscribe([this](const rx::Unit&) { mSigningIn.Set(true); }).AddTo(Object());
  // A stored sign-in the server no longer accepts (the password was changed elsewhere, the
  // account is gone) would otherwise leave the person on the start screen for good: the
  // request queue shows the server's message, and the sign-in screen opens beneath it.
  account.onLoginRefused.First()
      .Subscribe([this](const std::string& message) {
        Log::w("the stored sign-in was refused: " + message);
        mSigningIn.Set(false);
        if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToLogin();
      })
      .AddTo(Object());
  mViewModel->AutoLogin();
}

}  // namespace torv::ui

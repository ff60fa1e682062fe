#include "ui/screens/splash_scene.h"

#include <algorithm>
#include <cctype>

#include "base/conster.h"
#include "base/log.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "ui/scene_transition_manager.h"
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
  auto& preferences = platform::Platform::Preferences();
  if (IsBlank(preferences.GetString("mailAddress"))) return false;
  auto* secrets = platform::Platform::SecureStore();
  if (!secrets) return false;
  auto password = secrets->Read("password");
  return password && !IsBlank(*password);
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

  if (mStartup.endCheckIns) mStartup.endCheckIns();
  CleanUpPreferences();

  bool stored = mStartup.isExistLoginInfo ? mStartup.isExistLoginInfo() : StoredSignInExists();
  auto autoLogin = mStartup.autoLogin;
  if (!autoLogin) {
    autoLogin = [] { Log::w("a sign-in is stored, but the automatic sign-in is not available yet"); };
  }
  mViewModel = std::make_unique<SplashSceneModel>(stored, std::move(autoLogin));
}

void SplashScene::OnEnable() { mView.Publish(); }
void SplashScene::OnDisable() { mView.Withdraw(); }

void SplashScene::Start() {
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
  mViewModel->AutoLogin();
}

}  // namespace torv::ui

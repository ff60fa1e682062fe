#include "ui/screens/entrance_scene.h"

#include "base/conster.h"
#include "base/log.h"
#include "platform/platform.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/header.h"
#include "ui/screens/outside_apps.h"

namespace torv::ui {

namespace {
ImageHandle Logo() { return ImageHandle::Shipped("LogoLight.png"); }
ImageHandle Avatar() { return ImageHandle::Shipped("DefaultPlayerIcon.png"); }
// A few of the card backgrounds a player can choose, as a taste of the card to come.
std::vector<ImageHandle> Showcase() {
  return {ImageHandle::Shipped("CardBackground/Photo5.png"), ImageHandle::Shipped("CardBackground/Photo2.png"),
          ImageHandle::Shipped("CardBackground/Photo3.png")};
}
}  // namespace

std::vector<ImageHandle> EntranceScene::Pictures() {
  auto pictures = Showcase();
  pictures.push_back(Logo());
  pictures.push_back(Avatar());
  return pictures;
}

EntranceScene::EntranceScene() {
  mLogo = mView.DeclareImage("logo", Logo());
  mAvatar = mView.DeclareImage("avatar", Avatar());
  auto& showcase = mView.DeclareList("showcase", {{"background", FieldKind::Image}});
  for (auto& photo : Showcase()) showcase.Append(Row{{"background", std::move(photo)}});
  mLead = mView.DeclareLocalized("lead", "EntranceLead");
  mCreateAccountText = mView.DeclareLocalized("createAccountText", "SignUp");
  mLoginText = mView.DeclareLocalized("loginText", "Login");
  mPrivacyPolicyText = mView.DeclareLocalized("privacyPolicyText", "PrivacyPolicy");
  _createNewAccountButton = mView.DeclareBool("createAccountEnabled", true);
  _loginButton = mView.DeclareBool("loginEnabled", true);
  _PrivacypolicyButton = mView.DeclareBool("privacyPolicyEnabled", true);
  mView.DeclareAction("createAccount", [this] { OnCreateAccount(); });
  mView.DeclareAction("login", [this] { OnLogin(); });
  mView.DeclareAction("privacyPolicy", [this] { OnPrivacyPolicy(); });
}

void EntranceScene::OnEnable() { mView.Publish(); }
void EntranceScene::OnDisable() { mView.Withdraw(); }

void EntranceScene::Start() {
  if (auto* header = Header::Instance()) header->Hide();
}

void EntranceScene::OnCreateAccount() {
  if (!_createNewAccountButton.Get()) return;
  _createNewAccountButton.Set(false);
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToCreateAccountScene();
}

void EntranceScene::OnLogin() {
  if (!_loginButton.Get()) return;
  _loginButton.Set(false);
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToLogin();
}

// Stays usable: a desktop browser opens beside the app and the window may never lose focus,
// so waiting for focus to come back would leave a dead button.
void EntranceScene::OnPrivacyPolicy() { OpenPrivacyPolicy(); }

}  // namespace torv::ui

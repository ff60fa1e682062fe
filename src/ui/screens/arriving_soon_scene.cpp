#include "ui/screens/arriving_soon_scene.h"

#include "ui/scene_transition_manager.h"
#include "ui/screens/header.h"

namespace torv::ui {

ArrivingSoonScene::ArrivingSoonScene(const LocalizedText& title, bool signedIn) : mSignedIn(signedIn) {
  mTitle = mView.DeclareLocalized("title", title.key);
  mMessage = mView.DeclareLocalized("message", "ComingSoonMessage");
  mBackText = mView.DeclareLocalized("backText", "Back");
  mView.DeclareBool("backVisible", !signedIn);
  mView.DeclareAction("back", [this] {
    if (!mSignedIn) Back();
  });
}

void ArrivingSoonScene::OnEnable() { mView.Publish(); }
void ArrivingSoonScene::OnDisable() { mView.Withdraw(); }

void ArrivingSoonScene::Start() {
  if (auto* header = Header::Instance()) {
    if (mSignedIn) {
      header->Show(mTitle.Text(), LeftControlType::Menu, RightControlType::Message | RightControlType::QR);
      header->onClickBack = nullptr;
      return;
    }
    header->Show(mTitle.Text(), LeftControlType::Back, RightControlType::None);
    // The header outlives this screen; a tap after the screen is gone must find nothing.
    header->onClickBack = [self = GetRef<ArrivingSoonScene>()] {
      if (auto* screen = self.Get()) screen->Back();
    };
  }
}

void ArrivingSoonScene::Back() {
  // One way back, however often the button is tapped before the scene changes.
  if (mLeaving) return;
  mLeaving = true;
  if (auto* header = Header::Instance()) {
    header->onClickBack = nullptr;
    header->Hide();
  }
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToPrevious();
}

}  // namespace torv::ui

/*
 * Runs the life of one notice. Initialize fills the fields, asks for the icon and starts the slide
 * into view; the end of that slide arms the delay that calls SlideOut. A tap can reach SlideOut
 * earlier through OnClick, and whichever comes first wins, because mLeaving lets the body run
 * once. The slide away ends by destroying the component's own object.
 */
#include "ui/screens/social/notification_message_received_view.h"

#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "ui/resource_manager.h"
#include "ui/scene_transition_manager.h"
#include "ui/picture.h"

namespace torv::ui {

NotificationMessageReceivedView::NotificationMessageReceivedView() {
  mVisible = mView.DeclareBool("visible", false);
  mAnchorY = mView.DeclareNumber("anchorY", kHiddenY);
  mNameLine = mView.DeclareText("nameLine");
  mIcon = mView.DeclareImage("icon", ResourceManager::LoadDefaultPlayerIcon());
  mView.DeclareAction("open", [this] { OnClick(); });
}

void NotificationMessageReceivedView::Awake() { mView.Publish(); }
void NotificationMessageReceivedView::OnDestroy() { mView.Withdraw(); }

void NotificationMessageReceivedView::Initialize(const records::ChatMessageReceiveResponseData& data) {
  mModel = std::make_unique<NotificationMessageReceivedViewModel>(data);
  mSenderId = mModel->SenderId();
  mNameLine.Set(mModel->NameLine());
  // The icon may arrive after the notice has destroyed itself, so the callback checks a Ref
  // instead of relying on this. A null icon leaves the default picture in place.
  const runtime::Ref<NotificationMessageReceivedView> self = GetRef<NotificationMessageReceivedView>();
  mModel->LoadIcon([self](platform::ImagePtr icon) {
    auto* view = self.Get();
    if (view && icon) view->mIcon.Set(PictureOf(icon));
  });
  mVisible.Set(true);
  const runtime::ObjectRef object = Object().GetRef();
  mMove = GetRuntime()
              .GetTweens()
              .To<float>([this] { return static_cast<float>(mAnchorY.Get()); }, [this](float v) { mAnchorY.Set(v); },
                         kShownY, kMoveSeconds)
              .SetEase(runtime::Ease::OutExpo)
              .SetTarget(object)
              .OnComplete([this, object] {
                mStay = GetRuntime().GetTweens().DelayedCall(kStaySeconds, [this] { SlideOut(); }, true).SetTarget(object);
              });
}

void NotificationMessageReceivedView::SlideOut() {
  if (mLeaving) return;
  mLeaving = true;
  // A tap can come while the notice is still sliding in: the old move must stop, or two tweens
  // would write mAnchorY in opposite directions.
  mMove.Kill();
  mStay.Kill();
  mMove = GetRuntime()
              .GetTweens()
              .To<float>([this] { return static_cast<float>(mAnchorY.Get()); }, [this](float v) { mAnchorY.Set(v); },
                         kHiddenY, kMoveSeconds)
              .SetEase(runtime::Ease::InBack)
              .SetTarget(Object().GetRef())
              .OnComplete([this] {
                mVisible.Set(false);
                runtime::Destroy(Object());
              });
}

void NotificationMessageReceivedView::OnClick() {
  // Without a sender id there is no conversation to open; the tap is ignored and the notice leaves
  // on its timer.
  if (mSenderId == 0) return;
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToFriendMessageScene(mSenderId);
  SlideOut();
}

}  // namespace torv::ui

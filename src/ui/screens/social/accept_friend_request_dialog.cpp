/*
 * Shows one pending friend request and sends the player's answer. Show builds a view model for the
 * friend id, fills the fields from the requester and scales the panel in; Accept and Reject pass
 * the answer to that model and hide the pop-up on success. The busy flag and mHiding together let
 * only one answer run at a time.
 */
#include "ui/screens/social/accept_friend_request_dialog.h"

#include "ui/pop_up_scale.h"
#include "model/playdata/rank.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "services/social/friend_icon.h"
#include "ui/resource_manager.h"
#include "ui/picture.h"
#include "ui/screens/social/friend_row.h"

namespace torv::ui {

AcceptFriendRequestDialog::AcceptFriendRequestDialog() {
  mVisible = mView.DeclareBool("visible", false);
  mPanelScale = mView.DeclareNumber("panelScale", 0);
  mBusy = mView.DeclareBool("busy", false);
  mName = mView.DeclareText("name");
  mTorvId = mView.DeclareText("torvId");
  mRank = mView.DeclareText("rank");
  mRating = mView.DeclareText("rating");
  mRankStart = mView.DeclareColor("rankStart");
  mRankEnd = mView.DeclareColor("rankEnd");
  mFlag = mView.DeclareImage("flag");
  mIcon = mView.DeclareImage("icon", ResourceManager::LoadDefaultPlayerIcon());
  mView.DeclareLocalized("acceptText", "FriendAccept");
  mView.DeclareLocalized("rejectText", "FriendReject");
  mView.DeclareLocalized("closeText", "Close");
  mView.DeclareAction("accept", [this] { Accept(); });
  mView.DeclareAction("reject", [this] { Reject(); });
  mView.DeclareAction("close", [this] { Hide(); });
}

void AcceptFriendRequestDialog::Awake() { mView.Publish(); }
void AcceptFriendRequestDialog::OnDestroy() { mView.Withdraw(); }

void AcceptFriendRequestDialog::Show(int friendId) {
  mModel = std::make_unique<AcceptFriendRequestDialogViewModel>(friendId);
  auto requester = mModel->PendingFriend();
  // With no pending request for this id there is nothing to answer, so the whole object is
  // destroyed instead of showing an empty panel.
  if (!requester) {
    runtime::Destroy(Object());
    return;
  }
  const RankGradation gradient = RankExtension::RankColor(requester->Rank);
  mName.Set(requester->Name);
  mTorvId.Set(requester->TorvId);
  mRank.Set(RankExtension::StringValue(requester->Rank));
  mRating.Set(RatingText(requester->Rating));
  mRankStart.Set(gradient.Start);
  mRankEnd.Set(gradient.End);
  mFlag.Set(FlagOf(requester->Country));
  // The icon may arrive after the pop-up is gone, so the callback checks a Ref before touching it.
  // A null icon leaves the picture already shown.
  const runtime::Ref<AcceptFriendRequestDialog> self = GetRef<AcceptFriendRequestDialog>();
  LoadFriendIconIfNotLoaded(requester, [self](platform::ImagePtr icon) {
    auto* dialog = self.Get();
    if (dialog && icon) dialog->mIcon.Set(PictureOf(icon));
  });
  mHiding = false;
  ScaleTo(1.f, false);
}

void AcceptFriendRequestDialog::Hide() {
  if (mHiding) return;
  mHiding = true;
  ScaleTo(0.f, true);
}

void AcceptFriendRequestDialog::Accept() {
  // Ignored before Show has made a model, while an earlier answer is pending and while the panel
  // shrinks.
  if (!mModel || mBusy.Get() || mHiding) return;
  mBusy.Set(true);
  const runtime::Ref<AcceptFriendRequestDialog> self = GetRef<AcceptFriendRequestDialog>();
  // A refusal leaves the pop-up as it was, to try again or to close.
  mModel->Accept([self] {
    // Busy stays set on success, so no second answer can start during the shrinking. If the player
    // closed the pop-up meanwhile, Hide returns at once.
    if (auto* dialog = self.Get()) dialog->Hide();
  }, [self] {
    if (auto* dialog = self.Get()) dialog->mBusy.Set(false);
  });
}

void AcceptFriendRequestDialog::Reject() {
  // The same guard as in Accept; as both share mBusy, a rejection cannot overtake a pending
  // acceptance.
  if (!mModel || mBusy.Get() || mHiding) return;
  mBusy.Set(true);
  const runtime::Ref<AcceptFriendRequestDialog> self = GetRef<AcceptFriendRequestDialog>();
  mModel->Reject([self] {
    if (auto* dialog = self.Get()) dialog->Hide();
  }, [self] {
    if (auto* dialog = self.Get()) dialog->mBusy.Set(false);
  });
}

void AcceptFriendRequestDialog::ScaleTo(float end, bool hiding) {
  // Stops the running scale first, so that opening and closing never drive mPanelScale together.
  mScale.Kill();
  mScale = ScalePopUp(*this, mPanelScale, mVisible, end, kScaleSeconds, runtime::Ease::OutQuint, hiding);
}

}  // namespace torv::ui

#pragma once
// The pop-up that answers one received friend request. Accepting or rejecting waits for
// the server; a refusal keeps the pop-up (and the request) as they were. Close leaves the
// request unanswered.
//
// Drawn by the shell from its ViewState (component "AcceptFriendRequestDialog", layer
// Popup). Fields:
//   visible     bool    on screen (from Show until it has shrunk away)
//   panelScale  number  the panel's scale, 0 to 1
//   busy        bool    an answer is on its way to the server
//   name, torvId, rank, rating  text; rankStart, rankEnd colour; flag, icon image
//   acceptText, rejectText, closeText  text  (localized)
// Actions: "accept", "reject", "close".

#include <memory>

#include "runtime/component.h"
#include "runtime/tween.h"
#include "services/social/accept_friend_request_dialog_view_model.h"
#include "ui/view_state.h"

namespace torv::ui {

class AcceptFriendRequestDialog : public runtime::Component {
 public:
  static constexpr double kScaleSeconds = 0.5;

  AcceptFriendRequestDialog();

  // The pending requester with this id; none pending: nothing shows.
  void Show(int friendId);
  void Hide();
  void Accept();
  void Reject();

  AcceptFriendRequestDialogViewModel* Model() { return mModel.get(); }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ScaleTo(float end, bool hiding);

  std::unique_ptr<AcceptFriendRequestDialogViewModel> mModel;
  bool mHiding = false;
  runtime::TweenHandle mScale;
  ViewState mView{"AcceptFriendRequestDialog", ViewLayer::Popup};
  Field<bool> mVisible;
  Field<double> mPanelScale;
  Field<bool> mBusy;
  Field<std::string> mName;
  Field<std::string> mTorvId;
  Field<std::string> mRank;
  Field<std::string> mRating;
  Field<Color> mRankStart;
  Field<Color> mRankEnd;
  Field<ImageHandle> mFlag;
  Field<ImageHandle> mIcon;
};

}  // namespace torv::ui

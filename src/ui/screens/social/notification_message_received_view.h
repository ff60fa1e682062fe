#pragma once
// The notice of a chat line that arrived outside its conversation: it slides up into view,
// stays two seconds and slides away; a tap on it opens the conversation with the sender.
//
// Drawn by the shell from its ViewState (component "NotificationMessageReceivedView", layer
// Toast). Fields:
//   visible   bool    on screen (from Initialize until it has slid away)
//   anchorY   number  the panel's anchored y: 300 out of sight below, -450 in place
//   nameLine  text    the sender's name with the notice text, in the language's order
//   icon      image   the sender's icon (the default one until it arrives)
// Actions: "open".

#include <memory>

#include "records/friend_records.h"
#include "runtime/component.h"
#include "runtime/tween.h"
#include "services/social/chat_notice.h"
#include "ui/view_state.h"

namespace torv::ui {

class NotificationMessageReceivedView : public runtime::Component {
 public:
  static constexpr float kShownY = -450.f;
  static constexpr float kHiddenY = 300.f;
  static constexpr double kMoveSeconds = 0.5;
  static constexpr double kStaySeconds = 2.0;

  NotificationMessageReceivedView();

  void Initialize(const records::ChatMessageReceiveResponseData& data);
  // Opens the conversation with the sender.
  void OnClick();

  int SenderId() const { return mSenderId; }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SlideOut();

  std::unique_ptr<NotificationMessageReceivedViewModel> mModel;
  int mSenderId = 0;
  bool mLeaving = false;
  runtime::TweenHandle mMove;
  runtime::TweenHandle mStay;
  ViewState mView{"NotificationMessageReceivedView", ViewLayer::Toast};
  Field<bool> mVisible;
  Field<double> mAnchorY;
  Field<std::string> mNameLine;
  Field<ImageHandle> mIcon;
};

}  // namespace torv::ui

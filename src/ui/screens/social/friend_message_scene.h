#pragma once
// The conversation with one friend: the whole exchange oldest first, sending a line, and the
// friend's lines arriving while the screen is open. Opening it counts the friend's lines read.
//
// Drawn by the shell from its ViewState (component "FriendMessageScene", layer Scene). Fields:
//   cautionVisible  bool    the conversation is empty
//   input           text    the line being written
//   sending         bool    a line is on its way to the server
//   scrollToEnd     number  grows with each appended line: the list then shows its end
//   opponentName    text
//   myIcon, opponentIcon  image  the two players' icons
//   cautionText, sendText, inputHint  text  (localized)
// List messages: mine bool, content text, time text ("M/dd\nHH:mm"), colour colour (the
//   bubble).
// Actions: "send", "edit"(text) as it is typed, "editFinished"(text), "back".

#include <memory>

#include "runtime/component.h"
#include "services/social/friend_message_view_model.h"
#include "ui/view_state.h"

namespace torv::ui {

class FriendMessageScene : public runtime::Component {
 public:
  static constexpr const char* kTitle = "Message";

  FriendMessageScene();

  void Send();
  void EditFinished(const std::string& text);

  FriendMessageViewModel* Model() { return _viewModel.get(); }
  int FriendId() const { return mFriendId; }
  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Append(int index, const FriendMessageViewModel::Item& item);

  int mFriendId = 0;
  std::unique_ptr<FriendMessageViewModel> _viewModel;
  ViewState mView{"FriendMessageScene", ViewLayer::Scene};
  Field<bool> mCautionVisible;
  Field<std::string> mInput;
  Field<bool> mSending;
  Field<double> mScrollToEnd;
  Field<std::string> mOpponentName;
  Field<ImageHandle> mMyIcon;
  Field<ImageHandle> mOpponentIcon;
  ItemList* mRows = nullptr;
};

}  // namespace torv::ui

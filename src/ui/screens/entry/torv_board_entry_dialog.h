#pragma once
// A home board is entered as a guest or as a team: the board entry dialog asks which.
//
// Drawn from its ViewState (component "TorvBoardEntryDialog", layer Popup). Fields:
//   machineName  text; guestLabel, teamLabel, closeLabel  text (localized)
//   busy         bool  a guest entry is being confirmed (the board takes a moment)
// Actions: "guest", "team", "close".

#include <functional>
#include <memory>
#include <string>

#include "runtime/component.h"
#include "services/checkin/machine.h"
#include "ui/view_state.h"

namespace torv::ui {

class TorvBoardEntryDialogViewModel {
 public:
  explicit TorvBoardEntryDialogViewModel(std::shared_ptr<Machine> board) : _torvBoardMachine(std::move(board)) {}
  using Callback = std::function<void(const std::string&)>;
  void EntryAsGuest(Callback onLogin, Callback onLoginFailed);
  void EntryAsTeam(Callback onLogin, Callback onLoginFailed);
  const std::shared_ptr<Machine>& Board() const { return _torvBoardMachine; }

 private:
  std::shared_ptr<Machine> _torvBoardMachine;
};

class TorvBoardEntryDialog : public runtime::Component {
 public:
  // After a guest entry the board needs a moment before the player can throw.
  static constexpr double kGuestSettleSeconds = 5.0;

  TorvBoardEntryDialog();
  void SetViewModel(std::shared_ptr<TorvBoardEntryDialogViewModel> viewModel);
  void Hide();
  ViewState& View() { return mView; }

 private:
  runtime::Sequence GuestEntered(std::string text);

  ViewState mView{"TorvBoardEntryDialog", ViewLayer::Popup};
  Field<std::string> mMachineName;
  Field<bool> mBusy;
  std::shared_ptr<TorvBoardEntryDialogViewModel> mViewModel;
  bool mHidden = false;
};

}  // namespace torv::ui

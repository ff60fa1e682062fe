/*
 * Passes a guest or team choice from the view to the board's machine and turns the machine's
 * answer into a message and the end of the dialog. Each action sets both callbacks on the shared
 * machine through the view model, then starts the login. A guest success runs a timed sequence
 * before closing, while a team success closes at once. Hide ends both paths.
 */
#include "ui/screens/entry/torv_board_entry_dialog.h"

#include "base/log.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"

namespace torv::ui {

void TorvBoardEntryDialogViewModel::EntryAsGuest(Callback onLogin, Callback onLoginFailed) {
  if (!_torvBoardMachine) return;
  // Both handlers are in place before the login starts, so an answer that comes during the call
  // already finds them; they replace those of an earlier attempt.
  _torvBoardMachine->OnLogin = std::move(onLogin);
  _torvBoardMachine->OnLoginFailed = std::move(onLoginFailed);
  _torvBoardMachine->LoginAsGuest();
}

void TorvBoardEntryDialogViewModel::EntryAsTeam(Callback onLogin, Callback onLoginFailed) {
  if (!_torvBoardMachine) return;
  _torvBoardMachine->OnLogin = std::move(onLogin);
  _torvBoardMachine->OnLoginFailed = std::move(onLoginFailed);
  _torvBoardMachine->LoginAsTeam();
}

namespace {
void ShowOk(const std::string& text) {
  if (auto* dialog = Dialog::Instance()) dialog->Show(text, std::string("OK"), std::nullopt, {}, {}, true);
}
}  // namespace

TorvBoardEntryDialog::TorvBoardEntryDialog() {
  mMachineName = mView.DeclareText("machineName");
  mBusy = mView.DeclareBool("busy", false);
  mView.DeclareLocalized("titleText", "EntryTBSubTtl");
  mView.DeclareLocalized("guestLabel", "TBGuestButton");
  mView.DeclareLocalized("teamLabel", "TBTeamButton");
  mView.DeclareLocalized("closeLabel", "Close");
  mView.DeclareAction("guest", [this] {
    if (!mViewModel || mBusy.Get()) return;
    auto watch = Object().GetRef();
    mViewModel->EntryAsGuest(
        [this, watch](const std::string& text) {
          // The answer can come after the component is gone, so the watch is tested before any
          // member is touched; the message is still shown.
          if (!watch.Get()) return ShowOk(text);
          Log::i("entry to torvboard.");
          StartSequence(GuestEntered(text));
        },
        [](const std::string& text) {
          Log::e("entry to torvboard falied.");
          ShowOk(text);
        });
  });
  mView.DeclareAction("team", [this] {
    if (!mViewModel || mBusy.Get()) return;
    auto watch = Object().GetRef();
    mViewModel->EntryAsTeam(
        [this, watch](const std::string& text) {
          ShowOk(text);
          if (watch.Get()) Hide();
        },
        [](const std::string& text) { ShowOk(text); });
  });
  mView.DeclareAction("close", [this] {
    if (!mBusy.Get()) Hide();
  });
}

void TorvBoardEntryDialog::SetViewModel(std::shared_ptr<TorvBoardEntryDialogViewModel> viewModel) {
  mViewModel = std::move(viewModel);
  // A null view model or one without a board gives an empty name.
  mMachineName.Set(mViewModel && mViewModel->Board() ? mViewModel->Board()->Name() : std::string());
  mView.Publish();
}

// The text is taken by value because the sequence resumes seconds later, when the callback's
// reference may no longer be valid.
runtime::Sequence TorvBoardEntryDialog::GuestEntered(std::string text) {
  // While this is set, guest, team and close taps are ignored.
  mBusy.Set(true);
  if (auto* dialogs = DialogManager::Instance()) dialogs->ShowLoadingDialog(true);
  co_await runtime::WaitSeconds(kGuestSettleSeconds);
  ShowOk(text);
  if (auto* dialogs = DialogManager::Instance()) dialogs->HideLoadingDialog();
  mBusy.Set(false);
  Hide();
}

void TorvBoardEntryDialog::Hide() {
  // Makes a second call harmless: the object is destroyed once.
  if (mHidden) return;
  mHidden = true;
  mView.Withdraw();
  GetRuntime().Destroy(Object());
}

}  // namespace torv::ui

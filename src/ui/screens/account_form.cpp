/*
 * Holds the steps the account screens share: checking the form, waiting for a connection, showing
 * dialogs and the header, and moving on afterwards. Helpers that need the dialog, header or scene
 * manager look it up when called and cope with a null instance.
 */
#include "ui/screens/account_form.h"

#include <utility>

#include "services/account/account_service.h"
#include "base/log.h"
#include "model/account/validater.h"
#include "runtime/runtime.h"
#include "ui/dialog.h"
#include "runtime/component.h"
#include "runtime/sequence.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/header.h"

namespace torv::ui {

std::optional<std::string> CheckAccountForm(const std::string& mailAddress, const std::string& password,
                                            const std::optional<std::string>& confirmPassword, bool checkFormat) {
  if (mailAddress.empty()) return "AddressInputError";
  if (checkFormat && !Validater::validateMailAddress(mailAddress)) return "InvalidAddress";
  if (password.empty()) return "NoPassword";
  // An absent confirmation skips both checks, while a present but empty one fails: password "abc"
  // with "" gives "NoPassForConfirmation".
  if (confirmPassword) {
    if (confirmPassword->empty()) return "NoPassForConfirmation";
    if (!Validater::validatePassword(password, *confirmPassword)) return "PassError";
  }
  return std::nullopt;
}

void WithConnection(rx::CompositeDisposable& owner, std::function<void()> then, std::function<void()> onFailed) {
  AccountService::WhenConnected(owner, std::move(then), std::move(onFailed));
}

void ShowAccountError(const std::string& text, std::function<void()> onOk) {
  if (auto* dialog = Dialog::Instance()) {
    (void)dialog->Show(text, std::string("OK"), std::nullopt, std::move(onOk), {}, false);
  }
}

void OpenDashBoard(bool sync) {
  auto* transitions = SceneTransitionManager::Instance();
  if (!transitions) {
    Log::e("no scene transition manager; the dashboard cannot open");
    return;
  }
  if (sync) {
    transitions->ToDashBoardSync();
  } else {
    transitions->ToDashBoard();
  }
}

namespace {
// Taken by value so the coroutine keeps its own reference after the caller has returned.
runtime::Sequence DashBoardAfter(runtime::ObjectRef editor) {
  // A named awaiter: GCC 12 destroys a lambda written inside the co_await expression twice,
  // which released the captured reference twice once the first player's editor had closed.
  auto closed = runtime::WaitUntil([editor] { return editor.Get() == nullptr; });
  co_await closed;
  OpenDashBoard(true);
}
}  // namespace

void OpenFirstPlayerEditThenDashBoard(runtime::Component& from) {
  auto* transitions = SceneTransitionManager::Instance();
  runtime::ObjectRef editor = transitions ? transitions->ToFirstPlayerEditScene() : runtime::ObjectRef{};
  // Empty when there is no scene manager or the editor's template is missing; both go straight to
  // the dashboard.
  if (!editor.Get()) {
    OpenDashBoard(true);
    return;
  }
  from.StartSequence(DashBoardAfter(editor));
}

void ShowAccountHeader(const std::string& title, std::function<void()> back) {
  if (auto* header = Header::Instance()) {
    header->Show(title, LeftControlType::Back, RightControlType::None);
    header->onClickBack = std::move(back);
  }
}

void LeaveToPrevious() {
  if (auto* header = Header::Instance()) {
    // Cleared before leaving, so a tap during the scene change no longer reaches the old screen.
    header->onClickBack = nullptr;
    header->Hide();
  }
  if (auto* transitions = SceneTransitionManager::Instance()) transitions->ToPrevious();
}

std::string PasswordStars(const std::string& password) {
  if (password.empty()) return {};
  // "abc" and a password of twenty characters both come out as eight stars.
  return std::string(8, '*');
}

// AccountEditScene passes no onOk and navigates right after this returns, so its next screen does
// not wait for the dialog.
void ShowAccountOutcome(const std::string& text, std::function<void()> onOk) {
  if (auto* dialog = Dialog::Instance()) {
    (void)dialog->Show(text, std::string("OK"), std::nullopt, std::move(onOk), {}, true);
  }
}

}  // namespace torv::ui

/*
 * Carries out the request queue's calls for a loading indicator, message dialog or app exit
 * through the UI singletons. One static reactions object serves every run, while the quit action
 * lives in the run's state. Indicator and dialog calls do nothing while their singleton is absent.
 */
#include "scenes/api_reactions_ui.h"

#include <utility>

#include "api/api_caller.h"
#include "runtime/run_state.h"
#include "scenes/session_failure_dialogs.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"

namespace torv::ui {

namespace {
struct Quit {
  std::function<void()> action;
};
// Returns a reference into the current run, so what SetQuitAction stores is what QuitApp reads; a
// new run starts empty.
std::function<void()>& QuitAction() { return runtime::PerRun<Quit>().action; }
UiApiReactions& Reactions() {
  static UiApiReactions reactions;
  return reactions;
}
}  // namespace

void UiApiReactions::SetQuitAction(std::function<void()> quit) { QuitAction() = std::move(quit); }

void UiApiReactions::ShowLoading() {
  if (auto* dm = DialogManager::Instance()) dm->ShowLoadingDialog(false);
}

void UiApiReactions::HideLoading() {
  if (auto* dm = DialogManager::Instance()) dm->HideLoadingDialog();
}

void UiApiReactions::ShowDialog(api::ReactionDialog d) {
  if (auto* dialog = Dialog::Instance()) {
    (void)dialog->Show(std::move(d.message), std::move(d.positive), std::move(d.negative), std::move(d.onPositive),
                       std::move(d.onNegative), d.enableClose);
  }
}

void UiApiReactions::QuitApp() {
  // An empty std::function tests false, so the runtime is told only when no action is set.
  if (QuitAction()) {
    QuitAction()();
  } else if (auto* rt = runtime::Runtime::Current()) {
    rt->NotifyApplicationQuit();
  }
}

APICaller& AddApiCaller(runtime::Runtime& runtime) {
  auto& caller = runtime.CreateObject("APICaller").AddComponent<APICaller>();
  // A duplicate queue is returned unwired, so callers must check IsDuplicate() before adding their
  // own hooks.
  if (!caller.IsDuplicate()) {
    caller.SetReactions(&Reactions());
    ShowSessionFailures(caller, Reactions());
  }
  return caller;
}

}  // namespace torv::ui

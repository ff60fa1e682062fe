/*
 * Turns each session failure the request queue reports into a dialog: ShowSessionFailures
 * subscribes to the queue, FailureDialogFor picks the texts and button actions by the failure's
 * kind, and the screens put the result up. The queue is held through a reference that is looked up
 * again at the time of use, while `screens` is captured by plain reference and so must outlive the
 * subscription and the quit buttons.
 */
#include "scenes/session_failure_dialogs.h"

#include <utility>

#include "api/api_caller.h"
#include "net/session/server_connection_service.h"
#include "root/gm.h"
#include "l10n/db_manager_language.h"
#include "runtime/runtime.h"

namespace torv::ui {

namespace {

std::string Text(const std::string& key) {
  // Starts as the key and is overwritten only when the lookup returns a text.
  std::string text = key;
  runtime::Runtime::Guard("language lookup", [&] { text = PavoFramework::GM::DBMLan().CheckLanguageData(key); });
  return text;
}

}  // namespace

api::ReactionDialog FailureDialogFor(const api::SessionFailure& failure, APICaller& queue,
                                     api::IApiReactions& screens) {
  using Kind = api::SessionFailure::Kind;
  auto quit = [&screens] { screens.QuitApp(); };
  switch (failure.kind) {
    case Kind::RequestRejected: {
      // The button may be pressed after the queue is gone; the action then finds no queue and does
      // nothing.
      auto self = queue.GetRef<APICaller>();
      return {failure.message, std::string("OK"), std::nullopt,
              [self] {
                if (auto* q = self.Get()) q->onFailAPI.Raise();
              },
              {}, false};
    }
    case Kind::NeedRestart: return {Text("Tcard_app_error"), Text("reboot"), std::nullopt, quit, {}, false};
    case Kind::SignedInElsewhere:
      return {Text("Tcard_otherlogin"), Text("MVersionUpdateQuit"), std::nullopt, quit, {}, false};
    case Kind::UpgradeRequired:
      return {Text("MVersionUpdateTitle"), Text("MVersionUpdateQuit"), std::nullopt, quit, {}, false};
    case Kind::ReconnectFailed:
      return {Text("server_connect_error"), Text("ReTry"), Text("MVersionUpdateQuit"),
              [] { ServerConnectionService::Instance().ConnectToServer(); }, quit, false};
  }
  // Reached only by a kind the switch does not name: the failure's own message, with an OK that
  // has no action.
  return {failure.message, std::string("OK"), std::nullopt, {}, {}, false};
}

void ShowSessionFailures(APICaller& queue, api::IApiReactions& screens) {
  auto self = queue.GetRef<APICaller>();
  queue.OnSessionFailure
      .Subscribe([self, &screens](const api::SessionFailure& failure) {
        if (auto* q = self.Get()) screens.ShowDialog(FailureDialogFor(failure, *q, screens));
      })
      .AddTo(queue);
}

}  // namespace torv::ui

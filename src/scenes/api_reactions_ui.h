#pragma once
// The request queue's reactions shown with the app's own loading indicator and message
// dialog, and the queue itself added to the first scene with them.

#include <functional>

#include "api/api_reactions.h"
#include "runtime/runtime.h"

class APICaller;

namespace torv::ui {

class UiApiReactions : public api::IApiReactions {
 public:
  // How the app ends; the shell installs it. Without one the runtime is told it quits.
  static void SetQuitAction(std::function<void()> quit);

  void ShowLoading() override;
  void HideLoading() override;
  void ShowDialog(api::ReactionDialog dialog) override;
  void QuitApp() override;
};

// The request queue on its own long-lived object, wired to the screens.
APICaller& AddApiCaller(runtime::Runtime& runtime);

}  // namespace torv::ui

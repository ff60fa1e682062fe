#pragma once
// The frame every account screen shares (sign-in, account creation, the guest's upgrade, the
// mail and password edits): its state is drawn while the screen is enabled, the header shows
// the screen's title with a back button, and back leaves once, however often it is tapped.
//
// A screen derives from it, declares its own fields and actions on View() in its constructor
// and calls the base's OnEnable / OnDisable / Start when it overrides them.

#include <string>

#include "runtime/component.h"
#include "ui/view_state.h"

namespace torv::ui {

class AccountScreen : public runtime::Component {
 public:
  ViewState& View() { return mView; }

 protected:
  // `component` names the QML component that draws the screen; `titleKey` is the language key
  // of its title (field "title"), which the header shows too.
  AccountScreen(std::string component, const std::string& titleKey);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // Hides the header and goes back to the previous screen; later calls do nothing.
  void Back();

  ViewState mView;
  LocalizedField mTitle;

 private:
  bool mLeaving = false;
};

}  // namespace torv::ui

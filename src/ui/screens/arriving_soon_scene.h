#pragma once
// A placeholder for a screen that a later version of the app brings (sign-in, account
// creation): the header with its title and a back button, and a short note.
//
// Drawn by the shell from its ViewState (component "ArrivingSoonScene", layer Scene). Fields:
//   title    text  the screen's name (localized)
//   message  text  the note that the screen arrives soon (localized)
//   backText text  label of the back button (localized)
//   backVisible bool the back button is shown (not on a signed-in screen, which has the menu)
// Actions: "back" (to the previous screen).
//
// On a signed-in screen that is still to come, the header has the menu button instead of
// back, and the footer's tab bar shows below.

#include <string>

#include "runtime/component.h"
#include "ui/view_state.h"

namespace torv::ui {

class ArrivingSoonScene : public runtime::Component {
 public:
  // The language key of the screen's name, e.g. LocalizedText("Login").
  explicit ArrivingSoonScene(const LocalizedText& title, bool signedIn = false);

  ViewState& View() { return mView; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Back();

  ViewState mView{"ArrivingSoonScene"};
  LocalizedField mTitle;
  LocalizedField mMessage;
  LocalizedField mBackText;
  bool mSignedIn = false;
  bool mLeaving = false;
};

}  // namespace torv::ui

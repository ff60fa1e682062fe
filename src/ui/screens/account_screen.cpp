/*
 * Publishes the screen's state while it is enabled, titles the shared header in Start and routes
 * its back button to Back.
 */
#include "ui/screens/account_screen.h"

#include <utility>

#include "ui/screens/account_form.h"

namespace torv::ui {

AccountScreen::AccountScreen(std::string component, const std::string& titleKey) : mView(std::move(component)) {
  mTitle = mView.DeclareLocalized("title", titleKey);
}

void AccountScreen::OnEnable() { mView.Publish(); }
void AccountScreen::OnDisable() { mView.Withdraw(); }

void AccountScreen::Start() {
  // The header keeps this callback, so the screen is looked up again on each tap.
  ShowAccountHeader(mTitle.Text(), [self = GetRef<AccountScreen>()] {
    if (auto* screen = self.Get()) screen->Back();
  });
}

void AccountScreen::Back() {
  if (mLeaving) return;
  mLeaving = true;
  LeaveToPrevious();
}

}  // namespace torv::ui

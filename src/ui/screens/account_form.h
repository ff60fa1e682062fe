#pragma once
// What the account screens share: the checks of the sign-in fields, making sure of a server
// connection before a request, the error dialog, and the header every account screen shows.

#include <functional>
#include <optional>
#include <string>

#include "runtime/rx/disposable.h"

namespace torv::runtime {
class Component;
}

namespace torv::ui {

// The language key of the first failing check of an account form, or nothing when the form
// may be sent. The sign-in form checks only that both fields are filled (`checkFormat` false,
// no confirmation); the other forms also check the address's form and the confirmation.
std::optional<std::string> CheckAccountForm(const std::string& mailAddress, const std::string& password,
                                            const std::optional<std::string>& confirmPassword, bool checkFormat);

// Runs `then` once a connection is there: at once when the connection service has one,
// otherwise on the first accepted connection after asking for one. With `onFailed`, the first
// final failure runs it instead and ends the wait; without, the wait goes on (the request
// queue's retry dialog may still bring the connection). The waits end with `owner`: a screen
// that closes first sends nothing.
void WithConnection(rx::CompositeDisposable& owner, std::function<void()> then, std::function<void()> onFailed);

// The error dialog of the account screens: the text and "OK", closed only by its button.
void ShowAccountError(const std::string& text, std::function<void()> onOk = {});

// Opens the dashboard, after the sign-in, registration or guest start. An app without the
// dashboard screen logs it and stays where it is rather than ending.
void OpenDashBoard(bool sync = false);

// After a new account or a guest upgrade: the first player's editing with its back button
// off, then the dashboard once the editor is gone. Without the player editor the dashboard
// opens at once, so the new account is never stranded on the form.
void OpenFirstPlayerEditThenDashBoard(runtime::Component& from);

// The header of an account screen: its title, a back button, nothing on the right. The
// button runs `back` while the screen lives.
void ShowAccountHeader(const std::string& title, std::function<void()> back);
// Hides the header and goes back to the previous screen.
void LeaveToPrevious();

// The password as shown: a mask of fixed length, so the screen does not tell how long it is;
// empty when there is no password.
std::string PasswordStars(const std::string& password);

// The outcome dialog of the account screens: the text and "OK"; `onOk` runs when it is
// confirmed.
void ShowAccountOutcome(const std::string& text, std::function<void()> onOk = {});

}  // namespace torv::ui

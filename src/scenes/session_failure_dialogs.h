#pragma once
// What the person is shown when the session fails, and what the buttons do: the request
// queue reports each failure (APICaller::OnSessionFailure), and these dialogs go up through
// the screens' reactions. The texts come from the language data; a key is shown when that
// cannot be had, so a failure still reaches the person.

#include "api/api_reactions.h"
#include "api/session_failure.h"

class APICaller;

namespace torv::ui {

// The dialog for one failure. Quit buttons end the app through `screens`; "OK" on a refused
// request raises the queue's onFailAPI; "ReTry" after the last reconnect connects again.
api::ReactionDialog FailureDialogFor(const api::SessionFailure& failure, APICaller& queue,
                                     api::IApiReactions& screens);

// Shows every failure the queue reports, for as long as the queue lives.
void ShowSessionFailures(APICaller& queue, api::IApiReactions& screens);

}  // namespace torv::ui

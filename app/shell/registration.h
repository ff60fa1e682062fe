#pragma once
// The QML modules compiled into the app, brought in from one place.

namespace torv::shell {

// Makes every module of the app importable (TorvCard.Common, .Frame, .Start, .Account, .Main)
// and registers the bridge's types. Safe to call more than once.
void RegisterQmlModules();

}  // namespace torv::shell

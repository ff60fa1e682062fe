#pragma once
// The QML modules compiled into the app, brought in from one place.

namespace torv::shell {

// Makes every feature module of the app importable (TorvCard.Common, .Frame ... as listed in
// app/qml/modules.cmake) and registers the bridge's types. Safe to call more than once.
void RegisterQmlModules();

}  // namespace torv::shell

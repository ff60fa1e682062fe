#include "shell/registration.h"

#include <QQmlEngineExtensionPlugin>
#include <QtQml>

#include "bridge/item_list_model.h"
#include "bridge/state_object.h"

// Every feature module of app/qml/modules.cmake, one Q_IMPORT_QML_PLUGIN line each.
#include "shell/qml_plugins.inc"

namespace torv::shell {

void RegisterQmlModules() {
  static bool done = false;
  if (done) return;
  done = true;
  // The bridge's objects reach QML only as values (a screen's `view`, a list's model); their
  // types are named for tooling and error messages, never created from QML.
  qmlRegisterUncreatableType<StateObject>("TorvCard.Bridge", 1, 0, "ViewStateObject",
                                          QStringLiteral("made by the shell for each published view state"));
  qmlRegisterUncreatableType<ItemListModel>("TorvCard.Bridge", 1, 0, "ItemListModel",
                                            QStringLiteral("made by the shell for each item list"));
}

}  // namespace torv::shell

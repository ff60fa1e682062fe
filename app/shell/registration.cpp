#include "shell/registration.h"

#include <QQmlEngineExtensionPlugin>
#include <QtQml>

#include "bridge/item_list_model.h"
#include "bridge/state_object.h"

// One line per feature module; a new feature folder adds its line here.
Q_IMPORT_QML_PLUGIN(TorvCard_CommonPlugin)
Q_IMPORT_QML_PLUGIN(TorvCard_FramePlugin)
Q_IMPORT_QML_PLUGIN(TorvCard_StartPlugin)
Q_IMPORT_QML_PLUGIN(TorvCard_AccountPlugin)
Q_IMPORT_QML_PLUGIN(TorvCard_MainPlugin)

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

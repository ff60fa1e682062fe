#include "bridge/view_host.h"

#include <QDebug>
#include <QDirIterator>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include "bridge/state_object.h"
#include "base/log.h"

namespace torv::shell {

ViewHost::ViewHost(QQmlEngine& engine, QQuickItem& stage, ImageProvider* images, QObject* parent)
    : QObject(parent), mEngine(engine), mStage(stage), mImages(images), mComponents(FindComponents()) {
  for (ui::ViewState* state : ui::ViewDirectory::Published()) Add(*state);
  mDirectory = ui::ViewDirectory::Subscribe([this](ui::ViewState& state, bool published) {
    if (published) {
      Add(state);
    } else {
      Remove(state);
    }
  });
}

ViewHost::~ViewHost() {
  mDirectory.Dispose();
  for (auto& shown : mShown) {
    shown.mirror->Detach();
    // The mirror is the item's child and goes with it.
    if (shown.item) {
      delete shown.item.data();
    } else {
      delete shown.mirror;
    }
  }
  mShown.clear();
  qDeleteAll(mLoaded);
}

QHash<QString, QUrl> ViewHost::FindComponents(const QString& root) {
  QHash<QString, QUrl> found;
  QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    QString name = QFileInfo(path).completeBaseName();
    if (found.contains(name)) {
      Log::w("two QML components named " + name.toStdString() + "; using the first");
      continue;
    }
    found.insert(name, QUrl(QStringLiteral("qrc") + path));
  }
  return found;
}

QQmlComponent* ViewHost::ComponentFor(const QString& name) {
  if (auto it = mLoaded.find(name); it != mLoaded.end()) return *it;
  auto url = mComponents.find(name);
  if (url == mComponents.end()) return nullptr;
  auto* component = new QQmlComponent(&mEngine, *url, QQmlComponent::PreferSynchronous);
  mLoaded.insert(name, component);
  return component;
}

namespace {
// Told both ways: to the app's log, and to Qt's, where the UI test listens.
void ReportDrawFailure(const QString& why) {
  Log::e(why.toStdString());
  qWarning().noquote() << why;
}
}  // namespace

void ViewHost::Add(ui::ViewState& state) {
  for (const auto& shown : mShown) {
    if (shown.state == &state) return;
  }
  QString name = QString::fromStdString(state.Component());
  QQmlComponent* component = ComponentFor(name);
  if (!component) {
    QString why = QStringLiteral("no QML component for view state ") + name;
    ReportDrawFailure(why);
    emit drawFailed(why);
    return;
  }
  if (component->isError()) {
    QString why = QStringLiteral("QML component ") + name + QStringLiteral(" failed: ") + component->errorString();
    ReportDrawFailure(why);
    emit drawFailed(why);
    return;
  }
  auto* mirror = new StateObject(state, mImages);
  QObject* object = component->beginCreate(mEngine.rootContext());
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    QString why = QStringLiteral("QML component ") + name + QStringLiteral(" is not an item");
    if (object) {
      component->completeCreate();
      delete object;
    } else {
      why += QStringLiteral(": ") + component->errorString();
    }
    delete mirror;
    ReportDrawFailure(why);
    emit drawFailed(why);
    return;
  }
  component->setInitialProperties(item, {{QStringLiteral("view"), QVariant::fromValue<QObject*>(mirror)}});
  item->setParentItem(&mStage);
  // The stage's size before the bindings run: a screen that fills its parent would otherwise
  // lay itself out at size zero first, and ask for each picture it draws at a size of its own
  // once for every step of the layout. A size the screen gives itself still wins.
  if (item->width() <= 0 && item->height() <= 0) item->setSize(mStage.size());
  component->completeCreate();
  mirror->setParent(item);
  mShown.push_back({&state, mirror, item});
  Restack();
}

void ViewHost::Remove(ui::ViewState& state) {
  for (auto it = mShown.begin(); it != mShown.end(); ++it) {
    if (it->state != &state) continue;
    // The state may be going away right now; the mirror must stop reading it at once, while
    // the item is deleted later, since a tap on it may be what led here.
    it->mirror->Detach();
    if (it->item) {
      it->item->setVisible(false);
      it->item->setParentItem(nullptr);
      it->item->deleteLater();
    } else {
      it->mirror->deleteLater();
    }
    mShown.erase(it);
    return;
  }
}

void ViewHost::Restack() {
  // Published() is already ordered by layer, then by publish time.
  auto order = ui::ViewDirectory::Published();
  for (std::size_t z = 0; z < order.size(); ++z) {
    for (auto& shown : mShown) {
      if (shown.state == order[z] && shown.item) shown.item->setZ(static_cast<qreal>(z));
    }
  }
}

QQuickItem* ViewHost::ItemOf(const std::string& component) const {
  for (auto it = mShown.rbegin(); it != mShown.rend(); ++it) {
    if (it->state->Component() == component) return it->item;
  }
  return nullptr;
}

StateObject* ViewHost::MirrorOf(const std::string& component) const {
  for (auto it = mShown.rbegin(); it != mShown.rend(); ++it) {
    if (it->state->Component() == component) return it->mirror;
  }
  return nullptr;
}

}  // namespace torv::shell

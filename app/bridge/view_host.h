#pragma once
// Draws every published view state: for each one it makes a StateObject and an item of the
// QML component named after the state, placed on the stage above the layers below it, and it
// takes both away when the state is withdrawn. Components are found by file name among the
// QML modules compiled into the app, so a new screen needs no code here.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <vector>

#include "ui/view_state.h"

class QQmlEngine;
class QQmlComponent;
class QQuickItem;

namespace torv::shell {

class ImageProvider;
class StateObject;

class ViewHost : public QObject {
  Q_OBJECT

 public:
  // `stage` is the item the states are drawn into; it must outlive the host.
  ViewHost(QQmlEngine& engine, QQuickItem& stage, ImageProvider* images, QObject* parent = nullptr);
  ~ViewHost() override;

  // Every QML component the app ships, by name (file name without ".qml").
  static QHash<QString, QUrl> FindComponents(const QString& root = QStringLiteral(":/TorvCard"));
  const QHash<QString, QUrl>& Components() const { return mComponents; }

  // What is drawn now, bottom to top.
  struct Shown {
    ui::ViewState* state;
    StateObject* mirror;
    QPointer<QQuickItem> item;
  };
  const std::vector<Shown>& ShownStates() const { return mShown; }
  QQuickItem* ItemOf(const std::string& component) const;
  StateObject* MirrorOf(const std::string& component) const;

 signals:
  // A state could not be drawn (no such component, or its QML failed); the text says why.
  void drawFailed(const QString& why);

 private:
  void Add(ui::ViewState& state);
  void Remove(ui::ViewState& state);
  void Restack();
  QQmlComponent* ComponentFor(const QString& name);

  QQmlEngine& mEngine;
  QQuickItem& mStage;
  ImageProvider* mImages;
  QHash<QString, QUrl> mComponents;
  QHash<QString, QQmlComponent*> mLoaded;
  std::vector<Shown> mShown;
  rx::Disposable mDirectory;
};

}  // namespace torv::shell

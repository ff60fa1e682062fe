#pragma once
// A published view state as QML sees it: one property per field, the item lists as list
// models under their names, and invoke(action, args) for taps. Edits QML makes to a field
// go back through the state's input rule; a refused edit snaps back to the core's value.
// A call the state does not declare (no such action, arguments of the wrong number or kind)
// is a Qt warning as well as a log line, so the UI test fails on it.
// A field may not take a name the map itself answers to ("keys", "value", "count" ...):
// Qt refuses it with a warning, which the UI test reports.

#include <QQmlPropertyMap>
#include <QVariantList>
#include <map>
#include <string>

#include "ui/view_state.h"

namespace torv::shell {

class ImageProvider;
class ItemListModel;

class StateObject : public QQmlPropertyMap {
  Q_OBJECT

 public:
  StateObject(ui::ViewState& state, ImageProvider* images, QObject* parent = nullptr);
  ~StateObject() override;

  const QString& Component() const { return mComponent; }
  Q_INVOKABLE bool invoke(const QString& action, const QVariantList& args = {});

  // The state is going away: stop reading it. Taps after this are ignored.
  void Detach();
  ui::ViewState* State() const { return mState; }
  ItemListModel* ListModel(const std::string& name) const;

 protected:
  QVariant updateValue(const QString& key, const QVariant& input) override;

 private:
  void OnChange(const ui::ViewChange& change);
  void SetField(const std::string& name);

  ui::ViewState* mState;
  ImageProvider* mImages;
  QString mComponent;
  std::map<std::string, ItemListModel*, std::less<>> mLists;
  std::map<std::string, QString, std::less<>> mImageUrls;  // image fields' current URLs
  rx::Disposable mSubscription;
};

}  // namespace torv::shell

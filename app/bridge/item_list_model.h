#pragma once
// One list model for every item list of every screen: its roles are the list's column names,
// its rows follow the list's reset, insert, remove and change notices.

#include <QAbstractListModel>
#include <QHash>
#include <QVector>

#include "ui/view_state.h"

namespace torv::shell {

class ImageProvider;

class ItemListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  ItemListModel(const ui::ItemList& list, ImageProvider* images, QObject* parent = nullptr);
  ~ItemListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Row as a map of column name to value, for QML code outside a delegate.
  Q_INVOKABLE QVariantMap get(int row) const;

  // Called by the state's mirror for each notice about this list.
  void Apply(const ui::ViewChange& change);
  // The list is gone (its state withdrew); the model empties and stops reading it.
  void Detach();

 signals:
  void countChanged();

 private:
  QVector<QVariant> ReadRow(int row) const;
  void ReleaseRow(const QVector<QVariant>& row);
  void ResetAll();

  const ui::ItemList* mList;
  ImageProvider* mImages;
  QVector<QVector<QVariant>> mRows;  // converted cells, so images keep their URLs while shown
};

}  // namespace torv::shell

#pragma once
// One list model for every item list of every screen: its roles are the list's column names,
// its rows follow the list's reset, insert, remove and change notices. A cell of a column
// that holds a list is a model of the same kind, over that cell's rows, so a delegate binds
// its inner list (`model: messages`) the way the screen binds the outer one.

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
  // A live list, told of its changes through Apply.
  ItemListModel(const ui::ItemList& list, ImageProvider* images, QObject* parent = nullptr);
  // The rows one cell holds; they do not change (a changed cell comes as a new model).
  ItemListModel(ui::NestedRows rows, ImageProvider* images, QObject* parent = nullptr);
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
  const std::vector<ui::Column>& Columns() const;
  int SourceSize() const;
  QVector<QVariant> ReadRow(int row);
  void ReleaseRow(const QVector<QVariant>& row);
  void ResetAll();

  const ui::ItemList* mList = nullptr;
  ui::NestedRows mRows;  // when the model shows one cell's rows
  bool mDetached = false;
  ImageProvider* mImages;
  std::vector<ui::Column> mColumns;  // kept, so rows can be released after the list is gone
  QVector<QVector<QVariant>> mCells;  // converted cells, so images keep their URLs while shown
};

}  // namespace torv::shell

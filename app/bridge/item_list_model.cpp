#include "bridge/item_list_model.h"

#include "bridge/image_provider.h"
#include "bridge/value_convert.h"

namespace torv::shell {

ItemListModel::ItemListModel(const ui::ItemList& list, ImageProvider* images, QObject* parent)
    : QAbstractListModel(parent), mList(&list), mImages(images) {
  for (int r = 0; r < mList->Size(); ++r) mRows.push_back(ReadRow(r));
}

ItemListModel::~ItemListModel() {
  for (const auto& row : mRows) ReleaseRow(row);
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= mRows.size()) return {};
  int column = role - Qt::UserRole;
  const auto& row = mRows[index.row()];
  if (column < 0 || column >= row.size()) return {};
  return row[column];
}

QHash<int, QByteArray> ItemListModel::roleNames() const {
  QHash<int, QByteArray> roles;
  if (!mList) return roles;
  const auto& columns = mList->Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    roles.insert(Qt::UserRole + c, QByteArray::fromStdString(columns[c].name));
  }
  return roles;
}

QVariantMap ItemListModel::get(int row) const {
  QVariantMap out;
  if (!mList || row < 0 || row >= mRows.size()) return out;
  const auto& columns = mList->Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    out.insert(QString::fromStdString(columns[c].name), mRows[row][c]);
  }
  return out;
}

QVector<QVariant> ItemListModel::ReadRow(int row) const {
  QVector<QVariant> cells;
  const int columns = static_cast<int>(mList->Columns().size());
  cells.reserve(columns);
  for (int c = 0; c < columns; ++c) cells.push_back(ToQml(mList->At(row, c), mImages));
  return cells;
}

void ItemListModel::ReleaseRow(const QVector<QVariant>& row) {
  if (!mImages || !mList) return;
  const auto& columns = mList->Columns();
  for (int c = 0; c < row.size() && c < static_cast<int>(columns.size()); ++c) {
    if (columns[c].kind == ui::FieldKind::Image) mImages->Release(row[c].toString());
  }
}

void ItemListModel::ResetAll() {
  beginResetModel();
  for (const auto& row : mRows) ReleaseRow(row);
  mRows.clear();
  if (mList) {
    for (int r = 0; r < mList->Size(); ++r) mRows.push_back(ReadRow(r));
  }
  endResetModel();
}

void ItemListModel::Apply(const ui::ViewChange& change) {
  if (!mList) return;
  using K = ui::ViewChange::Kind;
  const int before = static_cast<int>(mRows.size());
  switch (change.kind) {
    case K::ListReset: ResetAll(); break;
    case K::ListInsert: {
      beginInsertRows({}, change.index, change.index + change.count - 1);
      for (int i = 0; i < change.count; ++i) mRows.insert(change.index + i, ReadRow(change.index + i));
      endInsertRows();
      break;
    }
    case K::ListRemove: {
      beginRemoveRows({}, change.index, change.index + change.count - 1);
      for (int i = 0; i < change.count; ++i) ReleaseRow(mRows[change.index + i]);
      mRows.remove(change.index, change.count);
      endRemoveRows();
      break;
    }
    case K::ListChange: {
      for (int i = 0; i < change.count; ++i) {
        auto fresh = ReadRow(change.index + i);
        ReleaseRow(mRows[change.index + i]);
        mRows[change.index + i] = std::move(fresh);
      }
      emit dataChanged(index(change.index), index(change.index + change.count - 1));
      break;
    }
    case K::Field: break;
  }
  if (static_cast<int>(mRows.size()) != before) emit countChanged();
}

void ItemListModel::Detach() {
  beginResetModel();
  for (const auto& row : mRows) ReleaseRow(row);
  mRows.clear();
  mList = nullptr;
  endResetModel();
  emit countChanged();
}

}  // namespace torv::shell

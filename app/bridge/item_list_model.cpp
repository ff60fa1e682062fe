/*
 * Keeps a converted copy of a list's rows and serves QML from that copy, not from the source.
 * ReadRow fills a row, taking a provider URL for an image and building an inner model for a nested
 * list; ReleaseRow gives both back, so a row that was read must be released exactly once. Apply
 * replays the source's notices on the copy and needs the source to hold the new rows already when
 * an insert or change arrives. The provider must outlive the model, whose destructor still
 * releases pictures.
 */
#include "bridge/item_list_model.h"

#include "bridge/image_provider.h"
#include "bridge/value_convert.h"

namespace torv::shell {

ItemListModel::ItemListModel(const ui::ItemList& list, ImageProvider* images, QObject* parent)
    : QAbstractListModel(parent), mList(&list), mImages(images), mColumns(list.Columns()) {
  for (int r = 0; r < SourceSize(); ++r) mCells.push_back(ReadRow(r));
}

// The columns come from the mRows member, not the moved-from argument, which works because mRows
// is declared before mColumns.
ItemListModel::ItemListModel(ui::NestedRows rows, ImageProvider* images, QObject* parent)
    : QAbstractListModel(parent), mRows(std::move(rows)), mImages(images), mColumns(mRows.Columns()) {
  for (int r = 0; r < SourceSize(); ++r) mCells.push_back(ReadRow(r));
}

ItemListModel::~ItemListModel() {
  for (const auto& row : mCells) ReleaseRow(row);
}

const std::vector<ui::Column>& ItemListModel::Columns() const { return mColumns; }

int ItemListModel::SourceSize() const {
  if (mDetached) return 0;
  return mList ? mList->Size() : mRows.Size();
}

// Counts the copied rows, not the source's: the source has already changed when an insert notice
// comes, but views must see the old count until the begin call.
int ItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(mCells.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= mCells.size()) return {};
  // Roles are numbered from Qt::UserRole in column order, so UserRole + 2 is cell 2; a built-in
  // role such as DisplayRole gives a negative column and an empty value.
  int column = role - Qt::UserRole;
  const auto& row = mCells[index.row()];
  if (column < 0 || column >= row.size()) return {};
  return row[column];
}

QHash<int, QByteArray> ItemListModel::roleNames() const {
  QHash<int, QByteArray> roles;
  const auto& columns = Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    roles.insert(Qt::UserRole + c, QByteArray::fromStdString(columns[c].name));
  }
  return roles;
}

QVariantMap ItemListModel::get(int row) const {
  QVariantMap out;
  if (row < 0 || row >= mCells.size()) return out;
  const auto& columns = Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    out.insert(QString::fromStdString(columns[c].name), mCells[row][c]);
  }
  return out;
}

QVector<QVariant> ItemListModel::ReadRow(int row) {
  QVector<QVariant> cells;
  const auto& columns = Columns();
  cells.reserve(static_cast<int>(columns.size()));
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    ui::Value value = mList ? mList->At(row, c) : mRows.At(row, c);
    if (columns[c].kind == ui::FieldKind::List) {
      auto* inner = new ItemListModel(std::get<ui::NestedRows>(value), mImages, this);
      cells.push_back(QVariant::fromValue<QObject*>(inner));
    } else {
      cells.push_back(ToQml(value, mImages));
    }
  }
  return cells;
}

void ItemListModel::ReleaseRow(const QVector<QVariant>& row) {
  const auto& columns = Columns();
  for (int c = 0; c < row.size() && c < static_cast<int>(columns.size()); ++c) {
    if (columns[c].kind == ui::FieldKind::Image && mImages) {
      mImages->Release(row[c].toString());
    } else if (columns[c].kind == ui::FieldKind::List) {
      // A delegate may still hold the inner model while this notice is handled; it goes
      // (and lets go of its pictures) once control is back in the event loop.
      if (auto* inner = row[c].value<QObject*>()) inner->deleteLater();
    }
  }
}

void ItemListModel::ResetAll() {
  beginResetModel();
  for (const auto& row : mCells) ReleaseRow(row);
  mCells.clear();
  for (int r = 0; r < SourceSize(); ++r) mCells.push_back(ReadRow(r));
  endResetModel();
}

void ItemListModel::Apply(const ui::ViewChange& change) {
  if (!mList || mDetached) return;
  using K = ui::ViewChange::Kind;
  const int before = static_cast<int>(mCells.size());
  switch (change.kind) {
    case K::ListReset: ResetAll(); break;
    case K::ListInsert: {
      // The last row is inclusive: index 2 with count 3 announces rows 2 to 4. Going upwards puts
      // each row straight at its final place.
      beginInsertRows({}, change.index, change.index + change.count - 1);
      for (int i = 0; i < change.count; ++i) mCells.insert(change.index + i, ReadRow(change.index + i));
      endInsertRows();
      break;
    }
    case K::ListRemove: {
      beginRemoveRows({}, change.index, change.index + change.count - 1);
      for (int i = 0; i < change.count; ++i) ReleaseRow(mCells[change.index + i]);
      mCells.remove(change.index, change.count);
      endRemoveRows();
      break;
    }
    case K::ListChange: {
      for (int i = 0; i < change.count; ++i) {
        // Read before release: a picture in both the old and the new row goes from 1 user to 2 and
        // back to 1, so its entry is not dropped in between.
        auto fresh = ReadRow(change.index + i);
        ReleaseRow(mCells[change.index + i]);
        mCells[change.index + i] = std::move(fresh);
      }
      emit dataChanged(index(change.index), index(change.index + change.count - 1));
      break;
    }
    case K::Field: break;
  }
  if (static_cast<int>(mCells.size()) != before) emit countChanged();
}

// Works from the copied cells and columns alone, without reading the source. Once mDetached is
// set, later notices are ignored and SourceSize is 0.
void ItemListModel::Detach() {
  beginResetModel();
  for (const auto& row : mCells) ReleaseRow(row);
  mCells.clear();
  mList = nullptr;
  mRows = {};
  mDetached = true;
  endResetModel();
  emit countChanged();
}

}  // namespace torv::shell

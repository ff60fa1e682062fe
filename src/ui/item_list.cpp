/*
 * Keeps rows of typed cells and checks what goes into them. A Row given by a caller passes through
 * MakeCells, which matches it to the columns and calls MakeRows for list cells, which calls
 * MakeCells again for the rows inside. The changing methods of ItemList build or check first, then
 * alter mRows, then notify the owner, so a rejected row leaves the list as it was and announces
 * nothing. Localized cells keep their key beside the text, which lets RefreshLocalized look the
 * texts up again.
 */
#include "ui/item_list.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "ui/view_state.h"

namespace torv::ui {

// The cells of a list and of the lists its cells hold.

struct NestedRows::Data {
  // Each row holds one cell per column in the same order, so columns[c] describes rows[r][c].
  std::vector<Column> columns;
  std::vector<std::vector<ItemList::Cell>> rows;
};

namespace {

using Cells = std::vector<ItemList::Cell>;

// Goes down into list columns, adding each to `where`, so a fault deep inside reads like "list a:
// column b: column c twice".
void CheckColumnsIn(const std::string& where, const std::vector<Column>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (!detail::IsIdentifier(c.name)) throw std::invalid_argument(where + ": \"" + c.name + "\" cannot name a column");
    // Comparing with the earlier columns only is enough to meet each pair once.
    for (std::size_t j = 0; j < i; ++j) {
      if (columns[j].name == c.name) throw std::invalid_argument(where + ": column " + c.name + " twice");
    }
    if (c.kind == FieldKind::List) {
      if (c.columns.empty()) throw std::invalid_argument(where + ": column " + c.name + " holds a list without columns");
      CheckColumnsIn(where + ": column " + c.name, c.columns);
    } else if (!c.columns.empty()) {
      throw std::invalid_argument(where + ": column " + c.name + " is not a list but has columns");
    }
  }
}

// Returns a position that is valid for the cells of a row too, or -1, which callers must test
// before indexing.
int IndexOf(const std::vector<Column>& columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Also true when only a nested list, at whatever depth, has a Localized column.
bool HasLocalized(const std::vector<Column>& columns) {
  return std::any_of(columns.begin(), columns.end(), [](const Column& c) {
    return c.kind == FieldKind::Localized || (c.kind == FieldKind::List && HasLocalized(c.columns));
  });
}

// Declared ahead because MakeCells and MakeRows call each other.
NestedRows EmptyRows(const Column& column);
NestedRows MakeRows(const std::string& where, const Column& column, const std::vector<Row>& rows);

// Without `base` the row starts from empty values, so columns the caller leaves out are still
// filled; with `base` it starts from a copy of that row and only the named cells change. The
// result is a separate row, so throwing halfway harms nothing stored.
Cells MakeCells(const std::string& where, const std::vector<Column>& columns, const Row& row, const Cells* base) {
  Cells cells;
  if (base) {
    cells = *base;
  } else {
    cells.reserve(columns.size());
    for (const auto& col : columns) {
      // An empty list cell still carries its columns, so it can be asked for them and passes the
      // column comparison below when handed on to another list.
      cells.push_back({col.kind == FieldKind::List ? Value(EmptyRows(col)) : EmptyValue(col.kind), {}});
    }
  }
  for (const auto& [name, given] : row.Cells()) {
    int c = IndexOf(columns, name);
    if (c < 0) throw std::invalid_argument(where + ": no column " + name);
    const Column& column = columns[c];
    if (column.kind == FieldKind::Localized) {
      const auto* text = std::get_if<LocalizedText>(&given);
      if (!text) throw std::invalid_argument(where + ": column " + name + " takes a language key");
      // The text is looked up now and the key kept with it, since Relocalize has nothing else to
      // find the new text by.
      cells[c] = {ViewState::LookupText(text->key), text->key};
    } else if (column.kind == FieldKind::List) {
      if (const auto* rows = std::get_if<RowsCell>(&given)) {
        // The given rows replace the whole nested list, even in an update; they are not merged
        // with the rows it had.
        cells[c] = {MakeRows(where + ": column " + name, column, rows->rows), {}};
        continue;
      }
      // Rows read from another list with the same columns may be passed on as they are.
      const auto* value = std::get_if<Value>(&given);
      const auto* nested = value ? std::get_if<NestedRows>(value) : nullptr;
      // Cells are read by position, so rows laid out for other columns would show values under the
      // wrong names.
      if (!nested || nested->Columns() != column.columns) {
        throw std::invalid_argument(where + ": column " + name + " takes rows");
      }
      cells[c] = {*nested, {}};
    } else {
      const auto* value = std::get_if<Value>(&given);
      if (!value || !Fits(*value, column.kind)) {
        throw std::invalid_argument(where + ": column " + name + " takes a " + KindName(column.kind));
      }
      cells[c] = {*value, {}};
    }
  }
  return cells;
}

NestedRows EmptyRows(const Column& column) {
  auto data = std::make_shared<NestedRows::Data>();
  data->columns = column.columns;
  return NestedRows(std::move(data));
}

// Adds the row number to `where`, so a bad third row is reported as "list a: column b row 2: ...".
NestedRows MakeRows(const std::string& where, const Column& column, const std::vector<Row>& rows) {
  auto data = std::make_shared<NestedRows::Data>();
  data->columns = column.columns;
  data->rows.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    data->rows.push_back(MakeCells(where + " row " + std::to_string(i), column.columns, rows[i], nullptr));
  }
  return NestedRows(std::move(data));
}

}  // namespace

namespace {

// Re-reads the localized texts of one row, inside the lists its cells hold too.
void Relocalize(const std::vector<Column>& columns, Cells& cells) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    if (column.kind == FieldKind::Localized) {
      cells[c].value = ViewState::LookupText(cells[c].key);
    } else if (column.kind == FieldKind::List && HasLocalized(column.columns)) {
      // The nested data is replaced rather than edited, so a NestedRows value still using the old
      // data keeps its old texts.
      const auto& nested = std::get<NestedRows>(cells[c].value);
      auto data = std::make_shared<NestedRows::Data>();
      data->columns = column.columns;
      for (int r = 0; r < nested.Size(); ++r) {
        Cells inner;
        for (std::size_t i = 0; i < column.columns.size(); ++i) {
          // Cells are copied in column order, as At and KeyAt expect; only Localized columns have
          // a key to carry over.
          inner.push_back({nested.At(r, static_cast<int>(i)),
                           column.columns[i].kind == FieldKind::Localized
                               ? nested.KeyAt(r, column.columns[i].name)
                               : std::string()});
        }
        // Runs on the copied row before it is stored, and handles lists nested deeper by the same
        // steps.
        Relocalize(column.columns, inner);
        data->rows.push_back(std::move(inner));
      }
      cells[c].value = NestedRows(std::move(data));
    }
  }
}

// Allocated once and never freed, so the returned reference stays valid even while other statics
// are destroyed at exit.
const std::vector<Column>& NoColumns() {
  static const auto* none = new std::vector<Column>;
  return *none;
}

}  // namespace

// ---- NestedRows ----

int NestedRows::Size() const { return mData ? static_cast<int>(mData->rows.size()) : 0; }
// Rows without data read as zero rows and zero columns instead of failing.
const std::vector<Column>& NestedRows::Columns() const { return mData ? mData->columns : NoColumns(); }
int NestedRows::ColumnIndex(std::string_view column) const { return IndexOf(Columns(), column); }

// Size() is 0 without data, so the range check throws before mData could be dereferenced as null.
Value NestedRows::At(int row, int column) const {
  if (row < 0 || row >= Size() || column < 0 || column >= static_cast<int>(Columns().size())) {
    throw std::invalid_argument("rows of a cell: no cell " + std::to_string(row) + "," + std::to_string(column));
  }
  return mData->rows[row][column].value;
}

Value NestedRows::Get(int row, std::string_view column) const {
  int c = ColumnIndex(column);
  if (c < 0) throw std::invalid_argument("rows of a cell: no column " + std::string(column));
  return At(row, c);
}

// For a column that is not Localized this returns an empty string; it does not throw.
std::string NestedRows::KeyAt(int row, std::string_view column) const {
  int c = ColumnIndex(column);
  if (c < 0 || row < 0 || row >= Size()) {
    throw std::invalid_argument("rows of a cell: no cell " + std::to_string(row) + "," + std::string(column));
  }
  return mData->rows[row][c].key;
}

// ---- ItemList ----

ItemList::ItemList(ViewState* owner, std::string name, std::vector<Column> columns)
    : mOwner(owner), mName(std::move(name)), mColumns(std::move(columns)) {}

int ItemList::ColumnIndex(std::string_view column) const { return IndexOf(mColumns, column); }

// `what` names the attempted action in the message, as in "list a: update row 7 out of 5".
void ItemList::CheckRow(int index, const char* what) const {
  if (index < 0 || index >= Size()) {
    throw std::invalid_argument("list " + mName + ": " + what + " row " + std::to_string(index) + " out of " +
                                std::to_string(Size()));
  }
}

Value ItemList::At(int row, int column) const {
  CheckRow(row, "read");
  if (column < 0 || column >= static_cast<int>(mColumns.size())) {
    throw std::invalid_argument("list " + mName + ": no column " + std::to_string(column));
  }
  return mRows[row][column].value;
}

Value ItemList::Get(int row, std::string_view column) const {
  int c = ColumnIndex(column);
  if (c < 0) throw std::invalid_argument("list " + mName + ": no column " + std::string(column));
  return At(row, c);
}

// The column is checked before the row, so with both wrong the message names the column.
std::string ItemList::KeyAt(int row, std::string_view column) const {
  int c = ColumnIndex(column);
  if (c < 0) throw std::invalid_argument("list " + mName + ": no column " + std::string(column));
  CheckRow(row, "read");
  return mRows[row][c].key;
}

// All rows are built aside first; if the last of them is invalid, the old rows are still in place.
// An empty `rows` is announced as a reset too, unlike Clear on an empty list.
void ItemList::Reset(const std::vector<Row>& rows) {
  std::vector<Cells> built;
  built.reserve(rows.size());
  for (const auto& r : rows) built.push_back(MakeCells("list " + mName, mColumns, r, nullptr));
  mRows = std::move(built);
  mOwner->Notify({ViewChange::Kind::ListReset, mName, 0, 0});
}

// An index equal to Size() is valid here, though not for reading or updating, because it means the
// place after the last row.
void ItemList::Insert(int index, const Row& row) {
  if (index < 0 || index > Size()) {
    throw std::invalid_argument("list " + mName + ": insert at " + std::to_string(index) + " out of " +
                                std::to_string(Size()));
  }
  auto cells = MakeCells("list " + mName, mColumns, row, nullptr);
  mRows.insert(mRows.begin() + index, std::move(cells));
  mOwner->Notify({ViewChange::Kind::ListInsert, mName, index, 1});
}

// A count of zero or less returns before the index is looked at, without a notice. With 5 rows,
// removing 2 at 3 passes (3 + 2 = 5), while 3 at 3 throws and removes nothing.
void ItemList::Remove(int index, int count) {
  if (count <= 0) return;
  if (index < 0 || index + count > Size()) {
    throw std::invalid_argument("list " + mName + ": remove " + std::to_string(count) + " at " +
                                std::to_string(index) + " out of " + std::to_string(Size()));
  }
  mRows.erase(mRows.begin() + index, mRows.begin() + index + count);
  mOwner->Notify({ViewChange::Kind::ListRemove, mName, index, count});
}

// Clearing an empty list is no change, so the owner is not notified.
void ItemList::Clear() {
  if (mRows.empty()) return;
  mRows.clear();
  mOwner->Notify({ViewChange::Kind::ListReset, mName, 0, 0});
}

// The old row serves as the base and is overwritten only once MakeCells has succeeded. The change
// is announced even if the new values equal the old ones.
void ItemList::Update(int index, const Row& cells) {
  CheckRow(index, "update");
  auto updated = MakeCells("list " + mName, mColumns, cells, &mRows[index]);
  mRows[index] = std::move(updated);
  mOwner->Notify({ViewChange::Kind::ListChange, mName, index, 1});
}

// Lists without localized texts stay silent; otherwise one notice covers the rows from 0 to
// Size().
void ItemList::RefreshLocalized() {
  if (!HasLocalized(mColumns) || mRows.empty()) return;
  for (auto& row : mRows) Relocalize(mColumns, row);
  mOwner->Notify({ViewChange::Kind::ListChange, mName, 0, Size()});
}

namespace detail {
// Gives code outside this namespace-local set of helpers a way to reach the recursive check.
void CheckColumns(const std::string& where, const std::vector<Column>& columns) { CheckColumnsIn(where, columns); }
}  // namespace detail

}  // namespace torv::ui

#pragma once
// A named list of rows of a screen's state, with fixed columns (a column may hold lists of
// its own). It belongs to its ViewState, which announces its changes.

#include <string>
#include <string_view>
#include <vector>

#include "ui/view_row.h"
#include "ui/view_value.h"

namespace torv::ui {

class ViewState;

// A named list of rows with fixed columns; the shell shows it as one list model whose roles
// are the column names. A List column's cells show as list models of their own.
class ItemList {
 public:
  const std::string& Name() const { return mName; }
  const std::vector<Column>& Columns() const { return mColumns; }
  int ColumnIndex(std::string_view column) const;  // -1 when there is none
  int Size() const { return static_cast<int>(mRows.size()); }

  // A cell by row and column index or name; Localized cells read as their text.
  Value At(int row, int column) const;
  Value Get(int row, std::string_view column) const;
  std::string KeyAt(int row, std::string_view column) const;  // Localized cells only

  void Reset(const std::vector<Row>& rows);
  void Insert(int index, const Row& row);  // index == Size() appends
  void Append(const Row& row) { Insert(Size(), row); }
  void Remove(int index, int count = 1);
  void Clear();
  // Replaces the named cells of one row (others keep their values).
  void Update(int index, const Row& cells);

  // How cells are kept, here and in the lists a cell holds.
  struct Cell {
    Value value;
    std::string key;  // Localized cells
  };

 private:
  friend class ViewState;
  ItemList(ViewState* owner, std::string name, std::vector<Column> columns);
  void CheckRow(int index, const char* what) const;
  void RefreshLocalized();

  ViewState* mOwner;
  std::string mName;
  std::vector<Column> mColumns;
  std::vector<std::vector<Cell>> mRows;
};

namespace detail {
// Checks a list's columns (names, no twice, list columns with columns); throws
// std::invalid_argument naming `where`.
void CheckColumns(const std::string& where, const std::vector<Column>& columns);
}  // namespace detail

}  // namespace torv::ui

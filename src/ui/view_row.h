#pragma once
// One row given to a list: its named cells, a language key for a Localized cell and the
// rows of a List cell.

#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/view_value.h"

namespace torv::ui {

// The value of a Localized column in a list row: the key, looked up when read.
struct LocalizedText {
  explicit LocalizedText(std::string languageKey) : key(std::move(languageKey)) {}
  std::string key;
};

class Row;

// The rows given for one cell of a List column, checked against that column's columns.
struct RowsCell {
  std::vector<Row> rows;
};

// Named cells of one list row; cells left out take their column's empty value
// ("", 0, false, no image, transparent, no points, no rows). A Localized cell is given as
// LocalizedText, a List cell as the rows it holds.
class Row {
 public:
  using Cell = std::pair<std::string, std::variant<Value, LocalizedText, RowsCell>>;
  Row() = default;
  Row(std::initializer_list<Cell> cells) : mCells(cells) {}
  Row& Add(std::string name, Value value);
  Row& Add(std::string name, LocalizedText text);
  Row& Add(std::string name, std::vector<Row> rows);
  const std::vector<Cell>& Cells() const { return mCells; }

 private:
  std::vector<Cell> mCells;
};

}  // namespace torv::ui

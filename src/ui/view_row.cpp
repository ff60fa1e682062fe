#include "ui/view_row.h"


namespace torv::ui {

Row& Row::Add(std::string name, Value value) {
  mCells.emplace_back(std::move(name), std::move(value));
  return *this;
}

Row& Row::Add(std::string name, LocalizedText text) {
  mCells.emplace_back(std::move(name), std::move(text));
  return *this;
}

Row& Row::Add(std::string name, std::vector<Row> rows) {
  mCells.emplace_back(std::move(name), RowsCell{std::move(rows)});
  return *this;
}

}  // namespace torv::ui

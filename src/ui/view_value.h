#pragma once
// The values a screen's state holds: the kinds of fields and list columns, points of a
// series, the rows a list cell holds, and the Value variant that carries any of them.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/color.h"
#include "ui/image_handle.h"

namespace torv::ui {

// Series: points for a chart, in the order they are drawn. List: only for a list's column
// whose cells are lists themselves (a chat day with its messages).
enum class FieldKind { Text, Number, Bool, Image, Color, Localized, Series, List };

// One point of a series. The shell hands a series to QML as an array of points (.x, .y).
struct Point {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};
using Series = std::vector<Point>;

// A column of a list: a name and a kind, or a name and the columns of the list each of its
// cells holds (its kind is then List).
struct Column {
  Column(std::string columnName, FieldKind columnKind) : name(std::move(columnName)), kind(columnKind) {}
  Column(std::string columnName, std::vector<Column> listColumns)
      : name(std::move(columnName)), kind(FieldKind::List), columns(std::move(listColumns)) {}

  std::string name;
  FieldKind kind;
  std::vector<Column> columns;  // List columns only

  friend bool operator==(const Column&, const Column&) = default;
};

class NestedRows;

// A field's or cell's value. Localized values read as their looked-up text.
using Value = std::variant<std::string, double, bool, ImageHandle, Color, Series, NestedRows>;
using Args = std::vector<Value>;

// The list one cell of a List column holds: read-only, shared by copies. Two values are equal
// when they share the same rows.
class NestedRows {
 public:
  NestedRows() = default;
  int Size() const;
  const std::vector<Column>& Columns() const;
  int ColumnIndex(std::string_view column) const;  // -1 when there is none
  Value At(int row, int column) const;
  Value Get(int row, std::string_view column) const;
  std::string KeyAt(int row, std::string_view column) const;  // Localized cells only

  friend bool operator==(const NestedRows& a, const NestedRows& b) { return a.mData == b.mData; }

  // Made by the lists, whose source alone knows what Data holds.
  struct Data;
  explicit NestedRows(std::shared_ptr<const Data> data) : mData(std::move(data)) {}

 private:
  std::shared_ptr<const Data> mData;
};

const char* KindName(FieldKind kind);

// The empty value of a kind: "", 0, false, no image, transparent, no points, no rows.
Value EmptyValue(FieldKind kind);
// Whether a value fits a kind (a Localized field holds text). A list of rows fits a List
// column only through the column, which knows the rows' columns.
bool Fits(const Value& value, FieldKind kind);

}  // namespace torv::ui

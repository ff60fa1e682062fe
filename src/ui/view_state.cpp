#include "ui/view_state.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "base/log.h"
#include "runtime/process_state.h"

namespace torv::ui {
namespace {

bool IsIdentifier(std::string_view name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

ViewState::TextLookup& Lookup() {
  // Leaked on purpose: states in static storage may outlive any other static.
  static auto* lookup = new ViewState::TextLookup;
  return *lookup;
}

// Every live state, so a language change reaches them all.
std::vector<ViewState*>& LiveStates() {
  static auto* states = new std::vector<ViewState*>;
  return *states;
}

struct DirectoryEntry {
  ViewState* state;
  std::uint64_t order;
};
struct DirectoryObserver {
  ViewDirectory::Observer observer;
  bool active = true;
};
struct Directory {
  std::vector<DirectoryEntry> entries;
  std::vector<std::shared_ptr<DirectoryObserver>> observers;
  std::uint64_t nextOrder = 0;
};
Directory& TheDirectory() {
  static auto* directory = new Directory;
  return *directory;
}
const bool kResetRegistered = (runtime::ProcessState::OnReset([] { TheDirectory() = {}; Lookup() = {}; }), true);

}  // namespace

// ---- ImageHandle ----

ImageHandle ImageHandle::Shipped(std::string relativeName) {
  ImageHandle h;
  if (relativeName.empty()) return h;
  h.mId = "shipped/" + relativeName;
  h.mShippedName = std::move(relativeName);
  return h;
}

namespace {
std::string NextMemoryId() {
  static std::atomic<std::uint64_t> next{1};
  return "mem/" + std::to_string(next++);
}
}  // namespace

ImageHandle ImageHandle::FromEncoded(std::vector<std::uint8_t> bytes) {
  ImageHandle h;
  if (bytes.empty()) return h;
  auto data = std::make_shared<ImageData>();
  data->encoded = std::move(bytes);
  h.mData = std::move(data);
  h.mId = NextMemoryId();
  return h;
}

ImageHandle ImageHandle::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  ImageHandle h;
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    if (width != 0 || height != 0 || !rgba.empty()) {
      Log::w("image pixels do not match their size; no image");
    }
    return h;
  }
  auto data = std::make_shared<ImageData>();
  data->width = width;
  data->height = height;
  data->rgba = std::move(rgba);
  h.mData = std::move(data);
  h.mId = NextMemoryId();
  return h;
}

// ---- kinds ----

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "text";
    case FieldKind::Number: return "number";
    case FieldKind::Bool: return "bool";
    case FieldKind::Image: return "image";
    case FieldKind::Color: return "colour";
    case FieldKind::Localized: return "localized text";
    case FieldKind::Series: return "series";
    case FieldKind::List: return "list";
  }
  return "?";
}

const char* KindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Text: return "text";
    case ArgKind::Number: return "number";
    case ArgKind::Int: return "int";
    case ArgKind::Bool: return "bool";
    case ArgKind::Color: return "colour";
  }
  return "?";
}

std::string DescribeArgs(const std::vector<ArgKind>& kinds) {
  std::string out = "(";
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i) out += ", ";
    out += KindName(kinds[i]);
  }
  return out + ")";
}

std::string DescribeArgs(const Args& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    std::visit(
        [&out](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) out += "text";
          else if constexpr (std::is_same_v<T, double>) {
            // The number itself, since "int" refuses 1.5 but takes 1.0.
            char digits[32];
            auto written = std::to_chars(digits, digits + sizeof digits, v);
            out += "number " + std::string(digits, written.ptr);
          } else if constexpr (std::is_same_v<T, bool>) out += "bool";
          else if constexpr (std::is_same_v<T, ImageHandle>) out += "image";
          else if constexpr (std::is_same_v<T, Color>) out += "colour";
          else if constexpr (std::is_same_v<T, Series>) out += "series";
          else out += "list";
        },
        args[i]);
  }
  return out + ")";
}

Value EmptyValue(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Localized: return std::string();
    case FieldKind::Number: return 0.0;
    case FieldKind::Bool: return false;
    case FieldKind::Image: return ImageHandle();
    case FieldKind::Color: return Color::Clear();
    case FieldKind::Series: return Series();
    case FieldKind::List: return NestedRows();
  }
  return std::string();
}

bool Fits(const Value& value, FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Localized: return std::holds_alternative<std::string>(value);
    case FieldKind::Number: return std::holds_alternative<double>(value);
    case FieldKind::Bool: return std::holds_alternative<bool>(value);
    case FieldKind::Image: return std::holds_alternative<ImageHandle>(value);
    case FieldKind::Color: return std::holds_alternative<Color>(value);
    case FieldKind::Series: return std::holds_alternative<Series>(value);
    case FieldKind::List: return false;
  }
  return false;
}

bool Fits(const Value& value, ArgKind kind) {
  switch (kind) {
    case ArgKind::Text: return std::holds_alternative<std::string>(value);
    case ArgKind::Number: return std::holds_alternative<double>(value);
    case ArgKind::Int: {
      // A row index of 1.5, NaN or 1e12 is a caller's mistake, not something to round.
      const auto* d = std::get_if<double>(&value);
      return d && std::isfinite(*d) && std::trunc(*d) == *d && *d >= static_cast<double>(INT_MIN) &&
             *d <= static_cast<double>(INT_MAX);
    }
    case ArgKind::Bool: return std::holds_alternative<bool>(value);
    case ArgKind::Color: return std::holds_alternative<Color>(value);
  }
  return false;
}

// ---- Schema ----

const FieldSchema* ViewSchema::FindField(std::string_view name) const {
  for (const auto& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const Column* ViewSchema::FindList(std::string_view name) const {
  for (const auto& l : lists) {
    if (l.name == name) return &l;
  }
  return nullptr;
}

const ActionSchema* ViewSchema::FindAction(std::string_view name) const {
  for (const auto& a : actions) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// ---- Row ----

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

// ---- cells, shared by lists and the lists their cells hold ----

struct NestedRows::Data {
  std::vector<Column> columns;
  std::vector<std::vector<ItemList::Cell>> rows;
};

namespace {

using Cells = std::vector<ItemList::Cell>;

void CheckColumns(const std::string& where, const std::vector<Column>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    if (!IsIdentifier(c.name)) throw std::invalid_argument(where + ": \"" + c.name + "\" cannot name a column");
    for (std::size_t j = 0; j < i; ++j) {
      if (columns[j].name == c.name) throw std::invalid_argument(where + ": column " + c.name + " twice");
    }
    if (c.kind == FieldKind::List) {
      if (c.columns.empty()) throw std::invalid_argument(where + ": column " + c.name + " holds a list without columns");
      CheckColumns(where + ": column " + c.name, c.columns);
    } else if (!c.columns.empty()) {
      throw std::invalid_argument(where + ": column " + c.name + " is not a list but has columns");
    }
  }
}

int IndexOf(const std::vector<Column>& columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool HasLocalized(const std::vector<Column>& columns) {
  return std::any_of(columns.begin(), columns.end(), [](const Column& c) {
    return c.kind == FieldKind::Localized || (c.kind == FieldKind::List && HasLocalized(c.columns));
  });
}

NestedRows EmptyRows(const Column& column);
NestedRows MakeRows(const std::string& where, const Column& column, const std::vector<Row>& rows);

Cells MakeCells(const std::string& where, const std::vector<Column>& columns, const Row& row, const Cells* base) {
  Cells cells;
  if (base) {
    cells = *base;
  } else {
    cells.reserve(columns.size());
    for (const auto& col : columns) {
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
      cells[c] = {ViewState::LookupText(text->key), text->key};
    } else if (column.kind == FieldKind::List) {
      if (const auto* rows = std::get_if<RowsCell>(&given)) {
        cells[c] = {MakeRows(where + ": column " + name, column, rows->rows), {}};
        continue;
      }
      // Rows read from another list with the same columns may be passed on as they are.
      const auto* value = std::get_if<Value>(&given);
      const auto* nested = value ? std::get_if<NestedRows>(value) : nullptr;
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
      const auto& nested = std::get<NestedRows>(cells[c].value);
      auto data = std::make_shared<NestedRows::Data>();
      data->columns = column.columns;
      for (int r = 0; r < nested.Size(); ++r) {
        Cells inner;
        for (std::size_t i = 0; i < column.columns.size(); ++i) {
          inner.push_back({nested.At(r, static_cast<int>(i)),
                           column.columns[i].kind == FieldKind::Localized
                               ? nested.KeyAt(r, column.columns[i].name)
                               : std::string()});
        }
        Relocalize(column.columns, inner);
        data->rows.push_back(std::move(inner));
      }
      cells[c].value = NestedRows(std::move(data));
    }
  }
}

const std::vector<Column>& NoColumns() {
  static const auto* none = new std::vector<Column>;
  return *none;
}

}  // namespace

// ---- NestedRows ----

int NestedRows::Size() const { return mData ? static_cast<int>(mData->rows.size()) : 0; }
const std::vector<Column>& NestedRows::Columns() const { return mData ? mData->columns : NoColumns(); }
int NestedRows::ColumnIndex(std::string_view column) const { return IndexOf(Columns(), column); }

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

std::string ItemList::KeyAt(int row, std::string_view column) const {
  int c = ColumnIndex(column);
  if (c < 0) throw std::invalid_argument("list " + mName + ": no column " + std::string(column));
  CheckRow(row, "read");
  return mRows[row][c].key;
}

void ItemList::Reset(const std::vector<Row>& rows) {
  std::vector<Cells> built;
  built.reserve(rows.size());
  for (const auto& r : rows) built.push_back(MakeCells("list " + mName, mColumns, r, nullptr));
  mRows = std::move(built);
  mOwner->Notify({ViewChange::Kind::ListReset, mName, 0, 0});
}

void ItemList::Insert(int index, const Row& row) {
  if (index < 0 || index > Size()) {
    throw std::invalid_argument("list " + mName + ": insert at " + std::to_string(index) + " out of " +
                                std::to_string(Size()));
  }
  auto cells = MakeCells("list " + mName, mColumns, row, nullptr);
  mRows.insert(mRows.begin() + index, std::move(cells));
  mOwner->Notify({ViewChange::Kind::ListInsert, mName, index, 1});
}

void ItemList::Remove(int index, int count) {
  if (count <= 0) return;
  if (index < 0 || index + count > Size()) {
    throw std::invalid_argument("list " + mName + ": remove " + std::to_string(count) + " at " +
                                std::to_string(index) + " out of " + std::to_string(Size()));
  }
  mRows.erase(mRows.begin() + index, mRows.begin() + index + count);
  mOwner->Notify({ViewChange::Kind::ListRemove, mName, index, count});
}

void ItemList::Clear() {
  if (mRows.empty()) return;
  mRows.clear();
  mOwner->Notify({ViewChange::Kind::ListReset, mName, 0, 0});
}

void ItemList::Update(int index, const Row& cells) {
  CheckRow(index, "update");
  auto updated = MakeCells("list " + mName, mColumns, cells, &mRows[index]);
  mRows[index] = std::move(updated);
  mOwner->Notify({ViewChange::Kind::ListChange, mName, index, 1});
}

void ItemList::RefreshLocalized() {
  if (!HasLocalized(mColumns) || mRows.empty()) return;
  for (auto& row : mRows) Relocalize(mColumns, row);
  mOwner->Notify({ViewChange::Kind::ListChange, mName, 0, Size()});
}

// ---- Field handles ----

std::string LocalizedField::Text() const { return std::get<std::string>(mState->mSlots[mIndex]->value); }
std::string LocalizedField::Key() const { return mState->mSlots[mIndex]->key; }
const std::string& LocalizedField::Name() const { return mState->mSlots[mIndex]->name; }
void LocalizedField::SetKey(const std::string& languageKey) const {
  auto& slot = *mState->mSlots[mIndex];
  slot.key = languageKey;
  mState->Store(mIndex, ViewState::LookupText(languageKey));
}

// ---- ViewState ----

ViewState::ViewState(std::string component, ViewLayer layer) : mComponent(std::move(component)), mLayer(layer) {
  LiveStates().push_back(this);
}

ViewState::~ViewState() {
  Withdraw();
  mLifetime.End();
  auto& live = LiveStates();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ViewState::CheckShapeOpen(const std::string& what) const {
  if (mShapeFixed) {
    throw std::logic_error(mComponent + ": " + what + " declared after the state was published");
  }
}

std::size_t ViewState::Declare(const std::string& name, FieldKind kind, Value initial) {
  CheckShapeOpen(name);
  if (!IsIdentifier(name) || name == "invoke") {
    throw std::invalid_argument(mComponent + ": \"" + name + "\" cannot name a field");
  }
  for (const auto& s : mSlots) {
    if (s->name == name) throw std::invalid_argument(mComponent + ": \"" + name + "\" declared twice");
  }
  auto slot = std::make_unique<Slot>();
  slot->name = name;
  slot->kind = kind;
  slot->value = std::move(initial);
  mSlots.push_back(std::move(slot));
  return mSlots.size() - 1;
}

Field<std::string> ViewState::DeclareText(const std::string& name, std::string initial) {
  return {this, Declare(name, FieldKind::Text, std::move(initial))};
}
Field<double> ViewState::DeclareNumber(const std::string& name, double initial) {
  return {this, Declare(name, FieldKind::Number, initial)};
}
Field<bool> ViewState::DeclareBool(const std::string& name, bool initial) {
  return {this, Declare(name, FieldKind::Bool, initial)};
}
Field<ImageHandle> ViewState::DeclareImage(const std::string& name, ImageHandle initial) {
  return {this, Declare(name, FieldKind::Image, std::move(initial))};
}
Field<Color> ViewState::DeclareColor(const std::string& name, Color initial) {
  return {this, Declare(name, FieldKind::Color, initial)};
}
Field<Series> ViewState::DeclareSeries(const std::string& name, Series initial) {
  return {this, Declare(name, FieldKind::Series, std::move(initial))};
}
LocalizedField ViewState::DeclareLocalized(const std::string& name, const std::string& languageKey) {
  std::size_t index = Declare(name, FieldKind::Localized, LookupText(languageKey));
  mSlots[index]->key = languageKey;
  return {this, index};
}

ItemList& ViewState::DeclareList(const std::string& name, std::vector<Column> columns) {
  CheckShapeOpen(name);
  CheckColumns(mComponent + ": list " + name, columns);
  // A list takes a name like a field does, so the shell can put both on one map.
  std::size_t index = Declare(name, FieldKind::List, std::string());
  mLists.push_back(std::unique_ptr<ItemList>(new ItemList(this, name, std::move(columns))));
  mSlots[index]->list = mLists.back().get();
  return *mLists.back();
}

void ViewState::MakeEditable(const std::string& field) {
  auto& slot = SlotOf(field);
  if (slot.kind == FieldKind::Localized || slot.kind == FieldKind::Image || slot.kind == FieldKind::Series) {
    throw std::invalid_argument(mComponent + ": " + field + " cannot take input");
  }
  slot.editable = true;
}

void ViewState::AddAction(const std::string& action, std::vector<ArgKind> args,
                          std::function<void(const Args&)> call) {
  CheckShapeOpen("action " + action);
  if (!IsIdentifier(action)) throw std::invalid_argument(mComponent + ": \"" + action + "\" cannot name an action");
  if (FindAction(action)) throw std::invalid_argument(mComponent + ": action " + action + " declared twice");
  mActions.push_back(std::make_shared<const Action>(Action{action, std::move(args), std::move(call)}));
}

void ViewState::DeclareAction(const std::string& action, std::function<void()> handler) {
  AddAction(action, {}, [h = std::move(handler)](const Args&) { h(); });
}

const ViewState::Action* ViewState::FindAction(std::string_view action) const {
  for (const auto& a : mActions) {
    if (a->name == action) return a.get();
  }
  return nullptr;
}

ViewState::Slot& ViewState::SlotOf(std::string_view name) {
  return const_cast<Slot&>(std::as_const(*this).SlotOf(name));
}

const ViewState::Slot& ViewState::SlotOf(std::string_view name) const {
  for (const auto& s : mSlots) {
    if (s->name == name && !s->list) return *s;
  }
  throw std::invalid_argument(mComponent + ": no field " + std::string(name));
}

bool ViewState::HasField(std::string_view name) const {
  return std::any_of(mSlots.begin(), mSlots.end(), [&](const auto& s) { return s->name == name && !s->list; });
}

FieldKind ViewState::KindOf(std::string_view name) const { return SlotOf(name).kind; }
Value ViewState::Get(std::string_view name) const { return SlotOf(name).value; }

void ViewState::Set(std::string_view name, const Value& value) {
  const auto& slot = SlotOf(name);
  if (slot.kind == FieldKind::Localized || !Fits(value, slot.kind)) {
    throw std::invalid_argument(mComponent + ": " + std::string(name) + " takes a " + KindName(slot.kind));
  }
  for (std::size_t i = 0; i < mSlots.size(); ++i) {
    if (mSlots[i].get() == &slot) return Store(i, value);
  }
}

std::vector<std::string> ViewState::FieldNames() const {
  std::vector<std::string> names;
  for (const auto& s : mSlots) {
    if (!s->list) names.push_back(s->name);
  }
  return names;
}

ItemList* ViewState::List(std::string_view name) {
  for (auto& l : mLists) {
    if (l->Name() == name) return l.get();
  }
  return nullptr;
}

const ItemList* ViewState::List(std::string_view name) const {
  return const_cast<ViewState*>(this)->List(name);
}

std::vector<std::string> ViewState::ListNames() const {
  std::vector<std::string> names;
  for (const auto& l : mLists) names.push_back(l->Name());
  return names;
}

std::vector<std::string> ViewState::ActionNames() const {
  std::vector<std::string> names;
  for (const auto& a : mActions) names.push_back(a->name);
  return names;
}

ViewSchema ViewState::Schema() const {
  ViewSchema schema;
  schema.component = mComponent;
  schema.layer = mLayer;
  for (const auto& s : mSlots) {
    if (!s->list) schema.fields.push_back({s->name, s->kind, s->editable});
  }
  for (const auto& l : mLists) schema.lists.emplace_back(l->Name(), l->Columns());
  for (const auto& a : mActions) schema.actions.push_back({a->name, a->args});
  return schema;
}

bool ViewState::AcceptInput(std::string_view name, const Value& value) {
  for (std::size_t i = 0; i < mSlots.size(); ++i) {
    const auto& s = *mSlots[i];
    if (s.name != name || s.list) continue;
    if (!s.editable || !Fits(value, s.kind)) break;
    Store(i, value);
    return true;
  }
  Log::w(mComponent + ": input refused for " + std::string(name));
  return false;
}

std::optional<std::string> ViewState::CheckInvoke(std::string_view action, const Args& args) const {
  const Action* a = FindAction(action);
  if (!a) return mComponent + ": no action " + std::string(action);
  bool fits = args.size() == a->args.size();
  for (std::size_t i = 0; fits && i < args.size(); ++i) fits = Fits(args[i], a->args[i]);
  if (fits) return std::nullopt;
  return mComponent + ": action " + a->name + " takes " + DescribeArgs(a->args) + ", got " + DescribeArgs(args);
}

bool ViewState::Invoke(std::string_view action, const Args& args) {
  if (auto problem = CheckInvoke(action, args)) {
    Log::w(*problem);
    return false;
  }
  for (const auto& a : mActions) {
    if (a->name != action) continue;
    // The handler may withdraw or change this state, even destroy it; keep it for the call.
    auto keep = a;
    keep->call(args);
    return true;
  }
  return false;
}

void ViewState::Store(std::size_t index, const Value& value) {
  auto& slot = *mSlots[index];
  if (slot.value == value) return;
  slot.value = value;
  Notify({ViewChange::Kind::Field, slot.name, 0, 0});
}

void ViewState::Notify(const ViewChange& change) {
  // Observers may subscribe or unsubscribe while being told; work on a snapshot and skip
  // those cancelled meanwhile.
  if (mObservers.empty()) return;
  auto snapshot = mObservers;
  for (const auto& o : snapshot) {
    if (o->active) o->observer(change);
  }
}

rx::Disposable ViewState::Subscribe(Observer observer) {
  auto slot = std::make_shared<ObserverSlot>();
  slot->observer = std::move(observer);
  mObservers.push_back(slot);
  return rx::Disposable([this, alive = mLifetime.Watch(), weak = std::weak_ptr<ObserverSlot>(slot)] {
    auto s = weak.lock();
    if (!s) return;
    s->active = false;
    if (!alive.Alive()) return;
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), s), mObservers.end());
  });
}

void ViewState::Publish() {
  if (mPublished) return;
  mPublished = true;
  mShapeFixed = true;
  ViewDirectory::Add(*this);
}

void ViewState::Withdraw() {
  if (!mPublished) return;
  mPublished = false;
  ViewDirectory::Remove(*this);
}

void ViewState::SetTextLookup(TextLookup lookup) { Lookup() = std::move(lookup); }

std::string ViewState::LookupText(const std::string& key) {
  const auto& lookup = Lookup();
  return lookup ? lookup(key) : key;
}

void ViewState::RefreshLocalized() {
  for (std::size_t i = 0; i < mSlots.size(); ++i) {
    if (mSlots[i]->kind == FieldKind::Localized && !mSlots[i]->list) Store(i, LookupText(mSlots[i]->key));
  }
  for (auto& l : mLists) l->RefreshLocalized();
}

void ViewState::RefreshLocalizedTexts() {
  auto states = LiveStates();
  for (ViewState* s : states) {
    auto& live = LiveStates();
    if (std::find(live.begin(), live.end(), s) != live.end()) s->RefreshLocalized();
  }
}

// ---- ViewDirectory ----

std::vector<ViewState*> ViewDirectory::Published() {
  auto entries = TheDirectory().entries;
  std::stable_sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    if (a.state->Layer() != b.state->Layer()) return a.state->Layer() < b.state->Layer();
    return a.order < b.order;
  });
  std::vector<ViewState*> states;
  states.reserve(entries.size());
  for (const auto& e : entries) states.push_back(e.state);
  return states;
}

rx::Disposable ViewDirectory::Subscribe(Observer observer) {
  auto slot = std::make_shared<DirectoryObserver>();
  slot->observer = std::move(observer);
  TheDirectory().observers.push_back(slot);
  return rx::Disposable([weak = std::weak_ptr<DirectoryObserver>(slot)] {
    auto s = weak.lock();
    if (!s) return;
    s->active = false;
    auto& obs = TheDirectory().observers;
    obs.erase(std::remove(obs.begin(), obs.end(), s), obs.end());
  });
}

namespace {
void TellDirectoryObservers(ViewState& state, bool published) {
  auto snapshot = TheDirectory().observers;
  for (const auto& o : snapshot) {
    if (o->active) o->observer(state, published);
  }
}
}  // namespace

void ViewDirectory::Add(ViewState& state) {
  auto& d = TheDirectory();
  d.entries.push_back({&state, d.nextOrder++});
  TellDirectoryObservers(state, true);
}

void ViewDirectory::Remove(ViewState& state) {
  auto& d = TheDirectory();
  d.entries.erase(std::remove_if(d.entries.begin(), d.entries.end(),
                                 [&](const DirectoryEntry& e) { return e.state == &state; }),
                  d.entries.end());
  TellDirectoryObservers(state, false);
}

}  // namespace torv::ui

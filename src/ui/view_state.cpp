#include "ui/view_state.h"

#include <algorithm>
#include <atomic>
#include <cctype>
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

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "text";
    case FieldKind::Number: return "number";
    case FieldKind::Bool: return "bool";
    case FieldKind::Image: return "image";
    case FieldKind::Color: return "colour";
    case FieldKind::Localized: return "localized text";
  }
  return "?";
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

// ---- helpers ----

Value EmptyValue(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Localized: return std::string();
    case FieldKind::Number: return 0.0;
    case FieldKind::Bool: return false;
    case FieldKind::Image: return ImageHandle();
    case FieldKind::Color: return Color::Clear();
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
  }
  return false;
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

// ---- ItemList ----

ItemList::ItemList(ViewState* owner, std::string name, std::vector<Column> columns)
    : mOwner(owner), mName(std::move(name)), mColumns(std::move(columns)) {}

int ItemList::ColumnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < mColumns.size(); ++i) {
    if (mColumns[i].name == column) return static_cast<int>(i);
  }
  return -1;
}

void ItemList::CheckRow(int index, const char* what) const {
  if (index < 0 || index >= Size()) {
    throw std::invalid_argument("list " + mName + ": " + what + " row " + std::to_string(index) +
                                " out of " + std::to_string(Size()));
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

std::vector<ItemList::Cell> ItemList::MakeCells(const Row& row, const std::vector<Cell>* base) const {
  std::vector<Cell> cells;
  if (base) {
    cells = *base;
  } else {
    cells.reserve(mColumns.size());
    for (const auto& col : mColumns) cells.push_back({EmptyValue(col.kind), {}});
  }
  for (const auto& [name, given] : row.Cells()) {
    int c = ColumnIndex(name);
    if (c < 0) throw std::invalid_argument("list " + mName + ": no column " + name);
    FieldKind kind = mColumns[c].kind;
    if (kind == FieldKind::Localized) {
      const auto* text = std::get_if<LocalizedText>(&given);
      if (!text) throw std::invalid_argument("list " + mName + ": column " + name + " takes a language key");
      cells[c] = {ViewState::LookupText(text->key), text->key};
    } else {
      const auto* value = std::get_if<Value>(&given);
      if (!value || !Fits(*value, kind)) {
        throw std::invalid_argument("list " + mName + ": column " + name + " takes a " + KindName(kind));
      }
      cells[c] = {*value, {}};
    }
  }
  return cells;
}

void ItemList::Reset(const std::vector<Row>& rows) {
  std::vector<std::vector<Cell>> built;
  built.reserve(rows.size());
  for (const auto& r : rows) built.push_back(MakeCells(r, nullptr));
  mRows = std::move(built);
  mOwner->Notify({ViewChange::Kind::ListReset, mName, 0, 0});
}

void ItemList::Insert(int index, const Row& row) {
  if (index < 0 || index > Size()) {
    throw std::invalid_argument("list " + mName + ": insert at " + std::to_string(index) + " out of " +
                                std::to_string(Size()));
  }
  auto cells = MakeCells(row, nullptr);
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
  auto updated = MakeCells(cells, &mRows[index]);
  mRows[index] = std::move(updated);
  mOwner->Notify({ViewChange::Kind::ListChange, mName, index, 1});
}

void ItemList::RefreshLocalized() {
  bool any = false;
  for (std::size_t c = 0; c < mColumns.size(); ++c) {
    if (mColumns[c].kind != FieldKind::Localized) continue;
    any = true;
    for (auto& row : mRows) row[c].value = ViewState::LookupText(row[c].key);
  }
  if (any && !mRows.empty()) mOwner->Notify({ViewChange::Kind::ListChange, mName, 0, Size()});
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
  *mAlive = false;
  auto& live = LiveStates();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::size_t ViewState::Declare(const std::string& name, FieldKind kind, Value initial) {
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
LocalizedField ViewState::DeclareLocalized(const std::string& name, const std::string& languageKey) {
  std::size_t index = Declare(name, FieldKind::Localized, LookupText(languageKey));
  mSlots[index]->key = languageKey;
  return {this, index};
}

ItemList& ViewState::DeclareList(const std::string& name, std::vector<Column> columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!IsIdentifier(columns[i].name)) {
      throw std::invalid_argument(mComponent + ": list " + name + ": \"" + columns[i].name + "\" cannot name a column");
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (columns[j].name == columns[i].name) {
        throw std::invalid_argument(mComponent + ": list " + name + ": column " + columns[i].name + " twice");
      }
    }
  }
  // A list takes a name like a field does, so the shell can put both on one map.
  std::size_t index = Declare(name, FieldKind::Text, std::string());
  mLists.push_back(std::unique_ptr<ItemList>(new ItemList(this, name, std::move(columns))));
  mSlots[index]->list = mLists.back().get();
  return *mLists.back();
}

void ViewState::MakeEditable(const std::string& field) {
  auto& slot = SlotOf(field);
  if (slot.list || slot.kind == FieldKind::Localized || slot.kind == FieldKind::Image) {
    throw std::invalid_argument(mComponent + ": " + field + " cannot take input");
  }
  slot.editable = true;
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

void ViewState::OnAction(const std::string& action, Handler handler) {
  for (auto& [name, h] : mActions) {
    if (name == action) throw std::invalid_argument(mComponent + ": action " + action + " declared twice");
  }
  mActions.emplace_back(action, std::move(handler));
}

void ViewState::OnAction(const std::string& action, std::function<void()> handler) {
  OnAction(action, Handler([h = std::move(handler)](const Args&) { h(); }));
}

bool ViewState::Invoke(std::string_view action, const Args& args) {
  for (const auto& [name, handler] : mActions) {
    if (name != action) continue;
    // The handler may withdraw or change this state; keep it alive for the call.
    auto keep = handler;
    keep(args);
    return true;
  }
  Log::w(mComponent + ": no action " + std::string(action));
  return false;
}

std::vector<std::string> ViewState::ActionNames() const {
  std::vector<std::string> names;
  for (const auto& a : mActions) names.push_back(a.first);
  return names;
}

ViewSubscription ViewState::Subscribe(Observer observer) {
  auto slot = std::make_shared<ObserverSlot>();
  slot->observer = std::move(observer);
  mObservers.push_back(slot);
  std::weak_ptr<bool> alive = mAlive;
  return ViewSubscription([this, alive, weak = std::weak_ptr<ObserverSlot>(slot)] {
    auto s = weak.lock();
    if (!s) return;
    s->active = false;
    if (alive.expired() || !*alive.lock()) return;
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), s), mObservers.end());
  });
}

void ViewState::Publish() {
  if (mPublished) return;
  mPublished = true;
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

ViewSubscription ViewDirectory::Subscribe(Observer observer) {
  auto slot = std::make_shared<DirectoryObserver>();
  slot->observer = std::move(observer);
  TheDirectory().observers.push_back(slot);
  return ViewSubscription([weak = std::weak_ptr<DirectoryObserver>(slot)] {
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

#include "ui/view_state.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/log.h"
#include "runtime/run_state.h"

namespace torv::ui {

namespace {

struct InstalledLookup {
  ViewState::TextLookup lookup;
};
ViewState::TextLookup& Lookup() { return runtime::PerRun<InstalledLookup>().lookup; }

// Every live state, so a language change reaches them all.
std::vector<ViewState*>& LiveStates() {
  static auto* states = new std::vector<ViewState*>;
  return *states;
}

}  // namespace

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
  if (!detail::IsIdentifier(name) || name == "invoke") {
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
  detail::CheckColumns(mComponent + ": list " + name, columns);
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
  if (!detail::IsIdentifier(action)) throw std::invalid_argument(mComponent + ": \"" + action + "\" cannot name an action");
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

}  // namespace torv::ui

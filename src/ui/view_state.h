#pragma once
// What a screen shows, as named values the shell can draw without knowing the screen.
//
// A screen (or a dialog, toast, header ...) owns one ViewState and declares each of its
// fields, item lists and actions once, where the screen is defined:
//
//   ViewState mView{"EntranceScene", ViewLayer::Scene};
//   Field<bool> mLoginEnabled = mView.DeclareBool("loginEnabled", true);
//   LocalizedField mTitle = mView.DeclareLocalized("title", "Login");
//   Field<Series> mTrend = mView.DeclareSeries("trend");
//   ItemList& mRows = mView.DeclareList("players", {{"name", FieldKind::Text},
//                                                   {"rating", FieldKind::Number}});
//   ItemList& mDays = mView.DeclareList("days", {{"date", FieldKind::Text},
//                                                {"messages", {{"text", FieldKind::Text}}}});
//   mView.DeclareAction("login", [this] { ... });
//   mView.DeclareAction<int>("select", [this](int row) { ... });
//   mView.Publish();
//
// The shell mirrors every published ViewState into a property map (one property per field,
// the list models under their list names) and draws the QML component named by
// Component(); taps come back as Invoke("login", args). Nothing here knows Qt.
//
// What QML may bind to is the state's Schema(): its fields with their kinds, its lists with
// their columns (a column may itself hold a list, with columns of its own) and its actions
// with the kinds of their arguments. The shape is fixed once the state is first published,
// since the shell mirrors it then: declaring afterwards throws std::logic_error.
//
// Field names are what QML binds to, so they are plain identifiers (letters, digits, '_',
// starting with a letter) and not "invoke". Nor may they be a name the shell's property map
// answers to itself ("keys", "value", "count", "objectName" ...); the shell refuses those
// with a QML warning, which the UI test turns into a failure.
//
// Localized fields hold a language key; their visible text is the lookup of that key
// (SetTextLookup, installed by whoever owns the language data) and follows a language change
// through RefreshLocalizedTexts(). The key is always the second argument of
// DeclareLocalized/SetKey/LocalizedText, so a source scan can find the keys in use.
//
// Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/color.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "ui/image_handle.h"
#include "ui/item_list.h"
#include "ui/view_directory.h"
#include "ui/view_row.h"
#include "ui/view_schema.h"
#include "ui/view_value.h"

namespace torv::ui {

class ViewState;

// One change a state announces. `name` is the field's or list's name and stays valid for as
// long as the state lives.
struct ViewChange {
  enum class Kind { Field, ListReset, ListInsert, ListRemove, ListChange };
  Kind kind = Kind::Field;
  std::string_view name;
  int index = 0;  // list changes: first row concerned
  int count = 0;  // list changes: number of rows concerned (0 for a reset)
};

// A typed handle to one declared field. Cheap to copy; valid while its state lives.
template <class T>
class Field {
 public:
  Field() = default;
  T Get() const;
  // Announces a change only when the value differs, so tweens may set it every frame.
  void Set(const T& value) const;
  const std::string& Name() const;
  explicit operator bool() const { return mState != nullptr; }

 private:
  friend class ViewState;
  Field(ViewState* state, std::size_t index) : mState(state), mIndex(index) {}
  ViewState* mState = nullptr;
  std::size_t mIndex = 0;
};

// A handle to a Localized field: set by key, read as text.
class LocalizedField {
 public:
  LocalizedField() = default;
  std::string Text() const;
  std::string Key() const;
  void SetKey(const std::string& languageKey) const;
  const std::string& Name() const;
  explicit operator bool() const { return mState != nullptr; }

 private:
  friend class ViewState;
  LocalizedField(ViewState* state, std::size_t index) : mState(state), mIndex(index) {}
  ViewState* mState = nullptr;
  std::size_t mIndex = 0;
};

namespace detail {
template <class T>
inline constexpr bool kIsArgType = std::is_same_v<T, std::string> || std::is_same_v<T, double> ||
                                   std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, Color>;
template <class T>
constexpr ArgKind ArgKindOf() {
  if constexpr (std::is_same_v<T, std::string>) return ArgKind::Text;
  if constexpr (std::is_same_v<T, double>) return ArgKind::Number;
  if constexpr (std::is_same_v<T, int>) return ArgKind::Int;
  if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
  return ArgKind::Color;
}
// Only called once the arguments were checked against their kinds.
template <class T>
T ArgAs(const Value& value) {
  if constexpr (std::is_same_v<T, int>) {
    return static_cast<int>(std::get<double>(value));
  } else {
    return std::get<T>(value);
  }
}
template <class... A, std::size_t... I>
void CallWithArgs(const std::function<void(A...)>& handler, const Args& args, std::index_sequence<I...>) {
  handler(ArgAs<A>(args[I])...);
}
}  // namespace detail

class ViewState {
 public:
  using Observer = std::function<void(const ViewChange&)>;
  using TextLookup = std::function<std::string(const std::string& key)>;

  // `component` names the QML component that draws this state (e.g. "EntranceScene").
  explicit ViewState(std::string component, ViewLayer layer = ViewLayer::Scene);
  ~ViewState();
  ViewState(const ViewState&) = delete;
  ViewState& operator=(const ViewState&) = delete;

  const std::string& Component() const { return mComponent; }
  ViewLayer Layer() const { return mLayer; }

  // Declarations. A name may be declared once per state (fields and lists share the names);
  // a second declaration or a bad name throws std::invalid_argument.
  Field<std::string> DeclareText(const std::string& name, std::string initial = "");
  Field<double> DeclareNumber(const std::string& name, double initial = 0.0);
  Field<bool> DeclareBool(const std::string& name, bool initial = false);
  Field<ImageHandle> DeclareImage(const std::string& name, ImageHandle initial = {});
  Field<Color> DeclareColor(const std::string& name, Color initial = Color::Clear());
  Field<Series> DeclareSeries(const std::string& name, Series initial = {});
  LocalizedField DeclareLocalized(const std::string& name, const std::string& languageKey);
  ItemList& DeclareList(const std::string& name, std::vector<Column> columns);

  // Fields the shell may write (text input, toggles); others refuse shell input.
  void MakeEditable(const std::string& field);

  // Taps. One handler per action name (plain identifiers, like fields). The argument kinds
  // are the template's: DeclareAction<int, std::string>("rename", ...) takes a whole number
  // and a text; the plain form takes none. Handlers may publish, withdraw or change this state.
  void DeclareAction(const std::string& action, std::function<void()> handler);
  template <class... A>
  void DeclareAction(const std::string& action, std::type_identity_t<std::function<void(A...)>> handler) {
    static_assert((detail::kIsArgType<A> && ...), "an action takes text, double, int, bool or Color arguments");
    AddAction(action, {detail::ArgKindOf<A>()...}, [h = std::move(handler)](const Args& args) {
      detail::CallWithArgs<A...>(h, args, std::index_sequence_for<A...>{});
    });
  }

  // Generic access, as the shell uses it. Unknown names or a value of the wrong kind throw
  // std::invalid_argument (a programming error); Get of a Localized field is its text.
  bool HasField(std::string_view name) const;
  FieldKind KindOf(std::string_view name) const;
  Value Get(std::string_view name) const;
  void Set(std::string_view name, const Value& value);
  std::vector<std::string> FieldNames() const;  // in declaration order
  ItemList* List(std::string_view name);
  const ItemList* List(std::string_view name) const;
  std::vector<std::string> ListNames() const;
  std::vector<std::string> ActionNames() const;
  ViewSchema Schema() const;

  // A value typed or toggled in the shell. Refused (false, warning logged) for unknown or
  // non-editable fields and for a value of the wrong kind; numbers arrive for bool fields
  // from some widgets and are not accepted either.
  bool AcceptInput(std::string_view name, const Value& value);

  // What is wrong with calling `action` with `args` (no such action, too many or too few
  // arguments, one of the wrong kind), or nothing when the call fits its declaration.
  std::optional<std::string> CheckInvoke(std::string_view action, const Args& args = {}) const;
  // Calls the action's handler when the call fits; otherwise logs why and returns false.
  bool Invoke(std::string_view action, const Args& args = {});

  // Every change of a field or list, in the order they happen, until the returned handle is
  // disposed; tie it to its owner with AddTo. Disposing after the state is gone is safe.
  [[nodiscard]] rx::Disposable Subscribe(Observer observer);

  // Makes the state visible to the shell (it draws published states only), and takes it
  // back. The destructor withdraws.
  void Publish();
  void Withdraw();
  bool IsPublished() const { return mPublished; }

  // The language lookup for Localized fields (identity until installed), and the re-reading
  // of every live state's Localized texts after the language changed.
  static void SetTextLookup(TextLookup lookup);
  static std::string LookupText(const std::string& key);
  static void RefreshLocalizedTexts();

 private:
  template <class T>
  friend class Field;
  friend class LocalizedField;
  friend class ItemList;

  struct Slot {
    std::string name;
    FieldKind kind;
    Value value;
    std::string key;  // Localized fields
    bool editable = false;
    ItemList* list = nullptr;  // when the name is a list
  };
  struct ObserverSlot {
    Observer observer;
    bool active = true;
  };
  struct Action {
    std::string name;
    std::vector<ArgKind> args;
    std::function<void(const Args&)> call;
  };

  void CheckShapeOpen(const std::string& what) const;
  std::size_t Declare(const std::string& name, FieldKind kind, Value initial);
  void AddAction(const std::string& action, std::vector<ArgKind> args, std::function<void(const Args&)> call);
  const Action* FindAction(std::string_view action) const;
  Slot& SlotOf(std::string_view name);
  const Slot& SlotOf(std::string_view name) const;
  void Store(std::size_t index, const Value& value);
  void Notify(const ViewChange& change);
  void RefreshLocalized();

  std::string mComponent;
  ViewLayer mLayer;
  std::vector<std::unique_ptr<Slot>> mSlots;
  std::vector<std::unique_ptr<ItemList>> mLists;
  std::vector<std::shared_ptr<const Action>> mActions;
  std::vector<std::shared_ptr<ObserverSlot>> mObservers;
  rx::Lifetime mLifetime;
  bool mPublished = false;
  bool mShapeFixed = false;  // first published: the shell has mirrored the declarations
};

template <class T>
T Field<T>::Get() const {
  return std::get<T>(mState->mSlots[mIndex]->value);
}
template <class T>
void Field<T>::Set(const T& value) const {
  mState->Store(mIndex, Value(value));
}
template <class T>
const std::string& Field<T>::Name() const {
  return mState->mSlots[mIndex]->name;
}

}  // namespace torv::ui

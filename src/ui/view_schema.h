#pragma once
// What a state lets QML bind to and call: the layer it is drawn on, its fields, lists and
// actions with the kinds of their arguments.

#include <string>
#include <string_view>
#include <vector>

#include "ui/view_value.h"

namespace torv::ui {

// Where on screen a published state is drawn; later layers are drawn above earlier ones.
enum class ViewLayer { Scene, Header, Overlay, Popup, Toast, Dialog, Loading };

// What an action's argument may be. Int takes a whole number in int's range (QML hands every
// number over as a double).
enum class ArgKind { Text, Number, Int, Bool, Color };

// What a state lets QML bind to and call.
struct FieldSchema {
  std::string name;
  FieldKind kind;
  bool editable = false;
  friend bool operator==(const FieldSchema&, const FieldSchema&) = default;
};
struct ActionSchema {
  std::string name;
  std::vector<ArgKind> args;
  friend bool operator==(const ActionSchema&, const ActionSchema&) = default;
};
struct ViewSchema {
  std::string component;
  ViewLayer layer = ViewLayer::Scene;
  std::vector<FieldSchema> fields;  // in declaration order
  std::vector<Column> lists;        // each list as a List column: its name and its columns
  std::vector<ActionSchema> actions;

  const FieldSchema* FindField(std::string_view name) const;
  const Column* FindList(std::string_view name) const;
  const ActionSchema* FindAction(std::string_view name) const;
  friend bool operator==(const ViewSchema&, const ViewSchema&) = default;
};

const char* KindName(ArgKind kind);
// "(int, text)", "()"
std::string DescribeArgs(const std::vector<ArgKind>& kinds);
std::string DescribeArgs(const Args& args);
// Whether a value may be passed for an argument of this kind.
bool Fits(const Value& value, ArgKind kind);

namespace detail {
// Plain identifiers (letters, digits, '_', starting with a letter) name fields, lists,
// columns and actions.
bool IsIdentifier(std::string_view name);
}  // namespace detail

}  // namespace torv::ui

#pragma once
// Reads a screen's QML file the way the bridge will meet it and names every use that its view
// state does not declare: a `view.<name>` that is no field or list, an `invoke("<name>")` of
// no action (or with a different number of arguments, when they are written out as an array),
// an action named by a computed value, and a delegate role (`required property T name` or
// `model.name` in the delegate of a view over a list, or over a list a cell holds) that is no
// column of that list, or whose type cannot take the column's values.
//
// It reads QML as text: comments and string contents are set aside, objects are found by
// their `Type {` opening, and a delegate is a view's `delegate:` object or its first child
// object. That covers how the app's screens are written; what it cannot resolve (a model or
// delegate held in a variable) it leaves alone.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/view_state.h"

namespace torv::shell::testing {

// Whether the file is drawn for a view state (its root has `required property var view`);
// building blocks are not.
bool BindsAView(const std::string& qml);

// Each problem as "<file>:<line>: <what is wrong>"; empty when every use is declared.
std::vector<std::string> CheckQmlBindings(const std::string& fileName, const std::string& qml,
                                          const ui::ViewSchema& schema);

// The types of the controls a person taps: ButtonBase and every type made from it, given the
// app's files by component name (a file whose root object is one, or an inline
// `component Name: Type`).
std::set<std::string> ButtonTypes(const std::map<std::string, std::string>& filesByComponent);

// Each tappable item a screen reader could not use, as "<file>:<line>: <what is wrong>": a
// MouseArea or TapHandler that acts on a tap (an onClicked, onTapped ... handler) while neither
// it nor the item it sits in declares Accessible.role and Accessible.name, and a button (one
// of `buttonTypes`) that names itself by nothing (text, accessibleName or Accessible.name).
// A handler that only swallows taps is no control; `Accessible.ignored: true` marks a tap
// target that repeats a control the reader reaches elsewhere.
std::vector<std::string> CheckTapTargets(const std::string& fileName, const std::string& qml,
                                         const std::set<std::string>& buttonTypes);

}  // namespace torv::shell::testing

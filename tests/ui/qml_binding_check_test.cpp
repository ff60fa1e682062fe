// The reading of QML against a state's schema, on small files: each kind of slip the screens
// could make is named with its line, and what the screens are allowed to write passes.

#include "qml_binding_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace torv::shell::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ui::FieldKind;

// The expected messages further down quote this schema word for word. They list the fields as
// "title, sending, activity, days", the actions as "send, open" and the message columns as "text,
// mine, avatar", all in the order declared here. Renaming, adding or reordering a declaration
// therefore means changing those strings too.
ui::ViewSchema ChatSchema() {
  // The component name is part of the expected text, as in "no field or list of ChatScene".
  ui::ViewState state("ChatScene");
  state.DeclareText("title");
  state.DeclareBool("sending");
  // A series has no named columns: its delegates take the whole point as modelData, so asking for
  // y by name is one of the slips tested below.
  state.DeclareSeries("activity");
  // The messages column is itself a list, which lets a delegate of days hold a second view over
  // its own cell. Problems in that inner delegate are reported under the path view.days.messages.
  state.DeclareList("days", {{"date", FieldKind::Text},
                             {"messages", {{"text", FieldKind::Text}, {"mine", FieldKind::Bool},
                                           {"avatar", FieldKind::Image}}}});
  state.DeclareAction("send", [] {});
  // The template arguments are what the checker prints and counts against: open takes (int, int),
  // so a written-out [1] is one argument short, while send above takes ().
  state.DeclareAction<int, int>("open", [](int, int) {});
  return state.Schema();
}

// A screen that uses every kind of binding the way the app's screens write them.
constexpr const char* kGoodScreen = R"(import QtQuick
// view.nothing in a comment is not a use, nor is "view.nothing" in a string
Item {
    id: root
    required property var view
    property string label: "view.titel"
    Text { text: root.view.title; visible: !view.sending }
    Behavior on opacity { NumberAnimation { duration: 80 } }
    Repeater {
        model: root.view.activity
        Rectangle { required property point modelData; x: modelData.x }
    }
    ListView {
        model: root.view.days
        header: Item { required property string unrelated }
        delegate: Column {
            id: day
            required property string date
            required property var messages
            Repeater {
                model: day.messages
                Row {
                    required property int index
                    required property string text
                    required property bool mine
                    property url picture: model.avatar
                    MouseArea { onClicked: { if (mine) root.view.invoke("open", [day.index, index]) } }
                }
            }
        }
    }
    MouseArea { onClicked: root.view.invoke("send") }
    /* view.gone */
}
)";

// The good screen holds the near misses that must stay silent: a misspelled view.titel inside a
// string, uses inside comments, a required property in the list's header rather than its delegate,
// index although it is no column, and a url read from the image column through model.avatar.
TEST(QmlBindingCheckTest, AScreenThatUsesOnlyWhatItsStateDeclaresPasses) {
  ui::ViewSchema schema = ChatSchema();
  EXPECT_TRUE(BindsAView(kGoodScreen));
  EXPECT_THAT(CheckQmlBindings("ChatScene.qml", kGoodScreen, schema), IsEmpty());
}

// Each snippet holds a single slip, and its line is one more than the count of \n before it. In
// the txet case eight line breaks come before the inner Text, hence X.qml:9.
TEST(QmlBindingCheckTest, EachSlipIsNamedWithItsLine) {
  ui::ViewSchema schema = ChatSchema();
  struct Case {
    const char* qml;
    const char* problem;
  };
  // Some rows fix a finer rule. parent.a counts as computed even though that property holds
  // "send". [[1, 2]] is one argument, because the inner comma belongs to the nested array. A model
  // bound to the text column date is reported at the model line, and the delegate under it adds no
  // second problem.
  const Case cases[] = {
      {"Item {\n required property var view\n Text { text: view.titel }\n}",
       "X.qml:3: view.titel is no field or list of ChatScene (it has: title, sending, activity, days)"},
      {"Item {\n required property var view\n MouseArea { onClicked: view.invoke(\"sned\") }\n}",
       "X.qml:3: invoke(\"sned\") calls no action of ChatScene (it has: send, open)"},
      {"Item {\n required property var view\n property string a: \"send\"\n"
       " MouseArea { onClicked: view.invoke(parent.a) }\n}",
       "X.qml:4: invoke() names its action by a computed value"},
      {"Item {\n required property var view\n MouseArea { onClicked: view.invoke(\"open\", [1]) }\n}",
       "X.qml:3: invoke(\"open\") passes 1 argument(s); open takes (int, int)"},
      {"Item {\n required property var view\n MouseArea { onClicked: view.invoke(\"send\", [[1, 2]]) }\n}",
       "X.qml:3: invoke(\"send\") passes 1 argument(s); send takes ()"},
      {"Item {\n required property var view\n Repeater {\n  model: view.days\n"
       "  Text { required property string dat }\n }\n}",
       "X.qml:5: the delegate of view.days asks for role dat, which is no column (it has: date, messages)"},
      {"Item {\n required property var view\n ListView {\n  model: view.days\n"
       "  delegate: Text { text: model.dtae }\n }\n}",
       "X.qml:5: the delegate of view.days asks for role dtae"},
      {"Item {\n required property var view\n Repeater {\n  model: view.days\n"
       "  Text { required property bool date }\n }\n}",
       "X.qml:5: the delegate of view.days takes role date as bool, but the column is text"},
      {"Item {\n required property var view\n Repeater {\n  model: view.days\n  Column {\n"
       "   required property var messages\n   Repeater {\n    model: messages\n"
       "    Text { required property string txet }\n   }\n  }\n }\n}",
       "X.qml:9: the delegate of view.days.messages asks for role txet, which is no column (it has: text, mine, avatar)"},
      {"Item {\n required property var view\n Repeater {\n  model: view.days\n  Column {\n"
       "   required property string date\n   Repeater {\n    model: parent.date\n"
       "    Text { required property string text }\n   }\n  }\n }\n}",
       "X.qml:8: model: parent.date is the text column date of view.days, not a list"},
      {"Item {\n required property var view\n Repeater {\n  model: view.activity\n"
       "  Text { required property real y }\n }\n}",
       "X.qml:5: the delegate of view.activity asks for y; a series gives each delegate its point as modelData"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qml);
    auto problems = CheckQmlBindings("X.qml", c.qml, schema);
    // Exactly one problem, so a slip that also sets off a follow-on report fails here. It has to
    // be an ASSERT because the next line reads problems[0]; a failure ends the whole test, and the
    // rows after it do not run.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    // A substring match lets a row leave off the end of a message, as the dtae row does with the
    // list of columns.
    EXPECT_THAT(problems[0], HasSubstr(c.problem));
  }
}

// The declaration must be live code and the name must match whole: one inside a comment does not
// count, nor does viewport, which merely begins with view. Extra spaces between the words make no
// difference.
TEST(QmlBindingCheckTest, OnlyFilesDrawnForAStateBindAView) {
  EXPECT_FALSE(BindsAView("Item {\n property string text\n // required property var view\n}"));
  EXPECT_FALSE(BindsAView("Item { required property var viewport }"));
  EXPECT_TRUE(BindsAView("Item {\n    required   property var view\n}"));
}

// The app's own control types, as the screens test hands them over.
const std::map<std::string, std::string> kControlFiles{
    {"ButtonBase", "import QtQuick\nItem {\n Accessible.role: Accessible.Button\n Accessible.name: text\n"
                   " property string text\n MouseArea { anchors.fill: parent; onClicked: parent.clicked() }\n}"},
    {"PrimaryButton", "import QtQuick\n// a pill\nButtonBase { implicitHeight: 54 }"},
    {"Header", "Item {\n required property var view\n component IconButton: PrimaryButton { property string icon }\n}"},
    {"Plain", "Item { MouseArea { anchors.fill: parent } }"},
};

TEST(QmlTapTargetCheckTest, ButtonTypesAreTheBaseAndWhatIsMadeOfIt) {
  // IconButton is two steps from the base, through PrimaryButton, and is declared inline in
  // Header, whose own root is a plain Item and so stays out of the set. The map's key order puts
  // Header before PrimaryButton, so one pass in that order would meet IconButton before knowing
  // that its base is a button.
  EXPECT_EQ(ButtonTypes(kControlFiles), (std::set<std::string>{"ButtonBase", "PrimaryButton", "IconButton"}));
}

TEST(QmlTapTargetCheckTest, ATapTargetAScreenReaderCannotUseIsNamedWithItsLine) {
  // The set comes from ButtonTypes rather than being written out, so the IconButton rows below
  // also depend on the inline component being found.
  const std::set<std::string> buttons = ButtonTypes(kControlFiles);
  struct Case {
    const char* qml;
    const char* problem;  // nullptr: passes
  };
  const Case cases[] = {
      {"Item {\n MouseArea {\n  onClicked: go()\n }\n}",
       "X.qml:2: MouseArea acts on a tap, but neither it nor its item declares Accessible.role and Accessible.name"},
      {"Item {\n Item {\n  Accessible.role: Accessible.Button\n  TapHandler { onTapped: go() }\n }\n}",
       "X.qml:4: TapHandler acts on a tap"},  // a role without a name
      {"Item {\n Column {\n  PrimaryButton { onClicked: go() }\n }\n}",
       "X.qml:3: PrimaryButton is a button without a name"},
      {"Item {\n IconButton { icon: \"qr\"; onClicked: go() }\n}", "X.qml:2: IconButton is a button without a name"},
      // A name in a nested object is not the button's.
      {"Item {\n PrimaryButton {\n  onClicked: go()\n  Text { text: \"Go\" }\n }\n}",
       "X.qml:2: PrimaryButton is a button without a name"},
      // What passes: a named control, a handler on a named item or named itself, one that only
      // keeps taps off, a deliberate repeat, and the definitions of control types.
      {"Item {\n PrimaryButton { text: view.go; onClicked: go() }\n IconButton { accessibleName: view.qr }\n}", nullptr},
      {"Item {\n Accessible.role: Accessible.Button\n Accessible.name: label\n MouseArea { onClicked: go() }\n}", nullptr},
      {"Item {\n MouseArea { Accessible.role: Accessible.Button; Accessible.name: label; onClicked: go() }\n}", nullptr},
      {"Item {\n MouseArea { anchors.fill: parent }\n}", nullptr},
      {"Item {\n MouseArea { Accessible.ignored: true; onClicked: field.forceActiveFocus() }\n}", nullptr},
      {"ButtonBase {\n id: root\n component Tab: ButtonBase { property int menu }\n}", nullptr},
      {"Item {\n // MouseArea { onClicked: go() }\n property string s: \"MouseArea { onClicked: go() }\"\n}", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qml);
    auto problems = CheckTapTargets("X.qml", c.qml, buttons);
    // The null case has to leave the loop body here: the checks below demand exactly one problem
    // and would build a string matcher from a null pointer.
    if (!c.problem) {
      EXPECT_THAT(problems, IsEmpty());
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_THAT(problems[0], HasSubstr(c.problem));
  }
}

}  // namespace
}  // namespace torv::shell::testing

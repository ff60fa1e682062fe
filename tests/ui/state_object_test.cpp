// The mirror of a view state as QML code meets it: calls that do not fit the state's actions
// are Qt warnings, a series is an array of points, and a list a cell holds is a list model a
// delegate can bind, which lets go of its pictures when its row goes.

#include "bridge/state_object.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/image_provider.h"
#include "qt_messages.h"

namespace torv::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Shared set-up for the tests below: QML built from a string, with a StateObject handed in as its
// view, is driven from both sides and then read back through properties or functions. Collected
// warnings fail nothing by themselves, so a test has to call Take() and check what it returns.
class StateObjectTest : public ::testing::Test {
 protected:
  // An item of the given QML with the mirror as its view.
  std::unique_ptr<QObject> Create(const char* qml, StateObject& mirror) {
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\n") + qml, QUrl());
    // The view goes in as an initial property because the QML declares it required, and creation
    // fails when a required property is left unset. The mirror is only borrowed, so a test
    // declares it before the returned object, which is then destroyed first.
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue<QObject*>(&mirror)}}));
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
  }
  // An untyped QML function returns its value as a QVariant, so the return argument must be one
  // too; callers convert it with toString() or toInt().
  static QVariant Call(QObject* object, const char* function) {
    QVariant result;
    EXPECT_TRUE(QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result)));
    return result;
  }

  // Declared before the engine, so the handler is installed before the engine is built and removed
  // only after it is destroyed.
  testing::QtMessages messages;
  QQmlEngine engine;
};

// Of the six calls, only select with 3 and the bare close reach a handler. A fraction is not
// rounded, the text "3" is not converted to a number, and a surplus argument is refused, not
// dropped.
TEST_F(StateObjectTest, ACallTheStateDoesNotDeclareIsAQtWarningAndReachesNoHandler) {
  ui::ViewState state("ListScene");
  std::vector<int> selected;
  int closed = 0;
  state.DeclareAction<int>("select", [&](int row) { selected.push_back(row); });
  state.DeclareAction("close", [&] { ++closed; });
  StateObject mirror(state, nullptr);

  auto object = Create(R"(Item {
      required property var view
      Component.onCompleted: {
          view.invoke("select", [3])
          view.invoke("select", [1.5])
          view.invoke("select", ["3"])
          view.invoke("selcet", [3])
          view.invoke("close")
          view.invoke("close", [true])
      }
  })", mirror);
  EXPECT_THAT(selected, ElementsAre(3));
  EXPECT_EQ(closed, 1);
  QStringList warnings = messages.Take();
  // An ASSERT, since the lines below index the list. Warnings are kept in call order, and each
  // ends in its file and line, hence the substring matches.
  ASSERT_EQ(warnings.size(), 4) << warnings.join('\n').toStdString();
  EXPECT_THAT(warnings[0].toStdString(), HasSubstr("ListScene: action select takes (int), got (number 1.5)"));
  EXPECT_THAT(warnings[1].toStdString(), HasSubstr("ListScene: action select takes (int), got (text)"));
  EXPECT_THAT(warnings[2].toStdString(), HasSubstr("ListScene: no action selcet"));
  EXPECT_THAT(warnings[3].toStdString(), HasSubstr("ListScene: action close takes (), got (bool)"));

  // A tap on a screen that is already going away is not a mistake.
  mirror.Detach();
  // The same misspelt name that warned above now only returns false.
  EXPECT_FALSE(mirror.invoke(QStringLiteral("selcet")));
  EXPECT_THAT(messages.Take(), IsEmpty());
}

TEST_F(StateObjectTest, ASeriesIsAnArrayOfPointsThatFollowsTheCore) {
  ui::ViewState state("StatsScene");
  auto trend = state.DeclareSeries("trend", {{1, 40.5}, {2, 52.0}});
  StateObject mirror(state, nullptr);
  // The length check in lastY matters once the series is emptied: reading y of a missing point
  // would itself be a Qt warning and fail the last expectation.
  auto object = Create(R"(Item {
      required property var view
      property int points: view.trend.length
      property real lastY: view.trend.length > 0 ? view.trend[view.trend.length - 1].y : -1
  })", mirror);
  EXPECT_EQ(object->property("points").toInt(), 2);
  EXPECT_DOUBLE_EQ(object->property("lastY").toDouble(), 52.0);

  // No events are processed between Set and the checks, so the bindings must have been
  // re-evaluated by the time Set returns.
  trend.Set({{1, 40.5}, {2, 52.0}, {3, 61.25}});
  EXPECT_EQ(object->property("points").toInt(), 3);
  EXPECT_DOUBLE_EQ(object->property("lastY").toDouble(), 61.25);
  trend.Set({});
  EXPECT_EQ(object->property("points").toInt(), 0);
  EXPECT_THAT(messages.Take(), IsEmpty());
}

TEST_F(StateObjectTest, AListACellHoldsIsAModelItsDelegateBindsAndLetsGoOfItsPictures) {
  ui::ViewState state("ChatScene");
  auto& days = state.DeclareList(
      "days", {{"date", ui::FieldKind::Text}, {"messages", {{"text", ui::FieldKind::Text}, {"avatar", ui::FieldKind::Image}}}});
  // One opaque RGBA pixel, its red value differing from picture to picture.
  auto avatar = [](std::uint8_t red) { return ui::ImageHandle::FromPixels(1, 1, {red, 0, 0, 255}); };
  days.Append(ui::Row{}.Add("date", std::string("Mon")).Add("messages", {ui::Row{{"text", std::string("hi")}, {"avatar", avatar(1)}},
                                                                         ui::Row{{"text", std::string("yo")}, {"avatar", avatar(2)}}}));
  days.Append(ui::Row{}.Add("date", std::string("Tue")).Add("messages", {ui::Row{{"text", std::string("gg")}, {"avatar", avatar(3)}}}));

  ImageProvider images;
  auto mirror = std::make_unique<StateObject>(state, &images);
  // The alias shown exposes the inner Repeater, so that the functions can reach the message
  // delegates of each day. The avatar is taken as a plain string, so only the form of its address
  // is tested and no picture is loaded.
  auto object = Create(R"(Item {
      required property var view
      Repeater {
          id: daysShown
          model: view.days
          Item {
              required property string date
              required property var messages
              property alias shown: inner
              Repeater {
                  id: inner
                  model: parent.messages
                  Item { required property string text; required property string avatar }
              }
          }
      }
      function texts() {
          var out = []
          for (var d = 0; d < daysShown.count; ++d) {
              var day = daysShown.itemAt(d)
              var line = day.date + ":"
              for (var m = 0; m < day.shown.count; ++m) line += " " + day.shown.itemAt(m).text
              out.push(line)
          }
          return out.join(" | ")
      }
      function avatarsShown() {
          var n = 0
          for (var d = 0; d < daysShown.count; ++d) {
              var day = daysShown.itemAt(d)
              for (var m = 0; m < day.shown.count; ++m) n += day.shown.itemAt(m).avatar.startsWith("image://torv/") ? 1 : 0
          }
          return n
      }
  })", *mirror);
  // Runs pending deleteLater() deletions, which would otherwise wait for an event loop that this
  // test never enters.
  auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
  EXPECT_EQ(Call(object.get(), "texts").toString(), QStringLiteral("Mon: hi yo | Tue: gg"));
  EXPECT_EQ(Call(object.get(), "avatarsShown").toInt(), 3);
  EXPECT_EQ(images.EntryCount(), 3);

  // The update names only messages, so the date stays "Tue". Its new message has no avatar, which
  // releases the third picture; removing row 0 releases the other two, taking the count from 3 to
  // 0.
  days.Update(1, ui::Row{}.Add("messages", {ui::Row{{"text", std::string("gg wp")}}}));
  days.Remove(0);
  settle();
  EXPECT_EQ(Call(object.get(), "texts").toString(), QStringLiteral("Tue: gg wp"));
  EXPECT_EQ(images.EntryCount(), 0);  // the pictures of rows no longer shown are dropped

  days.Append(ui::Row{}.Add("date", std::string("Wed")).Add("messages", {ui::Row{{"avatar", avatar(4)}}}));
  EXPECT_EQ(images.EntryCount(), 1);
  // Detaching empties the list QML sees and drops the last picture, although the state still holds
  // two rows and the mirror itself is alive.
  mirror->Detach();
  settle();
  EXPECT_EQ(images.EntryCount(), 0);
  EXPECT_EQ(Call(object.get(), "texts").toString(), QString());
  EXPECT_THAT(messages.Take(), IsEmpty());
}

}  // namespace
}  // namespace torv::shell

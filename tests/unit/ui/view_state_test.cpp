#include "ui/view_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/app_world.h"
#include "support/log_capture.h"

namespace torv::ui {
namespace {

using ::testing::ElementsAre;

// Records every change as "kind:name:index:count", so sequences read at a glance.
struct Recorder {
  std::vector<std::string> events;
  ViewSubscription subscription;
  explicit Recorder(ViewState& state) {
    subscription = state.Subscribe([this](const ViewChange& c) {
      static const char* kinds[] = {"field", "reset", "insert", "remove", "change"};
      events.push_back(std::string(kinds[static_cast<int>(c.kind)]) + ":" + std::string(c.name) + ":" +
                       std::to_string(c.index) + ":" + std::to_string(c.count));
    });
  }
};

class ViewStateTest : public ::testing::Test {
 protected:
  test::FreshProcessState fresh;  // the text lookup a case installs goes with it
  test::LogCapture log;
};

TEST_F(ViewStateTest, RefusesNamesQmlCannotBindOrThatAreTaken) {
  ViewState state("Screen");
  state.DeclareText("title");
  state.DeclareList("rows", {{"name", FieldKind::Text}});
  for (const char* bad : {"", "title", "rows", "invoke", "_private", "9lives", "with space", "dotted.name"}) {
    EXPECT_THROW(state.DeclareBool(bad), std::invalid_argument) << bad;
  }
  EXPECT_THROW(state.DeclareList("other", {{"a", FieldKind::Text}, {"a", FieldKind::Number}}), std::invalid_argument);
  EXPECT_THROW(state.DeclareList("other2", {{"bad name", FieldKind::Text}}), std::invalid_argument);
  EXPECT_THAT(state.FieldNames(), ElementsAre("title"));
  EXPECT_THAT(state.ListNames(), ElementsAre("rows"));
}

TEST_F(ViewStateTest, AnnouncesAFieldOnlyWhenItsValueChanges) {
  ViewState state("Screen");
  auto alpha = state.DeclareNumber("alpha");
  auto title = state.DeclareText("title", "a");
  auto tint = state.DeclareColor("tint", Color::Red());
  auto logo = state.DeclareImage("logo", ImageHandle::Shipped("Logo.png"));
  Recorder rec(state);

  alpha.Set(0.0);  // same as declared
  alpha.Set(0.5);
  alpha.Set(0.5);
  title.Set("a");
  title.Set("b");
  tint.Set(Color::Red());
  tint.Set(Color::Green());
  logo.Set(ImageHandle::Shipped("Logo.png"));  // the same picture again
  logo.Set(ImageHandle::Shipped("Other.png"));

  EXPECT_THAT(rec.events, ElementsAre("field:alpha:0:0", "field:title:0:0", "field:tint:0:0", "field:logo:0:0"));
  EXPECT_EQ(std::get<double>(state.Get("alpha")), 0.5);
  EXPECT_EQ(title.Get(), "b");
}

TEST_F(ViewStateTest, GenericSetChecksTheFieldAndItsKind) {
  ViewState state("Screen");
  state.DeclareBool("enabled");
  state.DeclareLocalized("label", "Key");
  EXPECT_THROW(state.Set("enabled", std::string("yes")), std::invalid_argument);
  EXPECT_THROW(state.Set("enabled", 1.0), std::invalid_argument);
  EXPECT_THROW(state.Set("missing", true), std::invalid_argument);
  EXPECT_THROW(state.Set("label", std::string("text")), std::invalid_argument);  // set by key only
  state.Set("enabled", true);
  EXPECT_TRUE(std::get<bool>(state.Get("enabled")));
}

TEST_F(ViewStateTest, LocalizedFieldsAndCellsFollowTheLanguage) {
  std::string language = "en";
  ViewState::SetTextLookup([&](const std::string& key) { return language + ":" + key; });
  ViewState state("Screen");
  auto label = state.DeclareLocalized("label", "SignUp");
  auto& rows = state.DeclareList("rows", {{"caption", FieldKind::Localized}, {"score", FieldKind::Number}});
  rows.Append(Row{}.Add("caption", LocalizedText("Yes")).Add("score", 3.0));
  EXPECT_EQ(label.Text(), "en:SignUp");
  EXPECT_EQ(label.Key(), "SignUp");
  EXPECT_EQ(std::get<std::string>(rows.Get(0, "caption")), "en:Yes");

  Recorder rec(state);
  language = "ja";
  ViewState::RefreshLocalizedTexts();
  EXPECT_EQ(label.Text(), "ja:SignUp");
  EXPECT_EQ(std::get<std::string>(rows.Get(0, "caption")), "ja:Yes");
  EXPECT_EQ(rows.KeyAt(0, "caption"), "Yes");
  EXPECT_THAT(rec.events, ElementsAre("field:label:0:0", "change:rows:0:1"));

  label.SetKey("Login");
  EXPECT_EQ(label.Text(), "ja:Login");
}

TEST_F(ViewStateTest, WithoutALookupALocalizedFieldShowsItsKey) {
  ViewState state("Screen");
  EXPECT_EQ(state.DeclareLocalized("label", "SignUp").Text(), "SignUp");
}

TEST_F(ViewStateTest, ListsAnnounceEachEditWithItsRows) {
  ViewState state("Screen");
  auto& rows = state.DeclareList("players", {{"name", FieldKind::Text}, {"rating", FieldKind::Number},
                                             {"online", FieldKind::Bool}});
  Recorder rec(state);
  rows.Reset({Row{{"name", std::string("Aki")}}, Row{{"name", std::string("Bo")}, {"rating", 7.5}}});
  rows.Insert(1, Row{{"name", std::string("Cy")}});
  rows.Append(Row{{"name", std::string("Di")}});
  rows.Update(0, Row{{"online", true}});
  rows.Remove(1, 2);
  rows.Clear();
  rows.Clear();  // already empty: nothing to announce

  EXPECT_THAT(rec.events, ElementsAre("reset:players:0:0", "insert:players:1:1", "insert:players:3:1",
                                      "change:players:0:1", "remove:players:1:2", "reset:players:0:0"));
}

TEST_F(ViewStateTest, ListRowsKeepOrderAndDefaultsAndRefuseBadCells) {
  ViewState state("Screen");
  auto& rows = state.DeclareList("players", {{"name", FieldKind::Text}, {"rating", FieldKind::Number},
                                             {"online", FieldKind::Bool}});
  rows.Reset({Row{{"name", std::string("Aki")}, {"rating", 3.0}}, Row{{"name", std::string("Bo")}}});
  rows.Insert(0, Row{{"name", std::string("Cy")}});
  rows.Update(1, Row{{"online", true}});
  ASSERT_EQ(rows.Size(), 3);
  EXPECT_EQ(std::get<std::string>(rows.Get(0, "name")), "Cy");
  EXPECT_EQ(std::get<std::string>(rows.Get(1, "name")), "Aki");
  EXPECT_EQ(std::get<double>(rows.Get(1, "rating")), 3.0);  // an update keeps the other cells
  EXPECT_TRUE(std::get<bool>(rows.Get(1, "online")));
  EXPECT_EQ(std::get<double>(rows.Get(2, "rating")), 0.0);  // left out: the column's empty value

  EXPECT_THROW(rows.Append(Row{{"nmae", std::string("x")}}), std::invalid_argument);
  EXPECT_THROW(rows.Append(Row{{"rating", std::string("high")}}), std::invalid_argument);
  EXPECT_THROW(rows.Insert(5, Row{}), std::invalid_argument);
  EXPECT_THROW(rows.Remove(2, 2), std::invalid_argument);
  EXPECT_THROW(rows.Update(-1, Row{}), std::invalid_argument);
  EXPECT_THROW(rows.Get(3, "name"), std::invalid_argument);
  EXPECT_EQ(rows.Size(), 3);  // a refused edit changes nothing
}

TEST_F(ViewStateTest, ShellInputReachesOnlyEditableFieldsOfTheirKind) {
  ViewState state("Login");
  auto mail = state.DeclareText("mail");
  state.DeclareText("status", "idle");
  auto remember = state.DeclareBool("remember");
  state.MakeEditable("mail");
  state.MakeEditable("remember");
  EXPECT_THROW(state.MakeEditable("missing"), std::invalid_argument);

  EXPECT_TRUE(state.AcceptInput("mail", std::string("a@b.example")));
  EXPECT_TRUE(state.AcceptInput("remember", true));
  EXPECT_FALSE(state.AcceptInput("status", std::string("hacked")));
  EXPECT_FALSE(state.AcceptInput("remember", 1.0));
  EXPECT_FALSE(state.AcceptInput("missing", std::string("x")));
  EXPECT_EQ(mail.Get(), "a@b.example");
  EXPECT_TRUE(remember.Get());
  EXPECT_EQ(std::get<std::string>(state.Get("status")), "idle");
  EXPECT_EQ(log.Count(LogLevel::Warning, "input refused"), 3);
}

TEST_F(ViewStateTest, InvokeRoutesTapsWithTheirArguments) {
  ViewState state("Screen");
  std::vector<std::string> taps;
  state.OnAction("login", [&] { taps.push_back("login"); });
  state.OnAction("select", [&](const Args& args) {
    taps.push_back("select " + std::to_string(static_cast<int>(std::get<double>(args.at(0)))) + " " +
                   std::get<std::string>(args.at(1)));
  });
  EXPECT_THROW(state.OnAction("login", [] {}), std::invalid_argument);

  EXPECT_TRUE(state.Invoke("login"));
  EXPECT_TRUE(state.Invoke("select", {2.0, std::string("Bo")}));
  EXPECT_FALSE(state.Invoke("logni"));
  EXPECT_THAT(taps, ElementsAre("login", "select 2 Bo"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "no action logni"));
}

TEST_F(ViewStateTest, SubscriptionsMayEndWhileBeingToldAndOutliveTheirState) {
  auto state = std::make_unique<ViewState>("Screen");
  auto flag = state->DeclareBool("flag");
  int first = 0, second = 0;
  ViewSubscription b;
  ViewSubscription a = state->Subscribe([&](const ViewChange&) {
    ++first;
    b.Reset();  // the other observer, while this change is being told
  });
  b = state->Subscribe([&](const ViewChange&) { ++second; });
  flag.Set(true);
  flag.Set(false);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  state.reset();
  a.Reset();  // the state is gone; ending the subscription is still safe
  EXPECT_FALSE(a);
}

TEST_F(ViewStateTest, TheDirectoryOrdersByLayerThenPublishTimeAndForgetsTheDestroyed) {
  std::vector<std::string> told;
  auto directory = ViewDirectory::Subscribe([&](ViewState& s, bool published) {
    told.push_back((published ? "+" : "-") + s.Component());
  });
  ViewState dialog("Dialog", ViewLayer::Dialog);
  ViewState sceneA("SceneA");
  auto toast = std::make_unique<ViewState>("Toast", ViewLayer::Toast);
  ViewState header("Header", ViewLayer::Header);
  dialog.Publish();
  toast->Publish();
  sceneA.Publish();
  header.Publish();
  header.Publish();  // twice is once

  auto names = [] {
    std::vector<std::string> out;
    for (auto* s : ViewDirectory::Published()) out.push_back(s->Component());
    return out;
  };
  EXPECT_THAT(names(), ElementsAre("SceneA", "Header", "Toast", "Dialog"));

  toast.reset();  // destroyed while published
  sceneA.Withdraw();
  EXPECT_THAT(names(), ElementsAre("Header", "Dialog"));
  EXPECT_THAT(told, ElementsAre("+Dialog", "+Toast", "+SceneA", "+Header", "-Toast", "-SceneA"));
  directory.Reset();
}

TEST_F(ViewStateTest, ImageHandlesCompareByPictureAndRefuseMismatchedPixels) {
  auto a = ImageHandle::FromEncoded({0x89, 'P', 'N', 'G'});
  auto copy = a;
  auto b = ImageHandle::FromEncoded({0x89, 'P', 'N', 'G'});
  EXPECT_EQ(a, copy);
  EXPECT_NE(a, b);  // the same bytes made twice are two pictures
  EXPECT_EQ(ImageHandle::Shipped("Logo.png"), ImageHandle::Shipped("Logo.png"));
  EXPECT_TRUE(ImageHandle::Shipped("").Empty());
  EXPECT_TRUE(ImageHandle::FromEncoded({}).Empty());

  auto pixels = ImageHandle::FromPixels(2, 1, std::vector<std::uint8_t>(8, 255));
  ASSERT_FALSE(pixels.Empty());
  EXPECT_EQ(pixels.Data()->width, 2);
  EXPECT_TRUE(ImageHandle::FromPixels(2, 2, std::vector<std::uint8_t>(8, 255)).Empty());
  EXPECT_TRUE(ImageHandle::FromPixels(-1, 2, {}).Empty());
  EXPECT_TRUE(log.Has(LogLevel::Warning, "image pixels do not match"));
}

}  // namespace
}  // namespace torv::ui

/*
 * Pins down the contract between a screen's state and the shell that draws it. A state declares
 * fields, lists and actions first and is then published; from there values change through typed
 * handles, each real change is announced to subscribers, and input and calls come back through
 * AcceptInput and Invoke. Mistakes in code, such as a bad name or a wrong kind, throw, while unfit
 * input from the shell is refused with a warning. The text lookup and the directory of published
 * states are shared by all states, so the fixture starts each case from a fresh run.
 */
#include "ui/view_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "support/app_world.h"
#include "support/log_capture.h"

namespace torv::ui {
namespace {

using ::testing::ElementsAre;

// Records every change as "kind:name:index:count", so sequences read at a glance. Its
// subscription ends with it.
struct Recorder {
  // Declared before lifetime, so the subscription ends before the strings it appends to are
  // destroyed.
  std::vector<std::string> events;
  rx::CompositeDisposable lifetime;
  // The callback keeps this recorder's address, so a recorder has to stay where it was made and
  // must not be copied or moved while subscribed.
  explicit Recorder(ViewState& state) {
    state
        .Subscribe([this](const ViewChange& c) {
          // Indexed by the numeric value of the change kind, so the order of these words must
          // follow the order of that enumeration. A kind added there needs a word here.
          static const char* kinds[] = {"field", "reset", "insert", "remove", "change"};
          events.push_back(std::string(kinds[static_cast<int>(c.kind)]) + ":" + std::string(c.name) + ":" +
                           std::to_string(c.index) + ":" + std::to_string(c.count));
        })
        .AddTo(lifetime);
  }
};

class ViewStateTest : public ::testing::Test {
 protected:
  test::FreshRun fresh;  // the text lookup a case installs goes with it
  test::LogCapture log;
};

TEST_F(ViewStateTest, RefusesNamesQmlCannotBindOrThatAreTaken) {
  ViewState state("Screen");
  state.DeclareText("title");
  state.DeclareList("rows", {{"name", FieldKind::Text}});
  // Fields and lists share one set of names, which is why both "title" and "rows" are taken. The
  // word "invoke" is reserved, and the rest break the form of an identifier: empty, a leading
  // underscore or digit, a space, a dot.
  for (const char* bad : {"", "title", "rows", "invoke", "_private", "9lives", "with space", "dotted.name"}) {
    EXPECT_THROW(state.DeclareBool(bad), std::invalid_argument) << bad;
  }
  EXPECT_THROW(state.DeclareList("other", {{"a", FieldKind::Text}, {"a", FieldKind::Number}}), std::invalid_argument);
  EXPECT_THROW(state.DeclareList("other2", {{"bad name", FieldKind::Text}}), std::invalid_argument);
  // The refused declarations leave nothing behind: no half-made field or list appears among the
  // names.
  EXPECT_THAT(state.FieldNames(), ElementsAre("title"));
  EXPECT_THAT(state.ListNames(), ElementsAre("rows"));
}

TEST_F(ViewStateTest, AnnouncesAFieldOnlyWhenItsValueChanges) {
  ViewState state("Screen");
  auto alpha = state.DeclareNumber("alpha");
  auto title = state.DeclareText("title", "a");
  auto tint = state.DeclareColor("tint", Color::Red());
  auto logo = state.DeclareImage("logo", ImageHandle::Shipped("Logo.png"));
  // Subscribed after the declarations, so the events below come from the Set calls alone.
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

  // Nine Set calls give four events. Of the three on alpha, 0.0 equals the declared value and the
  // second 0.5 repeats the first, which leaves one. A field event has neither row nor count, hence
  // the zeros.
  EXPECT_THAT(rec.events, ElementsAre("field:alpha:0:0", "field:title:0:0", "field:tint:0:0", "field:logo:0:0"));
  EXPECT_EQ(std::get<double>(state.Get("alpha")), 0.5);
  EXPECT_EQ(title.Get(), "b");
}

TEST_F(ViewStateTest, GenericSetChecksTheFieldAndItsKind) {
  ViewState state("Screen");
  state.DeclareBool("enabled");
  state.DeclareLocalized("label", "Key");
  EXPECT_THROW(state.Set("enabled", std::string("yes")), std::invalid_argument);
  // A number is not converted to a bool, not even 1.0; the kind has to match exactly.
  EXPECT_THROW(state.Set("enabled", 1.0), std::invalid_argument);
  EXPECT_THROW(state.Set("missing", true), std::invalid_argument);
  EXPECT_THROW(state.Set("label", std::string("text")), std::invalid_argument);  // set by key only
  state.Set("enabled", true);
  EXPECT_TRUE(std::get<bool>(state.Get("enabled")));
}

TEST_F(ViewStateTest, LocalizedFieldsAndCellsFollowTheLanguage) {
  std::string language = "en";
  // The lookup reads the local variable through a reference, so assigning to language below
  // changes what it returns without installing a new one.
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
  // Changing the language alone does not touch the state. This call looks up each localized text
  // again by its stored key, which is why the key is kept beside the text.
  ViewState::RefreshLocalizedTexts();
  EXPECT_EQ(label.Text(), "ja:SignUp");
  EXPECT_EQ(std::get<std::string>(rows.Get(0, "caption")), "ja:Yes");
  EXPECT_EQ(rows.KeyAt(0, "caption"), "Yes");
  // The list reports the row that has a localized cell as one change at index 0. The text field is
  // reported like any other field whose value changed.
  EXPECT_THAT(rec.events, ElementsAre("field:label:0:0", "change:rows:0:1"));

  // A new key is resolved at once in the current language, without another refresh.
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
  // After the reset the rows are Aki, Bo. Inserting at 1 gives Aki, Cy, Bo, and the appended Di
  // lands at index 3. Removing two rows from index 1 leaves Aki, Di.
  rows.Reset({Row{{"name", std::string("Aki")}}, Row{{"name", std::string("Bo")}, {"rating", 7.5}}});
  rows.Insert(1, Row{{"name", std::string("Cy")}});
  rows.Append(Row{{"name", std::string("Di")}});
  rows.Update(0, Row{{"online", true}});
  rows.Remove(1, 2);
  rows.Clear();
  rows.Clear();  // already empty: nothing to announce

  // Resetting and clearing are both announced as "reset" with index and count 0, so an observer
  // has to read the new size from the list. The other events carry the first row and the number of
  // rows touched.
  EXPECT_THAT(rec.events, ElementsAre("reset:players:0:0", "insert:players:1:1", "insert:players:3:1",
                                      "change:players:0:1", "remove:players:1:2", "reset:players:0:0"));
}

TEST_F(ViewStateTest, ListRowsKeepOrderAndDefaultsAndRefuseBadCells) {
  ViewState state("Screen");
  auto& rows = state.DeclareList("players", {{"name", FieldKind::Text}, {"rating", FieldKind::Number},
                                             {"online", FieldKind::Bool}});
  rows.Reset({Row{{"name", std::string("Aki")}, {"rating", 3.0}}, Row{{"name", std::string("Bo")}}});
  // Inserting at the front moves the others down: Cy, Aki, Bo. The update of row 1 that follows
  // therefore reaches Aki.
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
  // With three rows, index 5 lies beyond the end. Remove(2, 2) would need rows 2 and 3, of which
  // just row 2 exists; it is refused as a whole rather than shortened.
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
  // Only a declared field can be made editable, so a misspelled name fails where the screen is set
  // up and not later, when a user types.
  EXPECT_THROW(state.MakeEditable("missing"), std::invalid_argument);

  EXPECT_TRUE(state.AcceptInput("mail", std::string("a@b.example")));
  EXPECT_TRUE(state.AcceptInput("remember", true));
  // Unlike Set, input from the shell does not throw when it is unfit. It returns false, leaves the
  // field as it was and logs a warning.
  EXPECT_FALSE(state.AcceptInput("status", std::string("hacked")));
  EXPECT_FALSE(state.AcceptInput("remember", 1.0));
  EXPECT_FALSE(state.AcceptInput("missing", std::string("x")));
  EXPECT_EQ(mail.Get(), "a@b.example");
  EXPECT_TRUE(remember.Get());
  EXPECT_EQ(std::get<std::string>(state.Get("status")), "idle");
  // The three refusals are a field that is not editable, a number for a bool field, and an unknown
  // name.
  EXPECT_EQ(log.Count(LogLevel::Warning, "input refused"), 3);
}

TEST_F(ViewStateTest, ActionsRunOnlyForCallsThatFitTheirDeclaredArguments) {
  ViewState state("Screen");
  std::vector<std::string> taps;
  state.DeclareAction("login", [&] { taps.push_back("login"); });
  // The template arguments fix the number and kinds of the arguments, and a call is checked
  // against them before the handler runs. The handler thus receives a real int and string and need
  // not check their kinds.
  state.DeclareAction<int, std::string>("rename", [&](int row, const std::string& name) {
    taps.push_back("rename " + std::to_string(row) + " " + name);
  });
  state.DeclareAction<bool>("remember", [&](bool on) { taps.push_back(on ? "remember on" : "remember off"); });
  state.DeclareAction<double>("zoom", [&](double factor) { taps.push_back("zoom " + std::to_string(factor)); });

  struct Case {
    const char* action;
    Args args;
    const char* tap;      // what the handler records, or nullptr when the call is refused
    const char* problem;  // part of the refusal
  };
  // Numbers arrive as doubles, so an int argument takes a whole number in range: 2.0 and -1.0
  // pass, while 2.5, NaN and 3e9, which is above 2147483647, are refused. That -1 passes means a
  // handler still has to check whether such a row exists.
  const Case cases[] = {
      {"login", {}, "login", nullptr},
      {"login", {1.0}, nullptr, "action login takes (), got (number 1)"},
      {"rename", {2.0, std::string("Bo")}, "rename 2 Bo", nullptr},
      {"rename", {-1.0, std::string("")}, "rename -1 ", nullptr},
      {"rename", {2.5, std::string("Bo")}, nullptr, "takes (int, text), got (number 2.5, text)"},
      {"rename", {std::nan(""), std::string("Bo")}, nullptr, "takes (int, text)"},
      {"rename", {3e9, std::string("Bo")}, nullptr, "takes (int, text)"},
      {"rename", {std::string("2"), std::string("Bo")}, nullptr, "got (text, text)"},
      {"rename", {2.0}, nullptr, "got (number 2)"},
      {"rename", {2.0, std::string("Bo"), true}, nullptr, "got (number 2, text, bool)"},
      {"remember", {true}, "remember on", nullptr},
      {"remember", {1.0}, nullptr, "action remember takes (bool)"},
      {"zoom", {1.5}, "zoom 1.500000", nullptr},
      {"logni", {}, nullptr, "Screen: no action logni"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + DescribeArgs(c.args));
    taps.clear();
    // CheckInvoke reports the problem without running the handler. Otherwise taps would hold two
    // entries after the Invoke below, and an accepted case would fail.
    auto problem = state.CheckInvoke(c.action, c.args);
    EXPECT_EQ(state.Invoke(c.action, c.args), c.tap != nullptr);
    if (c.tap) {
      EXPECT_FALSE(problem) << problem.value_or("");
      EXPECT_THAT(taps, ElementsAre(c.tap));
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_THAT(*problem, ::testing::HasSubstr(c.problem));
      EXPECT_TRUE(taps.empty());
      // The refusal is logged in the same words that CheckInvoke returns.
      EXPECT_TRUE(log.Has(LogLevel::Warning, *problem));
    }
  }

  EXPECT_THROW(state.DeclareAction("login", [] {}), std::invalid_argument);
  EXPECT_THROW(state.DeclareAction("", [] {}), std::invalid_argument);
  EXPECT_THROW(state.DeclareAction<int>("select row", [](int) {}), std::invalid_argument);
  // Names come back in order of declaration, not sorted, and the refused declarations above have
  // added none.
  EXPECT_THAT(state.ActionNames(), ElementsAre("login", "rename", "remember", "zoom"));
}

TEST_F(ViewStateTest, AHandlerMayDestroyItsOwnState) {
  auto state = std::make_unique<ViewState>("Screen");
  int calls = 0;
  // The handler is owned by the state it destroys here. Invoke therefore has to keep it alive
  // until it returns and must not touch the state afterwards, yet still report that the call ran.
  state->DeclareAction<int>("close", [&](int) {
    ++calls;
    state.reset();
  });
  EXPECT_TRUE(state->Invoke("close", {0.0}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(state, nullptr);
}

TEST_F(ViewStateTest, TheSchemaNamesWhatQmlMayBindToAndCall) {
  ViewState state("Chat", ViewLayer::Popup);
  state.DeclareLocalized("title", "Chat");
  state.DeclareText("draft");
  state.MakeEditable("draft");
  state.DeclareSeries("activity");
  // A column given a list of columns instead of a kind holds rows of its own, here the messages of
  // each day.
  state.DeclareList("days", {{"date", FieldKind::Text},
                             {"messages", {{"text", FieldKind::Text}, {"mine", FieldKind::Bool}}}});
  state.DeclareAction("send", [] {});
  state.DeclareAction<int, int>("open", [](int, int) {});

  ViewSchema schema = state.Schema();
  EXPECT_EQ(schema.component, "Chat");
  EXPECT_EQ(schema.layer, ViewLayer::Popup);
  // The three fields are title, draft and activity. The list and the actions are kept apart from
  // them and have their own lookups, which return null for an unknown name.
  ASSERT_EQ(schema.fields.size(), 3u);
  EXPECT_EQ(schema.FindField("title")->kind, FieldKind::Localized);
  EXPECT_TRUE(schema.FindField("draft")->editable);
  EXPECT_FALSE(schema.FindField("activity")->editable);
  EXPECT_EQ(schema.FindField("activity")->kind, FieldKind::Series);
  EXPECT_EQ(schema.FindField("days"), nullptr);  // a list is not a field
  ASSERT_NE(schema.FindList("days"), nullptr);
  // The comparison goes down into the nested columns, so a changed name or kind inside messages
  // would show here too.
  EXPECT_EQ(*schema.FindList("days"),
            Column("days", {{"date", FieldKind::Text},
                            {"messages", {{"text", FieldKind::Text}, {"mine", FieldKind::Bool}}}}));
  ASSERT_NE(schema.FindAction("open"), nullptr);
  EXPECT_THAT(schema.FindAction("open")->args, ElementsAre(ArgKind::Int, ArgKind::Int));
  EXPECT_TRUE(schema.FindAction("send")->args.empty());
  EXPECT_EQ(schema.FindAction("close"), nullptr);
}

TEST_F(ViewStateTest, TheShapeIsFixedOncePublished) {
  // The shell mirrors what is declared when the state is first drawn; a later declaration
  // would never reach QML.
  ViewState state("Screen");
  auto flag = state.DeclareBool("flag");
  state.Publish();
  // Withdrawing does not reopen the shape: having been published once is enough. The error is a
  // logic_error, not the invalid_argument of a bad name, because the names here are fine and only
  // the moment is wrong.
  state.Withdraw();
  EXPECT_THROW(state.DeclareText("late"), std::logic_error);
  EXPECT_THROW(state.DeclareList("rows", {{"name", FieldKind::Text}}), std::logic_error);
  EXPECT_THROW(state.DeclareAction("tap", [] {}), std::logic_error);
  EXPECT_THAT(state.FieldNames(), ElementsAre("flag"));
  flag.Set(true);  // values still change
  EXPECT_TRUE(flag.Get());
}

TEST_F(ViewStateTest, ASeriesIsAnnouncedOnlyWhenItsPointsChange) {
  ViewState state("Stats");
  auto trend = state.DeclareSeries("trend", {{0, 1.5}, {1, 2.0}});
  auto& games = state.DeclareList("games", {{"name", FieldKind::Text}, {"darts", FieldKind::Series}});
  Recorder rec(state);
  // The same points in a new vector are no change, since series are compared by content. The two
  // calls after it each differ from what is held, so trend is announced twice.
  trend.Set({{0, 1.5}, {1, 2.0}});
  trend.Set({{0, 1.5}, {1, 2.5}});
  trend.Set({});
  games.Append(Row{{"name", std::string("501")}, {"darts", Series{{1, 60}, {2, 45}}}});
  games.Append(Row{{"name", std::string("Cricket")}});

  EXPECT_THAT(rec.events, ElementsAre("field:trend:0:0", "field:trend:0:0", "insert:games:0:1", "insert:games:1:1"));
  EXPECT_TRUE(trend.Get().empty());
  EXPECT_EQ(std::get<Series>(games.Get(0, "darts")), (Series{{1, 60}, {2, 45}}));
  EXPECT_TRUE(std::get<Series>(games.Get(1, "darts")).empty());
  EXPECT_THROW(state.Set("trend", 1.0), std::invalid_argument);
  // A series cannot be opened to input from the shell.
  EXPECT_THROW(state.MakeEditable("trend"), std::invalid_argument);
}

TEST_F(ViewStateTest, RowsHoldListsCheckedAgainstTheirColumns) {
  ViewState state("Chat");
  auto& days = state.DeclareList(
      "days", {{"date", FieldKind::Text}, {"messages", {{"text", FieldKind::Text}, {"mine", FieldKind::Bool}}}});
  // The messages cell is filled from a list of rows, and those rows are checked against the inner
  // columns in the same way as the outer row.
  days.Append(Row{}.Add("date", std::string("Mon")).Add("messages", {Row{{"text", std::string("hi")}},
                                                                      Row{{"text", std::string("yo")}, {"mine", true}}}));
  days.Append(Row{{"date", std::string("Tue")}});

  auto monday = std::get<NestedRows>(days.Get(0, "messages"));
  ASSERT_EQ(monday.Size(), 2);
  EXPECT_EQ(std::get<std::string>(monday.Get(0, "text")), "hi");
  EXPECT_FALSE(std::get<bool>(monday.Get(0, "mine")));  // left out: the column's empty value
  EXPECT_TRUE(std::get<bool>(monday.Get(1, "mine")));
  auto tuesday = std::get<NestedRows>(days.Get(1, "messages"));
  EXPECT_EQ(tuesday.Size(), 0);
  EXPECT_EQ(tuesday.Columns(), monday.Columns());  // an empty cell still knows its columns

  // Rows read from one cell may go into another cell with the same columns, not elsewhere.
  days.Update(1, Row{{"messages", Value(monday)}});
  EXPECT_EQ(std::get<NestedRows>(days.Get(1, "messages")).Size(), 2);
  auto& other = state.DeclareList("other", {{"items", {{"text", FieldKind::Text}}}});
  EXPECT_THROW(other.Append(Row{{"items", Value(monday)}}), std::invalid_argument);

  const Row bad[] = {
      Row{}.Add("messages", {Row{{"txet", std::string("x")}}}),  // no such column inside
      Row{}.Add("messages", {Row{{"mine", std::string("yes")}}}),
      Row{{"messages", std::string("hi")}},  // a list cell takes rows
      Row{}.Add("date", {Row{}}),            // and only a list cell does
  };
  for (const auto& row : bad) EXPECT_THROW(days.Append(row), std::invalid_argument);
  // Each bad row is refused before anything is added, even where the fault lies in a nested row.
  EXPECT_EQ(days.Size(), 2);

  // A column that holds rows needs at least one inner column, a plain one may have none, and names
  // inside a nested column must be unique as they are at the top.
  EXPECT_THROW(state.DeclareList("noColumns", {{"inner", std::vector<Column>{}}}), std::invalid_argument);
  Column flatWithColumns("a", FieldKind::Text);
  flatWithColumns.columns = {{"b", FieldKind::Text}};
  EXPECT_THROW(state.DeclareList("odd", {flatWithColumns}), std::invalid_argument);
  EXPECT_THROW(state.DeclareList("twice", {{"inner", {{"a", FieldKind::Text}, {"a", FieldKind::Bool}}}}),
               std::invalid_argument);
}

TEST_F(ViewStateTest, LocalizedCellsInsideHeldListsFollowTheLanguage) {
  std::string language = "en";
  ViewState::SetTextLookup([&](const std::string& key) { return language + ":" + key; });
  ViewState state("Stats");
  auto& groups = state.DeclareList("groups", {{"games", {{"mode", FieldKind::Localized}, {"score", FieldKind::Number}}}});
  groups.Append(Row{}.Add("games", {Row{}.Add("mode", LocalizedText("Cricket")).Add("score", 3.0)}));
  Recorder rec(state);
  language = "ja";
  ViewState::RefreshLocalizedTexts();
  auto games = std::get<NestedRows>(groups.Get(0, "games"));
  EXPECT_EQ(std::get<std::string>(games.Get(0, "mode")), "ja:Cricket");
  EXPECT_EQ(games.KeyAt(0, "mode"), "Cricket");
  EXPECT_EQ(std::get<double>(games.Get(0, "score")), 3.0);
  // A text that changes inside a held list is announced as a change of the outer row that contains
  // it. There is no event for the inner row, so an observer reads the whole cell again.
  EXPECT_THAT(rec.events, ElementsAre("change:groups:0:1"));
}

TEST_F(ViewStateTest, SubscriptionsMayEndWhileBeingToldAndOutliveTheirState) {
  auto state = std::make_unique<ViewState>("Screen");
  auto flag = state->DeclareBool("flag");
  int first = 0, second = 0;
  // Declared before the first subscription because that callback refers to it; it is filled in
  // once the second observer has subscribed.
  rx::Disposable b;
  rx::Disposable a = state->Subscribe([&](const ViewChange&) {
    ++first;
    b.Dispose();  // the other observer, while this change is being told
  });
  b = state->Subscribe([&](const ViewChange&) { ++second; });
  flag.Set(true);
  flag.Set(false);
  EXPECT_EQ(first, 2);
  // The first observer ends the second during the first change, before that one's turn comes. An
  // ended subscription is skipped even for the change being told, so the count stays at zero,
  // while the first observer hears both.
  EXPECT_EQ(second, 0);
  state.reset();
  a.Dispose();  // the state is gone; ending the subscription is still safe
  b.Dispose();
}

TEST_F(ViewStateTest, ASubscriptionEndsWithTheSceneObjectItIsTiedTo) {
  runtime::Runtime rt(std::make_shared<runtime::ManualClock>());
  ViewState state("Screen");
  auto flag = state.DeclareBool("flag");
  auto& owner = rt.CreateObject("Watcher");
  int told = 0;
  // Tied to the scene object instead of a local disposable, so no code has to end the subscription
  // by hand when the object goes.
  state.Subscribe([&](const ViewChange&) { ++told; }).AddTo(owner);
  flag.Set(true);
  rt.Destroy(owner);
  // The frame lets the destruction be carried out before the flag changes again. The count of one
  // is the change made while the owner lived.
  rt.Advance(runtime::Runtime::kAdvanceStep);
  flag.Set(false);
  EXPECT_EQ(told, 1);
}

TEST_F(ViewStateTest, TheDirectoryOrdersByLayerThenPublishTimeAndForgetsTheDestroyed) {
  std::vector<std::string> told;
  rx::CompositeDisposable lifetime;
  ViewDirectory::Subscribe([&](ViewState& s, bool published) { told.push_back((published ? "+" : "-") + s.Component()); })
      .AddTo(lifetime);
  // Made and published in an order other than that of the layers, so the result cannot come out
  // right by accident. SceneA is on the default layer, which is listed first.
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
  // Publishing ran Dialog, Toast, SceneA, Header, but the layer decides first: the scene, then the
  // header, the toast and last the dialog. The header published twice is listed once.
  EXPECT_THAT(names(), ElementsAre("SceneA", "Header", "Toast", "Dialog"));

  toast.reset();  // destroyed while published
  sceneA.Withdraw();
  EXPECT_THAT(names(), ElementsAre("Header", "Dialog"));
  // Observers are told in the order things happen, not by layer. Destroying a published state is
  // reported in the same way as withdrawing it.
  EXPECT_THAT(told, ElementsAre("+Dialog", "+Toast", "+SceneA", "+Header", "-Toast", "-SceneA"));
  lifetime.Dispose();
  // Withdrawn after the observer has ended, so the count stays at the six events above.
  header.Withdraw();
  EXPECT_EQ(told.size(), 6u);
}

TEST_F(ViewStateTest, ImageHandlesCompareByPictureAndRefuseMismatchedPixels) {
  auto a = ImageHandle::FromEncoded({0x89, 'P', 'N', 'G'});
  auto copy = a;
  auto b = ImageHandle::FromEncoded({0x89, 'P', 'N', 'G'});
  EXPECT_EQ(a, copy);
  // A picture made from bytes gets an identity of its own, which a copy shares. Shipped pictures
  // compare by file name, so making the same one again does not look like a change to a field.
  EXPECT_NE(a, b);  // the same bytes made twice are two pictures
  EXPECT_EQ(ImageHandle::Shipped("Logo.png"), ImageHandle::Shipped("Logo.png"));
  EXPECT_TRUE(ImageHandle::Shipped("").Empty());
  EXPECT_TRUE(ImageHandle::FromEncoded({}).Empty());

  // Pixels take four bytes each: 2 by 1 needs 8, which fits. The 2 by 2 picture below needs 16 and
  // gets 8, so it comes back empty with a warning instead of throwing; a negative width gives an
  // empty handle too.
  auto pixels = ImageHandle::FromPixels(2, 1, std::vector<std::uint8_t>(8, 255));
  ASSERT_FALSE(pixels.Empty());
  EXPECT_EQ(pixels.Data()->width, 2);
  EXPECT_TRUE(ImageHandle::FromPixels(2, 2, std::vector<std::uint8_t>(8, 255)).Empty());
  EXPECT_TRUE(ImageHandle::FromPixels(-1, 2, {}).Empty());
  EXPECT_TRUE(log.Has(LogLevel::Warning, "image pixels do not match"));
}

}  // namespace
}  // namespace torv::ui

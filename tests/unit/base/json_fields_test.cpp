// The shared field reader: what a reply may leave out, add or get wrong, and what each case
// does to the record.

#include "base/json_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/log_capture.h"

namespace {

using Json = nlohmann::ordered_json;
using torv::LogLevel;
using torv::test::LogCapture;

// The defaults are 7 and "x" rather than 0 and empty, so a record left at its defaults can be told
// from one that was merely zeroed.
struct Inner {
  int n = 7;
  std::string s = "x";
  TORV_FIELDS(Inner, TORV_F(n), TORV_F(s))
};

// One field for each kind of value the reader handles. The numbers default to -1 and the text to
// "dflt", so a field that was skipped differs from one that was read as 0 or as empty text.
struct Sample {
  int i = -1;
  std::int64_t big = -1;
  float f = -1;
  double d = -1;
  bool b = false;
  std::string text = "dflt";
  std::string id;
  std::string any;
  Inner inner;
  std::vector<int> ints;
  std::vector<Inner> items;
  std::optional<std::vector<Inner>> maybe;
  std::optional<Inner> section;
  // Ties each JSON key to its member. The name given to Of is the one warnings start with, as in
  // "Sample.i:". The two text fields with their own readers are looser than F: id also takes a
  // number, and any takes whatever JSON stands there and keeps it as text.
  static constexpr auto Fields() {
    using namespace torv::fields;
    return Of<Sample>("Sample", F("i", &Sample::i), F("big", &Sample::big), F("f", &Sample::f), F("d", &Sample::d),
                      F("b", &Sample::b), F("text", &Sample::text), NumberText("id", &Sample::id),
                      AnyText("any", &Sample::any), F("inner", &Sample::inner), F("ints", &Sample::ints),
                      F("items", &Sample::items), F("maybe", &Sample::maybe), F("section", &Sample::section));
  }
};

// Text that is not JSON at all throws in parse, before the field reader is reached, so each case
// has to be well-formed JSON.
Sample ReadSample(const std::string& text) { return torv::fields::Read<Sample>(Json::parse(text)); }

TEST(JsonFieldsTest, PresentFieldsAreReadAbsentNullAndUnknownKeysChangeNothing) {
  LogCapture log;
  const Sample s = ReadSample(R"({
    "i": 3, "big": 9007199254740993, "f": 1.5, "d": 2.25, "b": true, "text": "t", "id": "42", "any": "a",
    "inner": {"n": 1, "extra": [1, 2]}, "ints": [1, 2, 3], "items": [{"n": 5}, {"s": "y"}],
    "maybe": [], "unknown": {"deep": [null]}, "section": null})");
  EXPECT_EQ(s.i, 3);
  // 2^53 + 1, which a double cannot hold: a reader that went through double would give
  // 9007199254740992.
  EXPECT_EQ(s.big, 9007199254740993);
  EXPECT_FLOAT_EQ(s.f, 1.5f);
  EXPECT_DOUBLE_EQ(s.d, 2.25);
  EXPECT_TRUE(s.b);
  EXPECT_EQ(s.text, "t");
  EXPECT_EQ(s.id, "42");
  EXPECT_EQ(s.inner.n, 1);
  EXPECT_EQ(s.inner.s, "x");  // absent inside a nested record: that field's default
  EXPECT_EQ(s.ints, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[0].n, 5);
  EXPECT_EQ(s.items[1].n, 7);
  EXPECT_EQ(s.items[1].s, "y");
  ASSERT_TRUE(s.maybe.has_value());  // present and empty is not absent
  EXPECT_TRUE(s.maybe->empty());
  EXPECT_FALSE(s.section.has_value());  // null counts as absent
  EXPECT_TRUE(log.Empty());

  const Sample empty = ReadSample("{}");
  EXPECT_EQ(empty.i, -1);
  EXPECT_EQ(empty.text, "dflt");
  EXPECT_FALSE(empty.maybe.has_value());
}

// Each case: one field with a value it cannot take. The field keeps its default, every other
// field is read, and exactly one warning names the record and the field.
TEST(JsonFieldsTest, AValueOfTheWrongTypeKeepsTheDefaultWithOneWarning) {
  struct Case {
    const char* key;
    const char* value;
  };
  // Several of these are numbers that do not fit rather than wrong types: 3000000000 is above the
  // int maximum of 2147483647, 1e39 is above the float maximum of about 3.4e38, and 5.5 would lose
  // its fraction. Numbers sent as text must be plain decimals, so a leading space, a plus sign, an
  // exponent, "nan" and trailing letters are all refused.
  const Case cases[] = {
      {"i", R"("three")"},   {"i", "5.5"},        {"i", "3000000000"}, {"i", R"(" 12")"},  {"i", R"("+7")"},
      {"i", R"("1e3")"},     {"i", "true"},       {"i", "[1]"},        {"big", "1e300"},   {"f", "1e39"},
      {"f", R"("nan")"},     {"f", R"("inf")"},   {"f", R"("1.5x")"},  {"d", R"("")"},     {"d", "{}"},
      {"b", "1"},            {"text", "12"},      {"text", "{}"},      {"id", "[]"},       {"inner", "3"},
      {"inner", "[]"},       {"ints", "{}"},      {"items", R"("a")"}, {"maybe", "{}"},    {"section", "[]"},
  };
  const Sample defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    LogCapture log;
    // A good "d" of 8 comes first in each object to show that the other fields are still read.
    // When the case is about "d" itself the key appears twice and the parser keeps the last one,
    // so the reader sees the bad value; that is why the check for 8 leaves this case out.
    const Sample s = ReadSample(std::string(R"({"d": 8, ")") + c.key + "\": " + c.value + "}");
    // The colon ends the field name. Without it, "Sample.i" would also match a warning about
    // inner, ints or items.
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("Sample.") + c.key + ":"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    if (std::string(c.key) != "d") {
      EXPECT_DOUBLE_EQ(s.d, 8);
    }
    EXPECT_EQ(s.i, defaults.i);
    EXPECT_EQ(s.big, defaults.big);
    EXPECT_EQ(s.f, defaults.f);
    EXPECT_EQ(s.text, defaults.text);
    EXPECT_EQ(s.id, defaults.id);
    EXPECT_EQ(s.inner.n, defaults.inner.n);
    EXPECT_TRUE(s.ints.empty());
    EXPECT_TRUE(s.items.empty());
    EXPECT_FALSE(s.maybe.has_value());
    EXPECT_FALSE(s.section.has_value());
  }
}

TEST(JsonFieldsTest, NumbersSentAsDecimalTextAndWholeFloatsAreRead) {
  LogCapture log;
  // Quoted decimals are read as numbers, minus sign included. 4.0 goes into an int because nothing
  // is lost, unlike the 5.5 refused in the table above.
  const Sample s = ReadSample(R"({"i": "-12", "big": "123456789012", "f": "12.50", "d": "-0.5", "id": 200001,
                                  "any": {"k": [1]}, "inner": {"n": 4.0}})");
  EXPECT_EQ(s.i, -12);
  EXPECT_EQ(s.big, 123456789012);
  EXPECT_FLOAT_EQ(s.f, 12.5f);
  EXPECT_DOUBLE_EQ(s.d, -0.5);
  EXPECT_EQ(s.id, "200001");  // a number in a text field that takes one: its decimal text
  EXPECT_EQ(s.any, R"({"k":[1]})");
  EXPECT_EQ(s.inner.n, 4);
  EXPECT_TRUE(log.Empty());
  // The fraction survives: the text is not cut to "12".
  EXPECT_EQ(ReadSample(R"({"id": 12.5})").id, "12.5");
}

TEST(JsonFieldsTest, ABadElementBecomesTheElementsDefaultInPlace) {
  LogCapture log;
  const Sample s = ReadSample(R"({"ints": [1, "x", 3, null, 5], "items": [{"n": 1}, 2, {"n": 3}]})");
  EXPECT_EQ(s.ints, (std::vector<int>{1, 0, 3, 0, 5}));
  ASSERT_EQ(s.items.size(), 3u);
  EXPECT_EQ(s.items[1].n, 7);
  EXPECT_EQ(s.items[2].n, 3);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sample.ints[1]"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sample.items[1]"), 1);
  EXPECT_EQ(log.Lines().size(), 2u);  // null is an absent element, not a wrong one
}

TEST(JsonFieldsTest, AWarningInsideANestedRecordNamesThatRecord) {
  LogCapture log;
  const Sample s = ReadSample(R"({"inner": {"n": "seven", "s": "kept"}, "items": [{"s": 9}]})");
  EXPECT_EQ(s.inner.n, 7);
  EXPECT_EQ(s.inner.s, "kept");
  // The prefix is the nested record's name, not a path from the top such as "Sample.inner.n". Only
  // an element that is itself of the wrong type is named through its list, as in
  // "Sample.items[1]".
  EXPECT_EQ(log.Count(LogLevel::Warning, "Inner.n:"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Inner.s:"), 1);
}

TEST(JsonFieldsTest, AnythingButAnObjectGivesTheDefaultRecord) {
  // The quoted braces are a JSON string, which is not parsed a second time, so it counts as a
  // broken reply like the array and the number.
  for (const char* text : {"null", "[]", "3", R"("{}")", "true"}) {
    SCOPED_TRACE(text);
    LogCapture log;
    const Sample s = ReadSample(text);
    EXPECT_EQ(s.i, -1);
    EXPECT_EQ(s.text, "dflt");
    // Null is no reply at all; anything else is a broken one worth a line.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Sample:"), std::string(text) == "null" ? 0 : 1);
  }
}

TEST(JsonFieldsTest, ReadsThePlainJsonTypeToo) {
  // ReadSample goes through ordered_json; this call passes nlohmann::json, a different type, so
  // the reader has to work with both.
  const auto s = torv::fields::Read<Sample>(nlohmann::json::parse(R"({"i": "5", "items": [{"n": 2}]})"));
  EXPECT_EQ(s.i, 5);
  ASSERT_EQ(s.items.size(), 1u);
  EXPECT_EQ(s.items[0].n, 2);
}

// What the app stored itself is read whole or not at all.
TEST(JsonFieldsTest, ReadCompleteTakesOnlyARecordWithEveryFieldOfItsOwnType) {
  // Every key has to be there, but null will do for the two optionals. The field's own type is
  // meant loosely in three places: the whole number 2 suits the double d, 42 suits id and an array
  // suits any.
  const Json whole = Json::parse(R"({
    "i": 3, "big": 4, "f": 1.5, "d": 2, "b": false, "text": "t", "id": 42, "any": [1],
    "inner": {"n": 1, "s": "y"}, "ints": [1, 2], "items": [{"n": 5, "s": "z"}], "maybe": null, "section": null})");
  LogCapture log;
  std::string why;
  const auto read = torv::fields::ReadComplete<Sample>(whole, &why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->i, 3);
  EXPECT_EQ(read->id, "42");
  EXPECT_EQ(read->any, "[1]");
  EXPECT_EQ(read->items[0].s, "z");
  EXPECT_FALSE(read->maybe);

  // Stricter than Read, which accepts both "3" and 3.0 for an int. The reason gives the path from
  // the top, so a fault inside a list element reads "items[0].s".
  const struct {
    const char* key;
    Json value;  // null: the key is removed
    const char* why;
  } cases[] = {
      {"i", nullptr, "i is missing"},
      {"i", "3", "i has the wrong type"},
      {"i", 3.0, "i has the wrong type"},
      {"f", "1.5", "f has the wrong type"},
      {"text", 5, "text has the wrong type"},
      {"inner", Json{{"n", 1}}, "inner.s is missing"},
      {"ints", Json::array({1, "2"}), "ints[1] has the wrong type"},
      {"items", Json::array({Json{{"n", 1}, {"s", 2}}}), "items[0].s has the wrong type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh copy for each case, so exactly one thing is wrong and the reason can only be about
    // that.
    Json broken = whole;
    if (c.value.is_null()) {
      broken.erase(c.key);
    } else {
      broken[c.key] = c.value;
    }
    std::string reason;
    EXPECT_FALSE(torv::fields::ReadComplete<Sample>(broken, &reason));
    EXPECT_EQ(reason, c.why);
  }
  // The reason may be left out. Where Read would give a default record for an array, this gives
  // none.
  EXPECT_FALSE(torv::fields::ReadComplete<Sample>(Json::array()));
  // Failures are reported through the reason alone; none of the cases above writes a log line.
  EXPECT_TRUE(log.Empty());
}

}  // namespace

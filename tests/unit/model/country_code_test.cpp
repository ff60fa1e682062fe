// Country codes: the table, reading numbers and text, and the flag fall-back.

#include "model/account/country_code.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/log_capture.h"

namespace {

using torv::LogLevel;
using torv::test::LogCapture;

TEST(CountryCodeTest, OneHundredTenMembersInOrderWithIsoNumbers) {
  const auto all = CountryCodeFactory::All();
  ASSERT_EQ(all.size(), 110u);
  EXPECT_EQ(all.front().code, CountryCode::None);
  EXPECT_EQ(all.back().code, CountryCode::OtherCountry);
  EXPECT_STREQ(all[1].name, "AmericanSamoa");
  EXPECT_STREQ(all[8].name, "Armenia");  // listed after Bahamas
  std::set<int> values;
  for (const auto& c : all) {
    const int v = static_cast<int>(c.code);
    // insert().second is false for a number already in the set, so two countries sharing a value
    // fail here with the later one's name.
    EXPECT_TRUE(values.insert(v).second) << c.name;
    if (c.code != CountryCode::None && c.code != CountryCode::OtherCountry) {
      // Real countries carry 1000 plus their ISO 3166 numeric code: Japan is 392, so 1392, and
      // Armenia is 051, so 1051. None and OtherCountry lie outside that scheme and are left out of
      // the range check.
      EXPECT_GT(v, 1000) << c.name;
      EXPECT_LT(v, 1900) << c.name;
    }
    EXPECT_EQ(CountryCodeFactory::FromName(c.name), c.code) << c.name;
  }
  struct Case {
    CountryCode code;
    int value;
  };
  for (const auto& c : {Case{CountryCode::Japan, 1392}, Case{CountryCode::UnitedStates, 1840},
                        Case{CountryCode::Armenia, 1051}, Case{CountryCode::Taiwan, 1158},
                        Case{CountryCode::CôtedIvoire, 1384}, Case{CountryCode::OtherCountry, 9999}}) {
    EXPECT_EQ(static_cast<int>(c.code), c.value);
  }
  EXPECT_EQ(CountryCodeFactory::Name(CountryCode::CôtedIvoire), "CôtedIvoire");
}

TEST(CountryCodeTest, NumbersAndTextOutsideTheTableBecomeOtherCountry) {
  struct Case {
    const char* text;
    CountryCode code;
    const char* error;
  };
  // A null error means nothing may be logged. "9999" gives the same code as an unknown number but
  // is in the table, so it stays quiet. "1392.0" fails because the whole text has to be an
  // integer, and the message repeats the text as it came.
  const Case cases[] = {
      {"1392", CountryCode::Japan, nullptr},
      {"0", CountryCode::None, nullptr},
      {"9999", CountryCode::OtherCountry, nullptr},
      {"12", CountryCode::OtherCountry, "Unexpected country code. 12"},
      {"1000", CountryCode::OtherCountry, "Unexpected country code. 1000"},
      {"abc", CountryCode::OtherCountry, "Unexpected country code. abc"},
      {"1392.0", CountryCode::OtherCountry, "Unexpected country code. 1392.0"},
      {"", CountryCode::OtherCountry, "Unexpected country code. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Opened anew for each case, so an error from one text cannot count towards the next.
    LogCapture log;
    EXPECT_EQ(CountryCodeFactory::FromString(c.text), c.code);
    if (c.error) {
      EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
    } else {
      EXPECT_TRUE(log.Empty());
    }
  }
  EXPECT_EQ(CountryCodeFactory::FromInt(1840), CountryCode::UnitedStates);
}

TEST(CountryCodeTest, AMissingFlagShowsJapansWithAWarning) {
  // Builds a lookup that finds exactly one path. The path is captured by value because the
  // returned lambda outlives the argument.
  const auto only = [](const std::string& present) {
    return [present](const std::string& path) { return path == present; };
  };
  LogCapture log;
  EXPECT_EQ(CountryFlag::PathFor(CountryCode::Taiwan, only("Flags/1158")), "Flags/1158");
  EXPECT_TRUE(log.Empty());
  // Only 1392 exists here, so Taiwan's own 1158 is not found and Japan's path comes back. The
  // warning names the country that was asked for, not the one shown.
  EXPECT_EQ(CountryFlag::PathFor(CountryCode::Taiwan, only("Flags/1392")), "Flags/1392");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Can not find flag. code:Taiwan"));
}

}  // namespace

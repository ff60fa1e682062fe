#pragma once
// The wall clock and time zone that coupon expiry and chat time stamps are judged by, and
// the parser for the date-time texts the server sends. Tests set the time and the zone, so
// expiry and display do not depend on the machine running them.

#include <chrono>
#include <optional>
#include <string>

namespace torv::domain {

using WallTime = std::chrono::system_clock::time_point;

// A calendar date and time of day, without a zone.
struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

class LocalClock {
 public:
  // The current time: the system's, or the one a test set.
  static WallTime Now();
  static void Set(WallTime now);
  // Back to the system's time and zone.
  static void UseSystem();
  // A fixed distance from universal time instead of the machine's zone (tests, and a phone
  // that reports its zone that way).
  static void SetUtcOffset(std::chrono::seconds offset);

  static CivilTime ToLocal(WallTime time);
  // nullopt for a date that does not exist (31 April) or lies outside what the clock holds.
  static std::optional<WallTime> FromLocal(const CivilTime& local);
  // 00:00 of the current local day.
  static WallTime StartOfToday();
};

// Reads the date-time texts servers send: "2019-05-01 12:00:00", "2019/05/01 12:00",
// "2019-05-01T12:00:00.250Z", "2019-05-01T12:00:00+09:00", "2019-05-01". Leading and trailing
// white space is ignored; anything else, or a date that does not exist, gives nullopt.
struct ParsedDateTime {
  CivilTime time;
  std::optional<std::chrono::seconds> offset;  // the text's own offset, when it has one
};
std::optional<ParsedDateTime> ParseDateTimeText(const std::string& text);

// The moment a text names, reading a text without an offset as local time or as universal
// time.
std::optional<WallTime> ParseLocalDateTimeText(const std::string& text);
std::optional<WallTime> ParseUniversalDateTimeText(const std::string& text);

}  // namespace torv::domain

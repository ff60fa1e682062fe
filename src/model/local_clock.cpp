/*
 * Converts between moments and calendar fields, through a fixed offset when one is set and through
 * the C library's zone otherwise, and parses date-time texts. The set time and offset share one
 * Settings object that is read afresh on each call, so a change takes effect from the next
 * conversion. ParseDateTimeText checks shape and field ranges; the two functions after it turn its
 * result into a moment and differ only in how they read a text without an offset.
 */
#include "model/local_clock.h"

#include <cctype>
#include <ctime>

#include "runtime/run_state.h"

namespace torv::domain {
namespace {

using std::chrono::seconds;
using std::chrono::sys_days;

// The two are independent: a set time can go with the machine's zone, and a fixed offset with the
// system's time.
struct Settings {
  std::optional<WallTime> now;
  std::optional<seconds> offset;
};

Settings& Current() {
  return runtime::PerRun<Settings>();
}

std::optional<sys_days> Days(int year, int month, int day) {
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  // Without this test the conversion below would carry an excess day over, turning 31 April into 1
  // May.
  if (!ymd.ok()) return std::nullopt;
  return sys_days{ymd};
}

// The moment `civil` names when read as universal time.
std::optional<WallTime> AsUniversal(const CivilTime& civil) {
  // Second 60 is let in for leap seconds and carries over: 23:59:60 becomes 00:00:00 of the next
  // day. The day is left to Days, which knows the month's length.
  if (civil.year < 1 || civil.year > 9999 || civil.month < 1 || civil.month > 12 || civil.hour < 0 ||
      civil.hour > 23 || civil.minute < 0 || civil.minute > 59 || civil.second < 0 || civil.second > 60) {
    return std::nullopt;
  }
  const auto days = Days(civil.year, civil.month, civil.day);
  if (!days) return std::nullopt;
  return WallTime{*days} + std::chrono::hours(civil.hour) + std::chrono::minutes(civil.minute) + seconds(civil.second);
}

CivilTime UniversalParts(WallTime time) {
  // Rounds down rather than toward zero, so the time of day is not negative before 1970: one
  // second before the epoch is 23:59:59 on 31 December 1969.
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{std::chrono::floor<seconds>(time - day)};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
          static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

// A small cursor over the text; each reader consumes what it matched.
struct Cursor {
  const std::string& text;
  std::size_t at = 0;
  bool End() const { return at >= text.size(); }
  // The NUL at the end matches no digit and none of the characters asked for below, so readers
  // stop there.
  char Peek() const { return End() ? '\0' : text[at]; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++at;
    return true;
  }
  // Exactly `minDigits` to `maxDigits` decimal digits.
  std::optional<int> Number(int minDigits, int maxDigits) {
    int value = 0, count = 0;
    // Stops at maxDigits and leaves the rest to the next reader. Nine digits, the most asked for
    // below, still fit an int.
    while (count < maxDigits && std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = value * 10 + (Peek() - '0');
      ++at;
      ++count;
    }
    if (count < minDigits) return std::nullopt;
    return value;
  }
};

}  // namespace

WallTime LocalClock::Now() {
  const auto& s = Current();
  return s.now ? *s.now : std::chrono::system_clock::now();
}

void LocalClock::Set(WallTime now) { Current().now = now; }

void LocalClock::UseSystem() { Current() = {}; }

void LocalClock::SetUtcOffset(seconds offset) { Current().offset = offset; }

CivilTime LocalClock::ToLocal(WallTime time) {
  // Shifts the moment and reads it as universal time; at +9 hours, 20:00 universal gives 05:00 of
  // the next day. FromLocal subtracts the same offset.
  if (const auto offset = Current().offset) return UniversalParts(time + *offset);
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::optional<WallTime> LocalClock::FromLocal(const CivilTime& local) {
  // Has to come before mktime, which normalises fields that are out of range instead of refusing
  // them.
  const auto universal = AsUniversal(local);  // checks the fields
  if (!universal) return std::nullopt;
  if (const auto offset = Current().offset) return *universal - *offset;
  std::tm parts{};
  parts.tm_year = local.year - 1900;
  parts.tm_mon = local.month - 1;
  parts.tm_mday = local.day;
  parts.tm_hour = local.hour;
  parts.tm_min = local.minute;
  parts.tm_sec = local.second;
  parts.tm_isdst = -1;  // whatever daylight saving time held then
  const std::time_t t = std::mktime(&parts);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}

WallTime LocalClock::StartOfToday() {
  // Midnight is found through the local fields, because rounding the moment itself down to a whole
  // day would give universal midnight.
  CivilTime today = ToLocal(Now());
  today.hour = today.minute = today.second = 0;
  if (auto start = FromLocal(today)) return *start;
  return Now();
}

std::optional<ParsedDateTime> ParseDateTimeText(const std::string& raw) {
  std::size_t first = 0, last = raw.size();
  while (first < last && std::isspace(static_cast<unsigned char>(raw[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(raw[last - 1]))) --last;
  // Needs a name of its own: the cursor holds only a reference to it.
  const std::string text = raw.substr(first, last - first);
  Cursor c{text};
  ParsedDateTime parsed;
  auto year = c.Number(4, 4);
  if (!year) return std::nullopt;
  // Whichever separator comes first must come again, so "2019-05/01" is refused.
  const char separator = c.Peek();
  if (separator != '-' && separator != '/') return std::nullopt;
  c.Eat(separator);
  auto month = c.Number(1, 2);
  if (!month || !c.Eat(separator)) return std::nullopt;
  auto day = c.Number(1, 2);
  if (!day) return std::nullopt;
  parsed.time.year = *year;
  parsed.time.month = *month;
  parsed.time.day = *day;
  // A text with only a date keeps the time at 00:00:00.
  if (!c.End()) {
    if (!c.Eat('T') && !c.Eat(' ')) return std::nullopt;
    while (c.Eat(' ')) {
    }
    auto hour = c.Number(1, 2);
    if (!hour || !c.Eat(':')) return std::nullopt;
    auto minute = c.Number(2, 2);
    if (!minute) return std::nullopt;
    parsed.time.hour = *hour;
    parsed.time.minute = *minute;
    if (c.Eat(':')) {
      auto second = c.Number(2, 2);
      if (!second) return std::nullopt;
      parsed.time.second = *second;
      if (c.Eat('.') && !c.Number(1, 9)) return std::nullopt;  // fractions are dropped
    }
    if (c.Eat('Z')) {
      parsed.offset = seconds(0);
    } else if (c.Peek() == '+' || c.Peek() == '-') {
      const int sign = c.Peek() == '-' ? -1 : 1;
      c.at++;
      auto hours = c.Number(2, 2);
      if (!hours) return std::nullopt;
      // The colon is optional: "+0900" and "+09:00" both give 32400 seconds.
      c.Eat(':');
      auto minutes = c.Number(2, 2);
      if (!minutes || *hours > 14 || *minutes > 59) return std::nullopt;
      // The sign covers the minutes too: "-03:30" gives -12600 seconds.
      parsed.offset = seconds(sign * (*hours * 3600 + *minutes * 60));
    }
  }
  // Field ranges are checked only here, on the finished result, which is why the callers below can
  // dereference AsUniversal without a test.
  if (!c.End() || !AsUniversal(parsed.time)) return std::nullopt;
  return parsed;
}

std::optional<WallTime> ParseLocalDateTimeText(const std::string& text) {
  const auto parsed = ParseDateTimeText(text);
  if (!parsed) return std::nullopt;
  // The text's own offset outranks the clock's: 12:00 at +09:00 is 03:00 universal in any local
  // zone.
  if (parsed->offset) return *AsUniversal(parsed->time) - *parsed->offset;
  return LocalClock::FromLocal(parsed->time);
}

std::optional<WallTime> ParseUniversalDateTimeText(const std::string& text) {
  const auto parsed = ParseDateTimeText(text);
  if (!parsed) return std::nullopt;
  return *AsUniversal(parsed->time) - parsed->offset.value_or(seconds(0));
}

}  // namespace torv::domain

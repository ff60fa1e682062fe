/*
 * Converts between clock times and text in the device's local time zone. Both formatters split the
 * time through LocalParts, and the parser reverses that with mktime, so fractions of a second are
 * lost and text read back under another time zone gives a different instant.
 */
#include "net/session/local_date_time.h"

#include <cstdio>
#include <ctime>

namespace torv::net {
namespace {

std::tm LocalParts(SystemTime time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

std::string FormatLocalDateTime(SystemTime time) {
  const std::tm t = LocalParts(time);
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::optional<SystemTime> ParseLocalDateTime(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char rest = 0;
  // The final %c catches trailing text: "2026/12/23 14:05:09" yields 6 conversions, the same with
  // an "x" appended yields 7, and a date alone yields 3; only 6 passes.
  if (std::sscanf(text.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &rest) !=
      6) {
    return std::nullopt;
  }
  // Second 60 is let through; mktime carries 14:05:60 over to 14:06:00.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || year < 1970) {
    return std::nullopt;
  }
  std::tm parts{};
  // tm counts years from 1900 and months from 0, so 2026/12 becomes 126 and 11.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;  // whatever daylight saving time held then
  const std::time_t t = std::mktime(&parts);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}

std::string LongTimeText(SystemTime time) {
  const std::tm t = LocalParts(time);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace torv::net

/*
 * Splits a dotted version text into exactly three parts, reads them as ints and joins them into
 * the server's number. The forms without an argument pass the device's version text to the forms
 * that take one, so both go through the same checks. Each number is read by splitting the text
 * afresh.
 */
#include "model/account/app_version.h"

#include <charconv>
#include <optional>
#include <system_error>
#include <vector>

#include "base/exceptions.h"
#include "platform/platform.h"

namespace {

// Succeeds only when the whole text is consumed and fits an int: "3b", "+3" and "" give nullopt,
// while "-3" and "03" are read.
std::optional<int> ParseInteger(const std::string& text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::vector<std::string> Parts(const std::string& version) {
  // Starting with one empty part makes "1..3" three parts; its empty middle is refused later, in
  // NumberAt.
  std::vector<std::string> parts(1);
  for (char c : version) {
    if (c == '.') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() != 3) throw torv::InvalidAppVersionException("App version is invalid format. " + version);
  return parts;
}

int NumberAt(const std::string& version, int index, const char* name) {
  const auto value = ParseInteger(Parts(version)[static_cast<std::size_t>(index)]);
  if (!value) throw torv::InvalidAppVersionException(std::string(name) + " version is not numeric.");
  return *value;
}

std::string AtLeastTwoDigits(int value) {
  // Widening to long long before negating keeps the lowest int from overflowing.
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::string AppVersion::VersionText() { return torv::platform::Platform::Device().AppVersion(); }

int AppVersion::MajorCode(const std::string& version) { return NumberAt(version, 0, "major"); }
int AppVersion::MinorCode(const std::string& version) { return NumberAt(version, 1, "minor"); }
int AppVersion::BuildCode(const std::string& version) { return NumberAt(version, 2, "build"); }

int AppVersion::GetServerCode(const std::string& version) {
  const std::string joined =
      std::to_string(MajorCode(version)) + std::to_string(MinorCode(version)) + AtLeastTwoDigits(BuildCode(version));
  // The joined digits can exceed an int even when each part fits: 1000.1000.1000 joins to
  // 100010001000 and throws.
  const auto code = ParseInteger(joined);
  if (!code) throw torv::InvalidAppVersionException("invalid app version for server check.");
  return *code;
}

int AppVersion::MajorCode() { return MajorCode(VersionText()); }
int AppVersion::MinorCode() { return MinorCode(VersionText()); }
int AppVersion::BuildCode() { return BuildCode(VersionText()); }
int AppVersion::GetServerCode() { return GetServerCode(VersionText()); }

/*
 * Splits the text at its commas and turns each group of three fields into a beacon. A wrong field
 * count voids the whole report, while a bad number costs only its own triple.
 */
#include "model/checkin/beacon_report.h"

#include <charconv>

bool BeaconReport::ParseInt32(std::string_view text, int& out) {
  // std::from_chars takes a minus but no plus, so the plus is dropped here; without the second
  // test "+-5" would then read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

BeaconReport BeaconReport::Parse(std::string_view text) {
  BeaconReport report;
  if (text.empty()) {
    report.empty = true;
    return report;
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // A trailing comma counts: "uuid,101,10," splits into four fields, the last one empty, and is
  // malformed.
  if (parts.size() % 3 != 0) {
    report.malformed = true;
    return report;
  }
  for (std::size_t i = 0; i < parts.size(); i += 3) {
    int major = 0;
    int minor = 0;
    if (!ParseInt32(parts[i + 1], major) || !ParseInt32(parts[i + 2], minor)) {
      ++report.unreadable;
      continue;
    }
    report.beacons.emplace_back(std::string(parts[i]), major, minor);
  }
  return report;
}

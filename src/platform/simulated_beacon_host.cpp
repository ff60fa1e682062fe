/*
 * Turns a text file into beacon reports. Starting runs one round at once and then a repeating
 * timer on the current runtime; each round reads the file, parses it, logs problems and passes the
 * formatted list to the sink. A missing or oversized file reads as empty text, so the sink still
 * gets a report, built from no beacons. Stopping or destroying the host cancels the timer, whose
 * callback holds a plain this pointer.
 */
#include "platform/simulated_beacon_host.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/log.h"
#include "runtime/runtime.h"

namespace torv::platform {

namespace {

bool IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Dashes at these offsets give the 8-4-4-4-12 grouping. The cast below matters because
    // isxdigit is undefined for negative char values.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

bool ParseUint16(std::string_view text, int& out) {
  // Five digits keep value at 99999 or less, so int cannot overflow before the range check:
  // "65536" is refused there, while "00010" gives 10. On failure out is left unchanged.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 0xFFFF) return false;
  out = value;
  return true;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

SimulatedBeaconHost::BeaconList SimulatedBeaconHost::ParseBeaconList(std::string_view text) {
  BeaconList list;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    // A run of separators counts as one, so "id, 101,,10" gives three fields; '\r' is among them
    // so that files with CRLF line ends parse too.
    while (at < line.size()) {
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == ',' || line[at] == '\r')) ++at;
      std::size_t from = at;
      while (at < line.size() && !(line[at] == ' ' || line[at] == '\t' || line[at] == ',' || line[at] == '\r')) ++at;
      if (at > from) fields.push_back(line.substr(from, at - from));
    }
    // This skips the break at the bottom, but on the last line start is already text.size() + 1,
    // so the loop condition ends the loop.
    if (fields.empty() || fields[0].front() == '#') continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    IBeaconAdvertisement beacon;
    if (fields.size() != 3) {
      list.errors.push_back(where + "expected a UUID, a major and a minor");
    } else if (!IsUuid(fields[0])) {
      list.errors.push_back(where + "not a UUID");
    } else if (!ParseUint16(fields[1], beacon.major) || !ParseUint16(fields[2], beacon.minor)) {
      list.errors.push_back(where + "major and minor are numbers from 0 to 65535");
    } else {
      beacon.uuid = Upper(fields[0]);
      list.beacons.push_back(std::move(beacon));
    }
    if (end == text.size()) break;
  }
  return list;
}

SimulatedBeaconHost::SimulatedBeaconHost(std::string path, ReportSink sink)
    : mPath(std::move(path)), mSink(std::move(sink)) {}

SimulatedBeaconHost::~SimulatedBeaconHost() { StopBeaconRanging(); }

void SimulatedBeaconHost::StartBeaconRanging() {
  auto* rt = runtime::Runtime::Current();
  // A nonzero mTimer means ranging is already on, so a second start adds no second timer.
  if (!rt || mTimer != 0) return;
  Log::i("simulated beacons from " + mPath + " (one line per beacon in range)");
  RunRound();
  mTimer = rt->Every(kRoundSeconds, [this] { RunRound(); });
}

void SimulatedBeaconHost::StopBeaconRanging() {
  if (mTimer == 0) return;
  if (auto* rt = runtime::Runtime::Current()) rt->CancelTimer(mTimer);
  mTimer = 0;
}

std::string SimulatedBeaconHost::ReadFile(std::string& notice) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(mPath, error)) return {};
  const auto size = std::filesystem::file_size(mPath, error);
  if (error) return {};
  // Checked before opening, so an oversized file is not loaded; the notice reaches the log through
  // RunRound.
  if (size > kMaxFileBytes) {
    notice = "simulated beacons: " + mPath + " is too large for a beacon list; nothing is in range";
    return {};
  }
  std::ifstream in(mPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SimulatedBeaconHost::RunRound() {
  std::string notice;
  std::string text = ReadFile(notice);
  BeaconList list = ParseBeaconList(text);
  // Each error brings its own leading newline; the log call drops the first one when no notice
  // from ReadFile precedes it.
  for (const auto& error : list.errors) notice += "\nsimulated beacons: " + mPath + " " + error + " (skipped)";
  // Said once per content of the file, not once a second.
  if (notice != mLastNotice && !notice.empty()) Log::w(notice.front() == '\n' ? notice.substr(1) : notice);
  // Stored even when empty, so a mistake that is corrected and later made again is logged again.
  mLastNotice = std::move(notice);
  if (mSink) mSink(FormatBeaconReport(list.beacons));
}

}  // namespace torv::platform

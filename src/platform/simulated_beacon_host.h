#pragma once
// Beacons for a machine without a radio: a small text file says which beacons are in range,
// one per line, and every ranging round (one second of app time) the file is read again and
// reported as the radio would. Editing the file is walking about: add the shop's line to walk
// in, empty the file (or delete it) to walk out.
//
//   # the demo shop
//   8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10
//
// A line is a UUID, a major and a minor (0 to 65535), separated by spaces or commas; blank
// lines and lines starting with '#' are skipped. A line that is not a beacon is skipped and
// named in the log once, until the file changes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/beacon_host.h"
#include "platform/ibeacon_advertisement.h"

namespace torv::platform {

class SimulatedBeaconHost : public IBeacon {
 public:
  static constexpr double kRoundSeconds = 1.0;
  // Larger files are not beacon lists; they are refused rather than read.
  static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

  struct BeaconList {
    std::vector<IBeaconAdvertisement> beacons;
    std::vector<std::string> errors;  // "line N: why"
  };
  static BeaconList ParseBeaconList(std::string_view text);

  SimulatedBeaconHost(std::string path, ReportSink sink);
  ~SimulatedBeaconHost() override;
  SimulatedBeaconHost(const SimulatedBeaconHost&) = delete;
  SimulatedBeaconHost& operator=(const SimulatedBeaconHost&) = delete;

  void RequestPermission() override {}
  // Rounds on the current runtime's clock, the first one at once.
  void StartBeaconRanging() override;
  void StopBeaconRanging() override;

  // Reads the file and reports it (what each round does).
  void RunRound();
  const std::string& Path() const { return mPath; }

 private:
  std::string ReadFile(std::string& notice);

  std::string mPath;
  ReportSink mSink;
  std::uint64_t mTimer = 0;
  std::string mLastNotice;
};

}  // namespace torv::platform

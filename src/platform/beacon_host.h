#pragma once
// The phone side of beacon ranging. A host ranges on its own and hands each round to the
// app as one text report (see domain/checkin/beacon_report.h) on the main thread, an empty
// text when nothing is in range. The three operations exist for a host that must be told;
// the app itself does not call them.

#include <functional>
#include <string>

namespace torv::platform {

class IBeacon {
 public:
  using ReportSink = std::function<void(const std::string& report)>;

  virtual ~IBeacon() = default;
  virtual void RequestPermission() = 0;
  virtual void StartBeaconRanging() = 0;
  virtual void StopBeaconRanging() = 0;
};

// A host with no radio at all: it never reports.
class NoBeacon : public IBeacon {
 public:
  void RequestPermission() override {}
  void StartBeaconRanging() override {}
  void StopBeaconRanging() override {}
};

}  // namespace torv::platform

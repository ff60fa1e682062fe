/*
 * Makes the beacon set on the runtime, then picks a beacon host, connects its reports to that set
 * and starts it ranging.
 */
#include "shell/beacon_wiring.h"

#include "model/checkin/beacon_core.h"
#include "services/checkin/check_in_service.h"
#include "platform/qt_beacon_scanner.h"
#include "platform/simulated_beacon_host.h"
#include "runtime/runtime.h"

namespace torv::shell {

void CreateBeaconCore(runtime::Runtime& runtime) {
  runtime.CreateObject("BeaconCore").AddComponent<BeaconCore>();
  CheckInService::Instance();  // it keeps the detected beacons' check-ins alive
}

std::unique_ptr<platform::IBeacon> StartBeaconHost(const QString& beaconsFile) {
  // The set is looked up for each report, so one arriving without a set is dropped.
  auto report = [](const std::string& text) {
    if (auto* core = BeaconCore::Instance()) core->OnScanBeacon_Success(text);
  };
  std::unique_ptr<platform::IBeacon> host;
  if (!beaconsFile.isEmpty()) {
    host = std::make_unique<platform::SimulatedBeaconHost>(beaconsFile.toStdString(), report);
  } else {
    host = std::make_unique<QtBeaconScanner>(report);
  }
  // Only a bare pointer is passed; the caller owns the host.
  if (auto* core = BeaconCore::Instance()) core->SetBeacon(host.get());
  host->StartBeaconRanging();
  return host;
}

}  // namespace torv::shell

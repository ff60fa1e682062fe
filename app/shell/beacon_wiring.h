#pragma once
// Beacons in the desktop shell: the detected-beacon set made before the first scene, and a
// host that feeds it, either the Bluetooth radio or, given a file, the simulated beacons
// whose lines are the beacons in range (see platform/simulated_beacon_host.h).

#include <QString>
#include <memory>

#include "platform/beacon_host.h"

namespace torv::runtime {
class Runtime;
}

namespace torv::shell {

// Makes the long-lived beacon set on the runtime; call before the first scene loads.
void CreateBeaconCore(runtime::Runtime& runtime);

// The host for this run, already ranging: simulated when beaconsFile is given, else the radio.
std::unique_ptr<platform::IBeacon> StartBeaconHost(const QString& beaconsFile);

}  // namespace torv::shell

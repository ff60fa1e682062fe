// Feeds arbitrary ranging reports to the detected-beacon set, and the same bytes to the
// advertisement decoder and the simulated host's line reader: whatever a host or a file
// says, nothing crashes, the set never holds one beacon twice, and an empty report empties it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>

#include "base/log.h"
#include "model/checkin/beacon_core.h"
#include "model/checkin/beacon_report.h"
#include "platform/ibeacon_advertisement.h"
#include "platform/simulated_beacon_host.h"
#include "runtime/clock.h"
#include "runtime/runtime.h"

namespace {

struct World {
  World() : runtime(std::make_shared<torv::runtime::ManualClock>(0.0)) {
    torv::runtime::Runtime::SetCurrent(&runtime);
    core = &runtime.CreateObject("BeaconCore").AddComponent<BeaconCore>();
  }
  torv::runtime::Runtime runtime;
  BeaconCore* core = nullptr;
};

World& TheWorld() {
  static World* world = new World();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Log::EnableLog = false;
  World& world = TheWorld();
  const std::string text(reinterpret_cast<const char*>(data), size);

  BeaconReport report = BeaconReport::Parse(text);
  for (const auto& beacon : report.beacons) {
    if (beacon.BeaconID() != beacon.Minor() + beacon.Major()) std::abort();
    if (beacon.Major().size() < 5 || beacon.Minor().size() < 2) std::abort();
  }

  // Two reports: the input, then the input with its first half, so still-alive paths run.
  world.core->OnScanBeacon_Success(text);
  world.core->OnScanBeacon_Success(text.substr(0, text.size() / 2));
  if (text.empty() && world.core->IsBeaconDetected()) std::abort();
  std::unordered_set<std::string> ids;
  for (const auto& beacon : world.core->DetectBeacons)
    if (!ids.insert(beacon.BeaconID()).second) std::abort();
  if (world.core->DetectBeacons.Count() > 256) world.core->OnScanBeacon_Success("");
  if (!ids.empty()) world.core->Lost(*ids.begin());

  auto ad = torv::platform::DecodeIBeaconAdvertisement(std::span<const std::uint8_t>(data, size));
  if (ad && (ad->uuid.size() != 36 || ad->major < 0 || ad->major > 65535 || ad->minor < 0 || ad->minor > 65535))
    std::abort();
  auto list = torv::platform::SimulatedBeaconHost::ParseBeaconList(text);
  // What the simulated host reports must read back as the same beacons.
  BeaconReport back = BeaconReport::Parse(torv::platform::FormatBeaconReport(list.beacons));
  if (back.malformed || back.unreadable != 0 || back.beacons.size() != list.beacons.size()) std::abort();
  return 0;
}

#include "model/checkin/beacon_core.h"

#include <exception>

#include "base/color.h"
#include "base/log.h"
#include "model/checkin/beacon_report.h"
#include "runtime/run_state.h"

namespace {
struct InstalledSink {
  IBeaconPresenceSink* sink = nullptr;
};
IBeaconPresenceSink*& Sink() { return torv::runtime::PerRun<InstalledSink>().sink; }
}  // namespace

void BeaconCore::SetStillAliveSink(IBeaconPresenceSink* sink) { Sink() = sink; }

void BeaconCore::TakeBackStillAliveSink(const IBeaconPresenceSink* sink) {
  if (Sink() == sink) Sink() = nullptr;
}

void BeaconCore::Awake() {
  if (IsDuplicate()) return;
  if (auto* rt = torv::runtime::Runtime::Current()) {
    rt->Every(kStateLogSeconds, [this] { PrintBeaconState(); }, false, Object().GetRef());
  }
}

void BeaconCore::OnScanBeacon_Success(const std::string& msg) {
  // A subscriber that refuses a beacon ends this report only; the host never sees it.
  try {
    HandleReport(msg);
  } catch (const std::exception& e) {
    Log::e(std::string("beacon report stopped by a subscriber: ") + e.what());
  } catch (...) {
    Log::e("beacon report stopped by a subscriber");
  }
}

void BeaconCore::HandleReport(const std::string& msg) {
  // The host reports every ranging round, also before sign-in: the console hears of a report
  // only when it differs from the one before.
  const bool changed = mLastReport != msg;
  mLastReport = msg;
  if (changed) Log::i("Beacon detected. " + msg);
  BeaconReport report = BeaconReport::Parse(msg);
  if (report.empty) {
    if (changed) Log::i("detect beacons with empty.");
    // Ranging reports an empty result at every scan while nothing is in range. Only the first
    // one clears anything: a reset for each would check out, a second after it was made, a
    // check-in that came from a QR code, not from a beacon.
    if (DetectBeacons.Count() > 0) DetectBeacons.Clear();
    return;
  }
  if (report.malformed) return;
  if (changed) {
    for (int i = 0; i < report.unreadable; ++i) Log::e("minor can't parse to int.");
    for (const auto& beacon : report.beacons) Log::i(beacon.ToString());
  }
  for (const auto& beacon : report.beacons) {
    if (DetectBeacons.Contains(beacon)) {
      if (IBeaconPresenceSink* sink = Sink()) sink->StillAlive(beacon);
    } else {
      DetectBeacons.Add(beacon);
    }
  }
}

void BeaconCore::OnPrintBeaconLog(const std::string& msg) { Log::i("UUID:" + msg, torv::Color::Yellow()); }

void BeaconCore::Lost(const std::string& beaconId) {
  const auto& items = DetectBeacons.Items();
  for (int i = 0; i < DetectBeacons.Count(); ++i) {
    if (items[i].BeaconID() == beaconId) {
      DetectBeacons.RemoveAt(i);
      return;
    }
  }
}

void BeaconCore::PrintBeaconState() const {
  std::string text = "Some beacons found => ";
  for (const auto& beacon : DetectBeacons) text += "\n" + beacon.BeaconID();
  Log::i(text);
}

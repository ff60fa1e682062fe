// How a beacon-found device keeps itself checked in and reports itself lost, on the manual clock.

#include "model/checkin/beacon_presence.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/app_world.h"
#include "support/log_capture.h"

namespace {

// The base class gets three pieces of text and puts the beacon id between them. For id 1000101 the
// log reads "dev seen 1000101" and later "dev gone 1000101 now", which are the lines counted
// below.
class Device : public BeaconPresence {
 public:
  Device() : BeaconPresence({"dev seen ", "dev gone ", " now"}) {}
};

class BeaconPresenceTest : public ::testing::Test {
 protected:
  torv::test::AppWorld world;
  std::vector<std::optional<std::string>> lost;

  // The wait is already running when this returns. OnLost captures the fixture, so a device must
  // not outlive it; the tests hold theirs in locals, which go first.
  std::unique_ptr<Device> Make(std::optional<std::string> beaconId) {
    auto d = std::make_unique<Device>();
    d->BeaconId(std::move(beaconId));
    d->OnLost = [this](const std::optional<std::string>& id) { lost.push_back(id); };
    return d;
  }
};

TEST_F(BeaconPresenceTest, LostAfterThirtySilentSecondsOnceAndEachSightingRestartsTheWait) {
  torv::test::LogCapture logs;
  auto d = Make("1000101");
  EXPECT_TRUE(d->IsTimerRunning());
  world.runtime.Advance(20.0);
  d->StillAlive();
  world.runtime.Advance(20.0);  // 40 s since start, 20 s since the sighting
  EXPECT_TRUE(lost.empty());
  // 20 + 10.5 puts the clock 30.5 s past the sighting, clear of the exact 30 s boundary.
  world.runtime.Advance(10.5);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0], std::optional<std::string>("1000101"));
  EXPECT_FALSE(d->IsTimerRunning());
  world.runtime.Advance(60.0);  // a one-shot: silence goes on, no second report
  EXPECT_EQ(lost.size(), 1u);
  EXPECT_EQ(logs.Count(torv::LogLevel::Info, "dev seen 1000101"), 1);
  EXPECT_EQ(logs.Count(torv::LogLevel::Info, "dev gone 1000101 now"), 1);
}

TEST_F(BeaconPresenceTest, StoppedOrDestroyedNeverReportsAndQrDeviceReportsNoBeacon) {
  auto stopped = Make("2200346");
  auto destroyed = Make("2200347");
  auto byQr = Make(std::nullopt);
  stopped->StopTimer();
  destroyed.reset();
  // All three devices report into the same list, so a size of one shows that the stopped and the
  // destroyed device stayed silent.
  world.runtime.Advance(31.0);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0], std::nullopt);
}

TEST_F(BeaconPresenceTest, OwnerDroppedInsideTheLostCallbackStillGetsTheBeaconId) {
  auto d = Make("1900001");
  std::string seen;
  d->OnLost = [&](const std::optional<std::string>& id) {
    // The device dies while its own callback runs, and id is read afterwards. Neither the id nor
    // the running callback may therefore live inside the device.
    d.reset();  // checking out lets the device go
    seen = id.value_or("");
  };
  world.runtime.Advance(31.0);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(seen, "1900001");
}

}  // namespace

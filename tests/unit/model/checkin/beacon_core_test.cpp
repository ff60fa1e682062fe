// What the detected-beacon set does with ranging reports: adds, still-alive sightings, the
// one reset of an empty report, removal by Lost, a refusing subscriber, the periodic log.

#include "model/checkin/beacon_core.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/rx/disposable.h"
#include "support/app_world.h"
#include "support/log_capture.h"

namespace {

using torv::LogLevel;

// Drives the beacon component with the comma-separated reports a host would send and keeps what
// follows in a single list of texts. Adds, removals and resets arrive there through subscriptions
// to the detected set, still-alive sightings through a sink, so a test can check the order across
// both channels. The sink is set on the class and not on one object, so it has to be taken back
// after each test. Time moves only when a test advances the runtime, and log lines are captured
// from before the component exists.
class BeaconCoreTest : public torv::test::AppWorldTest {
 protected:
  void SetUp() override {
    core = &world.runtime.CreateObject("BeaconCore").AddComponent<BeaconCore>();
    BeaconCore::SetStillAliveSink(&sink);
    core->DetectBeacons.ObserveAdd()
        .Subscribe([this](const auto& e) {
          events.push_back("add " + e.value.BeaconID());
          // The add is noted before the throw, so a refused beacon still appears among the events.
          // Switched on by one test, to stand for a subscriber that fails.
          if (refuseUndefined && e.value.BeaconType().Value() == BeaconType::Type::Undefined)
            throw std::runtime_error("not a beacon of ours");
        })
        .AddTo(subscriptions);
    core->DetectBeacons.ObserveRemove()
        .Subscribe([this](const auto& e) { events.push_back("remove " + e.value.BeaconID()); })
        .AddTo(subscriptions);
    core->DetectBeacons.ObserveReset().Subscribe([this](const auto&) { events.push_back("reset"); }).AddTo(subscriptions);
  }
  void TearDown() override {
    // The subscriptions end first, so nothing that happens while the world is taken down can call
    // back into this fixture.
    subscriptions.Dispose();
    BeaconCore::TakeBackStillAliveSink(&sink);
    AppWorldTest::TearDown();
  }

  // Records the still-alive sightings among the other events.
  struct Sink final : IBeaconPresenceSink {
    // Holds the list by reference and not a copy, which is why the fixture declares the list ahead
    // of the sink.
    explicit Sink(std::vector<std::string>& events) : events(events) {}
    void StillAlive(const BeaconEntity& b) override { events.push_back("alive " + b.BeaconID()); }
    std::vector<std::string>& events;
  };

  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& b : core->DetectBeacons) ids.push_back(b.BeaconID());
    return ids;
  }

  torv::test::LogCapture logs;
  BeaconCore* core = nullptr;
  std::vector<std::string> events;
  Sink sink{events};
  bool refuseUndefined = false;
  torv::rx::CompositeDisposable subscriptions;
};

const std::string kUuid = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70";
const std::string kOther = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";

TEST_F(BeaconCoreTest, FirstReportAddsAndTheSameReportAgainOnlySaysStillAlive) {
  // A report is a run of triples: UUID, major, minor. The identifier puts the two-digit minor
  // before the five-digit major, so 101,10 becomes 1000101 and 345,21 becomes 2100345.
  const std::string report = kUuid + ",101,10," + kUuid + ",345,21";
  core->OnScanBeacon_Success(report);
  core->OnScanBeacon_Success(report);
  EXPECT_EQ(events, (std::vector<std::string>{"add 1000101", "add 2100345", "alive 1000101", "alive 2100345"}));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1000101", "2100345"}));
  EXPECT_TRUE(core->IsBeaconDetected());
  // The log tells changes: the same report again is not written again.
  EXPECT_EQ(logs.Count(LogLevel::Info, "Beacon detected. " + report), 1);
  // A different report in between makes the first one count as a change again: a report is
  // compared with the one just before it, not with all those seen so far.
  core->OnScanBeacon_Success(kUuid + ",101,10");
  core->OnScanBeacon_Success(report);
  EXPECT_EQ(logs.Count(LogLevel::Info, "Beacon detected. " + report), 2);
}

// Beacons are equal when major and minor are, so the second triple finds the first already in the
// set and counts as a sighting within the same report.
TEST_F(BeaconCoreTest, OneReportNamingABeaconUnderTwoUuidsAddsItOnce) {
  core->OnScanBeacon_Success(kUuid + ",1,10," + kOther + ",1,10");
  EXPECT_EQ(events, (std::vector<std::string>{"add 1000001", "alive 1000001"}));
}

// Absence from a report is not a loss. A single beacon leaves through Lost(), and an empty report
// clears them all.
TEST_F(BeaconCoreTest, BeaconsMissingFromALaterReportStay) {
  core->OnScanBeacon_Success(kUuid + ",1,10," + kUuid + ",2,20");
  core->OnScanBeacon_Success(kUuid + ",2,20");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1000001", "2000002"}));
}

TEST_F(BeaconCoreTest, AReportWhoseFieldCountIsNotAMultipleOfThreeIsDroppedSilently) {
  core->OnScanBeacon_Success(kUuid + ",1,10");
  events.clear();
  const auto before = logs.Lines().size();
  // These have two and four fields. The second opens with a complete triple, and even that one is
  // not taken.
  for (const std::string& bad : {kUuid + ",2", kUuid + ",2,20," + kUuid}) {
    core->OnScanBeacon_Success(bad);
  }
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1000001"}));
  // Only the "Beacon detected." line of each report.
  EXPECT_EQ(logs.Lines().size(), before + 2);
  EXPECT_EQ(logs.Count(LogLevel::Error, ""), 0);
}

TEST_F(BeaconCoreTest, AnUnreadableTripleIsSkippedWithAnErrorAndTheRestIsHandled) {
  // The first triple has a word where a number belongs. The second is still read and gives
  // 1100002, so one bad triple does not cost the whole report.
  core->OnScanBeacon_Success(kUuid + ",abc,10," + kUuid + ",2,11");
  EXPECT_EQ(events, (std::vector<std::string>{"add 1100002"}));
  EXPECT_EQ(logs.Count(LogLevel::Error, "minor can't parse to int."), 1);
}

TEST_F(BeaconCoreTest, AnEmptyReportClearsEverythingWithOneReset) {
  core->OnScanBeacon_Success(kUuid + ",1,10," + kUuid + ",2,20," + kUuid + ",3,5");
  events.clear();
  core->OnScanBeacon_Success("");
  // Three beacons go with a single event and no removals, so a subscriber that follows the set
  // must handle the reset as well.
  EXPECT_EQ(events, (std::vector<std::string>{"reset"}));
  EXPECT_FALSE(core->IsBeaconDetected());
  EXPECT_EQ(logs.Count(LogLevel::Info, "detect beacons with empty."), 1);
  core->OnScanBeacon_Success("");  // still nothing in range: nothing new to log or clear
  EXPECT_EQ(logs.Count(LogLevel::Info, "detect beacons with empty."), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"reset"}));
  // Seen anew after the reset: added again, not still alive.
  core->OnScanBeacon_Success(kUuid + ",1,10");
  EXPECT_EQ(events, (std::vector<std::string>{"reset", "add 1000001"}));
}

TEST_F(BeaconCoreTest, LostRemovesThatBeaconOnlyAndAnUnknownIdChangesNothing) {
  core->OnScanBeacon_Success(kUuid + ",1,10," + kUuid + ",2,20");
  events.clear();
  core->Lost("9999999");
  EXPECT_TRUE(events.empty());
  // Takes the identifier in its padded form, the same text that BeaconID() gives.
  core->Lost("1000001");
  EXPECT_EQ(events, (std::vector<std::string>{"remove 1000001"}));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2000002"}));
  core->Lost("1000001");
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(BeaconCoreTest, ASubscriberRefusingABeaconEndsThatReportWithoutReachingTheHost) {
  refuseUndefined = true;
  // The middle beacon has minor 7, which belongs to no known type, so the subscriber throws while
  // the report is half handled.
  const std::string report = kUuid + ",1,10," + kUuid + ",5,7," + kUuid + ",2,20";
  EXPECT_NO_THROW(core->OnScanBeacon_Success(report));
  // The refused beacon stays; the one after it waits for the next report.
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1000001", "0700005"}));
  EXPECT_EQ(logs.Count(LogLevel::Error, "not a beacon of ours"), 1);
  // The same report again finishes the job: the first two are known by now and count as still
  // alive, and only the third is added.
  EXPECT_NO_THROW(core->OnScanBeacon_Success(report));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1000001", "0700005", "2000002"}));
  EXPECT_EQ(events, (std::vector<std::string>{"add 1000001", "add 0700005", "alive 1000001", "alive 0700005",
                                              "add 2000002"}));
}

TEST_F(BeaconCoreTest, WithoutAStillAliveSinkARepeatIsHarmless) {
  BeaconCore::SetStillAliveSink(nullptr);
  core->OnScanBeacon_Success(kUuid + ",1,10");
  EXPECT_NO_THROW(core->OnScanBeacon_Success(kUuid + ",1,10"));
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1000001"}));
}

// Taking back a sink that is not the one set changes nothing, so the second report still reaches
// the first sink. This keeps a late owner from removing its successor's sink. After the right one
// is taken back, the third report is heard by nobody.
TEST_F(BeaconCoreTest, OnlyTheSinkSetIsTakenBackAndThenHearsNothing) {
  core->OnScanBeacon_Success(kUuid + ",1,10");
  std::vector<std::string> otherEvents;
  Sink other{otherEvents};
  BeaconCore::TakeBackStillAliveSink(&other);
  core->OnScanBeacon_Success(kUuid + ",1,10");
  BeaconCore::TakeBackStillAliveSink(&sink);
  core->OnScanBeacon_Success(kUuid + ",1,10");
  EXPECT_EQ(events, (std::vector<std::string>{"add 1000001", "alive 1000001"}));
  EXPECT_TRUE(otherEvents.empty());
}

TEST_F(BeaconCoreTest, StateIsLoggedEverySixtySecondsFromCreation) {
  core->OnScanBeacon_Success(kUuid + ",1,10," + kUuid + ",345,21");
  auto stateLines = [&] { return logs.Count(LogLevel::Info, "Some beacons found => "); };
  // Stops just short of the first minute. The next step reaches 60.1 seconds and brings the first
  // line, and another 60 passes the second mark at 120.
  world.runtime.Advance(59.9);
  EXPECT_EQ(stateLines(), 0);
  world.runtime.Advance(0.2);
  EXPECT_EQ(stateLines(), 1);
  EXPECT_EQ(logs.Count(LogLevel::Info, "Some beacons found => \n1000001\n2100345"), 1);
  world.runtime.Advance(60.0);
  EXPECT_EQ(stateLines(), 2);
}

TEST_F(BeaconCoreTest, HostLogLineIsMarkedAsUuid) {
  core->OnPrintBeaconLog("abc");
  EXPECT_EQ(logs.Count(LogLevel::Info, "UUID:abc"), 1);
}

}  // namespace

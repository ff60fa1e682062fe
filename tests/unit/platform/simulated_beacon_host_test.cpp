// The file-driven beacons of a machine without a radio: what a line may say, and a round
// per second of app time that reports what the file says now.

#include "platform/simulated_beacon_host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/app_world.h"
#include "support/log_capture.h"
#include "temp_folder.h"

namespace {

using torv::platform::SimulatedBeaconHost;

// Held in upper case because that is the form the parser gives a UUID, so parsed entries and
// report strings can both be compared with it directly.
const std::string kShop = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70";

// A refused line adds one error and no beacon, and parsing goes on with the next line. Fields may
// be parted by spaces or by a comma, and leading spaces or a trailing carriage return do no harm.
TEST(SimulatedBeaconListTest, LinesThatAreBeaconsAndLinesThatAreNot) {
  const std::string text =
      "# the demo shop\n"
      "8e1f4e2a-3c5d-4b7a-9a0e-6c2d1f3b5a70 101 10\r\n"
      "\n"
      "   E2C56DB5-DFFB-48D2-B060-D0F5A71096E0,345,21\n"
      "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 , 0 , 65535\n"
      "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 345\n"
      "not-a-uuid 1 10\n"
      "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 65536 10\n"
      "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 -1 10\n"
      "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0 1 10 extra\n"
      "E2C56DB5-DFFB-48D2-B060-D0F5A71096EG 1 10";
  auto list = SimulatedBeaconHost::ParseBeaconList(text);
  ASSERT_EQ(list.beacons.size(), 3u);
  EXPECT_EQ(list.beacons[0].uuid, kShop);  // upper-cased: the same beacon however it was typed
  EXPECT_EQ(list.beacons[0].major, 101);
  EXPECT_EQ(list.beacons[0].minor, 10);
  EXPECT_EQ(list.beacons[1].major, 345);
  EXPECT_EQ(list.beacons[2].minor, 65535);
  EXPECT_EQ(list.errors, (std::vector<std::string>{
                             "line 6: expected a UUID, a major and a minor",
                             "line 7: not a UUID",
                             "line 8: major and minor are numbers from 0 to 65535",
                             "line 9: major and minor are numbers from 0 to 65535",
                             "line 10: expected a UUID, a major and a minor",
                             "line 11: not a UUID",
                         }));
  EXPECT_TRUE(SimulatedBeaconHost::ParseBeaconList("").beacons.empty());
}

class SimulatedBeaconHostTest : public torv::test::AppWorldTest {
 protected:
  void Write(const std::string& text) {
    // The stream closes when the helper returns, so the whole text is in the file before the next
    // round reads it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  platform_test::TempFolder folder;
  std::string path = folder.File("beacons.txt");
  std::vector<std::string> reports;
  torv::test::LogCapture logs;
};

TEST_F(SimulatedBeaconHostTest, EachRoundReportsWhatTheFileSaysNow) {
  SimulatedBeaconHost host(path, [this](const std::string& r) { reports.push_back(r); });
  host.StartBeaconRanging();  // no file yet: nothing in range
  Write(kShop + " 101 10\n");
  // Starting has already run one round, which gave the first empty report. The extra 0.05 s keeps
  // the clock clear of the round boundary: later steps end at 2.05, 3.05 and 4.05, one round each.
  world.runtime.Advance(1.05);
  Write("");
  world.runtime.Advance(1.0);
  Write(kShop + " 101 10\nbad line\n" + kShop + " 345 21\n");
  world.runtime.Advance(1.0);
  world.runtime.Advance(1.0);
  host.StopBeaconRanging();
  world.runtime.Advance(3.0);
  EXPECT_EQ(reports, (std::vector<std::string>{"", kShop + ",101,10", "", kShop + ",101,10," + kShop + ",345,21",
                                               kShop + ",101,10," + kShop + ",345,21"}));
  // The bad line is named once for this content, not once a round.
  EXPECT_EQ(logs.Count(torv::LogLevel::Warning, "line 2: expected a UUID"), 1);
}

TEST_F(SimulatedBeaconHostTest, AFileTooLargeToBeABeaconListIsNothingInRange) {
  // One byte over the limit. The content is a single comment line, so the reports would be empty
  // anyway; the warning is what shows the size was refused.
  Write(std::string(SimulatedBeaconHost::kMaxFileBytes + 1, '#'));
  SimulatedBeaconHost host(path, [this](const std::string& r) { reports.push_back(r); });
  host.RunRound();
  host.RunRound();
  EXPECT_EQ(reports, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(logs.Count(torv::LogLevel::Warning, "too large"), 1);
}

}  // namespace

// Identifiers, padding and classification of beacons, and how reports are read.

#include "model/checkin/beacon_entity.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

#include "model/checkin/beacon_report.h"

namespace {

using Type = BeaconType::Type;

// Tables of inputs and expected results for the two steps from report text to beacon: a beacon
// builds its padded texts, identifier and type from two numbers, and the report parser cuts a text
// into triples and makes beacons of them. Equality and hashing are checked as well, since sets of
// beacons depend on both.
struct EntityCase {
  int major;
  int minor;
  const char* majorText;
  const char* minorText;
  const char* id;
  Type type;
};

TEST(BeaconEntityTest, IdentifierIsPaddedMinorThenPaddedMajorAndTypeFollowsMinor) {
  // The rows walk the edges of the types: minor 10 to 19 is a shop, 20 to 39 a board, anything
  // else undefined. Padding sets a least width and never cuts, so 255 and 123456 stay whole. The
  // minus sign comes before the zeros and is not counted: -5 becomes "-00005".
  const EntityCase cases[] = {
      {345, 21, "00345", "21", "2100345", Type::TorvBoard},
      {5, 12, "00005", "12", "1200005", Type::Shop},
      {5, 7, "00005", "07", "0700005", Type::Undefined},
      {101, 10, "00101", "10", "1000101", Type::Shop},
      {1, 19, "00001", "19", "1900001", Type::Shop},
      {1, 20, "00001", "20", "2000001", Type::TorvBoard},
      {1, 39, "00001", "39", "3900001", Type::TorvBoard},
      {1, 40, "00001", "40", "4000001", Type::Undefined},
      {1, 9, "00001", "09", "0900001", Type::Undefined},
      {65535, 255, "65535", "255", "25565535", Type::Undefined},
      {123456, 0, "123456", "00", "00123456", Type::Undefined},
      {-5, -3, "-00005", "-03", "-03-00005", Type::Undefined},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    BeaconEntity beacon("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", c.major, c.minor);
    EXPECT_EQ(beacon.Major(), c.majorText);
    EXPECT_EQ(beacon.Minor(), c.minorText);
    EXPECT_EQ(beacon.BeaconID(), c.id);
    EXPECT_EQ(beacon.BeaconType().Value(), c.type);
  }
  // The smallest int has no positive counterpart, so padding must not depend on negating it as an
  // int. Its ten digits already exceed the width of 5.
  EXPECT_EQ(BeaconEntity::Padded(std::numeric_limits<int>::min(), 5), "-2147483648");
}

TEST(BeaconEntityTest, SameMajorAndMinorIsTheSameBeaconWhateverTheUuid) {
  BeaconEntity a("AAAAAAAA-0000-0000-0000-000000000000", 1, 10);
  BeaconEntity b("BBBBBBBB-0000-0000-0000-000000000000", 1, 10);
  BeaconEntity c("AAAAAAAA-0000-0000-0000-000000000000", 1, 11);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // The hash must leave the UUID out just as equality does; otherwise the first two beacons could
  // both end up in the set.
  std::unordered_set<BeaconEntity> set{a, b, c};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(a.UUID(), "AAAAAAAA-0000-0000-0000-000000000000");
}

TEST(BeaconReportTest, FieldCountsAndNumbers) {
  struct Case {
    const char* text;
    bool empty;
    bool malformed;
    std::vector<std::string> ids;
    int unreadable;
  };
  // Three outcomes are kept apart: no text at all is empty, a field count that does not divide by
  // three is malformed and yields no beacons, and a triple with a bad number is only counted as
  // unreadable. So "," with two fields is malformed, while ",," is one unreadable triple. Repeated
  // beacons stay in the list. A number may carry one sign and must fit an int: 2147483647 is read,
  // 2147483648 is not.
  const Case cases[] = {
      {"", true, false, {}, 0},
      {"u,345,21", false, false, {"2100345"}, 0},
      {"u,1,10,v,1,10", false, false, {"1000001", "1000001"}, 0},
      {"u,1", false, true, {}, 0},
      {"u,1,10,v", false, true, {}, 0},
      {",", false, true, {}, 0},
      {",,", false, false, {}, 1},
      {"u,x,10,v,2,11", false, false, {"1100002"}, 1},
      {"u,2, 11", false, false, {}, 1},  // spaces are not trimmed
      {"u,2,11 ", false, false, {}, 1},
      {"u,+2,11", false, false, {"1100002"}, 0},
      {"u,2147483648,11", false, false, {}, 1},
      {"u,2147483647,-2147483648", false, false, {"-21474836482147483647"}, 0},
      {"u,0x10,11", false, false, {}, 1},
      {"u,1.5,11", false, false, {}, 1},
      {"u,+-1,11", false, false, {}, 1},
      {",5,12", false, false, {"1200005"}, 0},  // an empty UUID is still a beacon
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BeaconReport report = BeaconReport::Parse(c.text);
    EXPECT_EQ(report.empty, c.empty);
    EXPECT_EQ(report.malformed, c.malformed);
    std::vector<std::string> ids;
    for (const auto& b : report.beacons) ids.push_back(b.BeaconID());
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(report.unreadable, c.unreadable);
  }
}

}  // namespace

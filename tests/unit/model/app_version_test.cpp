// The version numbers read from the app's version text and the number the server checks.

#include "model/account/app_version.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"

namespace {

// Two tables drive the version parser: one pairs version texts with the numbers expected from
// them, the other pairs texts that must be refused with the exact message of the exception. Each
// row runs as a test of its own, so one bad row does not hide the rest.
struct ServerCodeCase {
  const char* version;
  int major, minor, build, serverCode;
};

class ServerCodeTest : public ::testing::TestWithParam<ServerCodeCase> {};

TEST_P(ServerCodeTest, JoinsTheThreeNumbersWithATwoDigitBuild) {
  const auto& c = GetParam();
  EXPECT_EQ(AppVersion::MajorCode(c.version), c.major);
  EXPECT_EQ(AppVersion::MinorCode(c.version), c.minor);
  EXPECT_EQ(AppVersion::BuildCode(c.version), c.build);
  EXPECT_EQ(AppVersion::GetServerCode(c.version), c.serverCode);
}

// The code is the three numbers written one after another with the build padded to two digits: 1,
// 2 and 3 give "1203", so 1203. A leading zero is lost when that text becomes a number ("0100" is
// 100), and a three-digit build is kept whole, as 3.4.123 gives 34123.
INSTANTIATE_TEST_SUITE_P(Cases, ServerCodeTest,
                         ::testing::Values(ServerCodeCase{"1.2.3", 1, 2, 3, 1203},
                                           ServerCodeCase{"1.12.30", 1, 12, 30, 11230},
                                           ServerCodeCase{"2.0.1", 2, 0, 1, 2001},
                                           ServerCodeCase{"0.1.0", 0, 1, 0, 100},
                                           ServerCodeCase{"3.4.123", 3, 4, 123, 34123}));

struct BadVersionCase {
  const char* version;
  const char* message;
};

class BadVersionTest : public ::testing::TestWithParam<BadVersionCase> {};

TEST_P(BadVersionTest, FailsWithItsMessage) {
  const auto& c = GetParam();
  try {
    AppVersion::GetServerCode(c.version);
    // Reached only when nothing was thrown; without it an accepted version would pass the test
    // unnoticed.
    ADD_FAILURE() << "accepted " << c.version;
  } catch (const torv::InvalidAppVersionException& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// The number of parts is checked before their content: "1.2." has three parts, the last one empty,
// so it fails as a build and not as a format.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadVersionTest,
    ::testing::Values(BadVersionCase{"2.0", "App version is invalid format. 2.0"},
                      BadVersionCase{"1.2.3.4", "App version is invalid format. 1.2.3.4"},
                      BadVersionCase{"", "App version is invalid format. "},
                      BadVersionCase{"x.2.3", "major version is not numeric."},
                      BadVersionCase{"1.2b.3", "minor version is not numeric."},
                      BadVersionCase{"1.2.", "build version is not numeric."},
                      BadVersionCase{"1.2.3-beta", "build version is not numeric."},
                      // Each part is a number, but joined they are not one.
                      BadVersionCase{"1.-2.3", "invalid app version for server check."},
                      BadVersionCase{"99999.99999.99", "invalid app version for server check."}));

}  // namespace

/*
 * Tests building form tables from a flat list of alternating names and values. The signed variant
 * adds an md5 field computed over the values in list order and a key, either passed in or taken
 * from the installed settings. The table underneath keeps fields in order of insertion.
 */
#include "net/transport/url_data.h"

#include <gtest/gtest.h>

#include "net/transport/digests.h"
#include "support/log_capture.h"
#include "support/test_deployment.h"

using namespace TBNetCore;
using torv::LogLevel;
using torv::test::LogCapture;

namespace {

// With an odd count the last name has no value, so the whole list is dropped, not just the tail.
// The two calls log once each.
TEST(MakeURLData, OddLengthLogsAndGivesAnEmptyTable) {
  LogCapture log;
  EXPECT_TRUE(MakeURLData({"a", "x", "b"}, "key").Empty());
  EXPECT_TRUE(MakeURLDataWithoutMd5({"a"}).Empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "sorry, wrong URL data lenght"), 2);
}

TEST(MakeURLData, HoldsThePairsAndSignsTheValuesInOrder) {
  const std::string key = torv::test::RandomText(53);
  LogCapture log;
  FormTable table = MakeURLData({"a", "x", "b", 2}, key);
  ASSERT_EQ(table.Size(), 3u);
  EXPECT_EQ(*table.Find("a"), FormValue("x"));
  EXPECT_TRUE(table.Find("b")->IsInteger());
  EXPECT_EQ(table.Find("b")->Text(), "2");
  // Each value is followed by a comma, the last one too, and then comes the key; names are not
  // signed.
  EXPECT_EQ(table.Find("md5")->Text(), HexDigest("x,2," + key));
  EXPECT_EQ(table.Find("md5")->Text(), ValueListSignature({"x", 2}, key));
  EXPECT_TRUE(log.Empty());

  // Same pairs in another order: same fields, other signature.
  FormTable swapped = MakeURLData({"b", 2, "a", "x"}, key);
  EXPECT_EQ(swapped.Find("md5")->Text(), HexDigest("2,x," + key));

  FormTable plain = MakeURLDataWithoutMd5({"a", "x", "b", 2});
  EXPECT_EQ(plain.Size(), 2u);
  EXPECT_FALSE(plain.Contains("md5"));
}

TEST(MakeURLData, UsesTheInstalledSharedKey) {
  auto settings = torv::test::InstallTestDeployment();
  FormTable table = MakeURLData({"deviceToken", "dev-1"});
  EXPECT_EQ(table.Find("md5")->Text(), HexDigest("dev-1," + settings.sharedKey));
  torv::DeploymentSettings::Uninstall();
}

// The second Set of "a" changes its value but keeps its place ahead of "b", so the size stays 2.
TEST(FormTable, SettingAnExistingFieldReplacesItInPlace) {
  FormTable table;
  table.Set("a", 1);
  table.Set("b", "two");
  table.Set("a", 3);
  ASSERT_EQ(table.Size(), 2u);
  EXPECT_EQ(table.Entries()[0].first, "a");
  EXPECT_EQ(table.Entries()[0].second.Integer(), 3);
  EXPECT_EQ(table.Find("zzz"), nullptr);
}

}  // namespace

// The coupon model: labels of every type, building from the server's record (including
// expiry texts that do not read as dates), and validity by the local clock.

#include <gtest/gtest.h>

#include "base/log.h"
#include "model/shop/coupon.h"
#include "runtime/run_state.h"
#include "support/log_capture.h"

namespace {

using namespace std::chrono;
using torv::domain::LocalClock;

// Checks coupons against a clock the tests control: SetUp fixes local time at UTC+9, and later
// cases move it to reach the moment of expiry. Item builds a server record with the fields a case
// varies, namely expiry text, remaining uses and type, and Coupon::FromResponse turns it into the
// model. Refusals and unreadable data are checked through captured log lines as well as results.
class CouponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Now() is 01:00 UTC, which this offset turns into 10:00 local time. The expiry texts in the
    // cases are read as local time too.
    LocalClock::SetUtcOffset(hours(9));
    LocalClock::Set(Now());
  }
  torv::runtime::RunScope run;  // the clock set here goes with the case's run
  // 2026-06-15 10:00:00 local time.
  static torv::domain::WallTime Now() { return sys_days{year{2026} / 6 / 15} + hours(1); }
  static torv::records::CouponResponseItem Item(const std::string& expiry, int num = 1, int itype = 1) {
    torv::records::CouponResponseItem item;
    item.sysId = 7;
    item.imageUrl = "coupon/7.png";
    item.content = "100 yen off";
    item.itype = itype;
    item.num = num;
    item.expiryDate = expiry;
    return item;
  }
};

TEST_F(CouponTest, EveryTypeHasItsLabelAndOthersNone) {
  const std::pair<int, const char*> cases[] = {
      {1, "￥100\nOFF"}, {2, "￥200\nOFF"}, {3, "￥300\nOFF"}, {4, "￥400\nOFF"}, {5, "￥500\nOFF"},
      {6, "10%\nOFF"},   {7, "20%\nOFF"},   {8, "30%\nOFF"},   {9, "40%\nOFF"},   {10, "50%\nOFF"},
      {11, "無料"},      {12, "Event"},     {13, "Present"},   {14, "Challenge"}, {15, "チャンス"},
  };
  for (const auto& [value, label] : cases) {
    EXPECT_EQ(CouponTypeExtension::Label(static_cast<CouponType>(value)), label) << value;
  }
  // The values just outside the table, 0 and 16, and a negative one. The log is captured anew for
  // each, so the count of one is per value.
  for (int value : {0, 16, -1}) {
    torv::test::LogCapture log;
    EXPECT_EQ(CouponTypeExtension::Label(static_cast<CouponType>(value)), "") << value;
    EXPECT_EQ(log.Count(torv::LogLevel::Error, "Unexpected CouponType."), 1);
  }
}

TEST_F(CouponTest, BuiltFromTheRecord) {
  const auto coupon = Coupon::FromResponse(Item("2026-06-30 23:59:59", 2, 11));
  EXPECT_EQ(coupon->Id, 7);
  EXPECT_EQ(coupon->CouponImagePath, "coupon/7.png");
  EXPECT_EQ(coupon->Content, "100 yen off");
  EXPECT_EQ(coupon->Type, CouponType::FREE);
  EXPECT_EQ(coupon->UsableRemainCount, 2);
  EXPECT_EQ(LocalClock::ToLocal(coupon->ExpireDate), (torv::domain::CivilTime{2026, 6, 30, 23, 59, 59}));
  EXPECT_FALSE(coupon->IsExpiration());
}

TEST_F(CouponTest, AnExpiryThatIsNoDateCountsAsExpired) {
  // The last text has the shape of a date, but February has no 30th, so the calendar is checked
  // and not just the format.
  for (const char* text : {"", "  ", "soon", "2026-02-30 10:00:00"}) {
    SCOPED_TRACE(text);
    torv::test::LogCapture log;
    const auto coupon = Coupon::FromResponse(Item(text));
    EXPECT_EQ(log.Count(torv::LogLevel::Error, std::string("expireDate is not returned. ") + text), 1);
    // The fallback is midnight of the current local day, ten hours before the fixed clock, which
    // is why the coupon then counts as expired.
    EXPECT_EQ(LocalClock::ToLocal(coupon->ExpireDate), (torv::domain::CivilTime{2026, 6, 15, 0, 0, 0}));
    EXPECT_TRUE(coupon->IsExpiration());
  }
}

TEST_F(CouponTest, ExpiresFromItsExpiryMomentOn) {
  const auto coupon = Coupon::FromResponse(Item("2026-06-15 10:00:05"));
  // The coupon expires 5 seconds after Now(): at 4 it is still valid and at 5 it is not, so the
  // expiry moment itself is already too late.
  const std::pair<int, bool> cases[] = {{-10, false}, {4, false}, {5, true}, {6, true}};
  for (const auto& [secondsLater, expired] : cases) {
    LocalClock::Set(Now() + seconds(secondsLater));
    EXPECT_EQ(coupon->IsExpiration(), expired) << secondsLater;
  }
  // One millisecond short is still valid, so the clock is not rounded up to whole seconds.
  LocalClock::Set(Now() + seconds(5) - milliseconds(1));
  EXPECT_FALSE(coupon->IsExpiration());
}

TEST_F(CouponTest, AUseIsAskedOnlyWithUsesLeftAndARefusalKeepsTheCount) {
  torv::test::LogCapture log;
  for (int left : {0, -1}) {
    // The expiry lies an hour ahead, so the refusal comes from the count alone.
    Coupon spent(1, "", "", CouponType::FREE, left, Now() + hours(1));
    EXPECT_FALSE(spent.CanUse());
  }
  EXPECT_EQ(log.Count(torv::LogLevel::Error, "This coupon can not use anymore."), 2);

  struct Case {
    int ret, num;
    bool accepted;
    int countAfter;
  };
  // Each coupon starts with 3 uses. An accepted reply sets the count to the number it carries, so
  // 3 goes straight to 0 in the first case. Code 3 is refused and leaves 3, although its reply
  // says 0.
  const Case cases[] = {{1, 0, true, 0}, {2, 2, true, 2}, {3, 0, false, 3}};
  for (const auto& c : cases) {
    Coupon coupon(1, "", "", CouponType::FREE, 3, Now() + hours(1));
    std::vector<std::string> events;
    coupon.onUse = [&](int n) { events.push_back("onUse " + std::to_string(n)); };
    const bool accepted = coupon.ApplyUseReply({c.ret, c.num}, [&] { events.push_back("success"); });
    EXPECT_EQ(accepted, c.accepted) << c.ret;
    EXPECT_EQ(coupon.UsableRemainCount, c.countAfter) << c.ret;
    // Order matters here: the success callback runs before onUse, and a refusal runs neither.
    const std::vector<std::string> expected =
        c.accepted ? std::vector<std::string>{"success", "onUse " + std::to_string(c.num)} : std::vector<std::string>{};
    EXPECT_EQ(events, expected) << c.ret;
  }
}

}  // namespace

// Coupons through the request queue on the scripted server: the shop's list without expired
// coupons, pushed coupons joining open lists once, redemption with the server's answers,
// the item's actions, the expiry sweep and the recommendation after a check-in.

#include <gtest/gtest.h>

#include "services/shop/coupon_repository.h"
#include "services/shop/coupon_view_models.h"
#include "scripted_api_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace std::chrono;
using torv::domain::LocalClock;
using Json = nlohmann::ordered_json;

// The clock is pinned before each test because expiry dates arrive as plain date strings and are
// judged against local time. A test scripts a reply, calls a model, then lets Run() carry the
// request and its answer through before it checks the result.
class CouponServicesTest : public torv::test::ScriptedApiTest {
 protected:
  void SetUp() override {
    ScriptedApiTest::SetUp();
    LocalClock::SetUtcOffset(hours(9));
    // One hour past midnight universal time plus the nine-hour offset gives 10:00 local. An expiry
    // of "2026-06-15 09:59:59" is therefore a second past and "2026-06-15 10:00:01" a second
    // ahead.
    LocalClock::Set(sys_days{year{2026} / 6 / 15} + hours(1));  // 10:00 local
  }
  // The defaults describe a coupon that can still be used once, so a test passes num or itype only
  // where the count or the kind matters.
  static Json CouponJson(int id, const std::string& expiry, int num = 1, int itype = 1) {
    return {{"sysId", id}, {"imageUrl", ""}, {"content", "coupon " + std::to_string(id)},
            {"itype", itype}, {"num", num},  {"expiryDate", expiry}};
  }
  static std::vector<int> Ids(const torv::rx::ReactiveCollection<CouponPtr>& coupons) {
    std::vector<int> ids;
    for (const auto& c : coupons) ids.push_back(c->Id);
    return ids;
  }
};

TEST_F(CouponServicesTest, TheListLeavesOutExpiredCouponsAndKeepsServerOrder) {
  Answer("coupon.main", {{"coupons",
                          {CouponJson(3, "2026-06-20 00:00:00"), CouponJson(1, "2026-06-15 09:59:59"),
                           CouponJson(2, "2026-06-15 10:00:01"), CouponJson(4, "not a date")}}});
  torv::test::LogCapture log;
  CouponListViewModel list(55);
  std::vector<std::string> events;
  // Both subscriptions come before Load() so that the order is recorded: one reset, then the adds.
  // A screen following these events clears its rows before filling them.
  auto a = list.Coupons.ObserveReset().Subscribe([&](auto) { events.push_back("reset"); });
  auto b = list.Coupons.ObserveAdd().Subscribe([&](const auto& e) { events.push_back("add " + std::to_string(e.value->Id)); });
  list.Load();
  Run();
  EXPECT_EQ(LastParams("coupon.main"), (Json{{"shopId", 55}}));
  EXPECT_EQ(events, (std::vector<std::string>{"reset", "add 3", "add 2"}));
  // Coupon 1 ran out a second ago and coupon 4 has a date that cannot be read. Both are dropped
  // with the same message, so an unreadable date counts as expired.
  EXPECT_EQ(log.Count(torv::LogLevel::Info, "This coupon is expired."), 2);

  // The one expiring a second later leaves at the next sweep after its moment.
  list.CheckExpiration();
  EXPECT_EQ(Ids(list.Coupons), (std::vector<int>{3, 2}));
  // This takes the clock to 10:00:01, the very moment coupon 2 expires, and the sweep must already
  // drop it. Run() does not move this clock, or coupon 2 would have left at the first sweep.
  LocalClock::Set(LocalClock::Now() + seconds(1));
  list.CheckExpiration();
  EXPECT_EQ(Ids(list.Coupons), (std::vector<int>{3}));
  a.Dispose();
  b.Dispose();
}

TEST_F(CouponServicesTest, AnAbsentCouponListIsEmpty) {
  Answer("coupon.main", Json::object());
  // The check inside the callback proves nothing if the callback never runs, so the flag shows
  // that a reply without a "coupons" key still reaches the caller.
  bool called = false;
  CouponRepository::GetCoupons(5, [&](std::vector<CouponPtr> coupons) {
    called = true;
    EXPECT_TRUE(coupons.empty());
  });
  Run();
  EXPECT_TRUE(called);
}

TEST_F(CouponServicesTest, APushedCouponJoinsEachOpenListOnce) {
  CouponListViewModel first(55), second(66);
  // Coupon 9 is held by the first list alone, so its push is a duplicate there and a new coupon
  // for the second. With 10 pushed twice before it, the lists end as 9, 10 and 10, 9.
  first.SetCoupons({std::make_shared<Coupon>(9, "", "held", CouponType::DISCOUNT_100YEN, 1, LocalClock::Now() + hours(24))});
  Push("coupon.push", {{"coupon", CouponJson(10, "2026-07-01 00:00:00")}});
  Push("coupon.push", {{"coupon", CouponJson(10, "2026-07-01 00:00:00")}});
  Push("coupon.push", {{"coupon", CouponJson(9, "2026-07-01 00:00:00")}});
  Run(0.5);
  EXPECT_EQ(Ids(first.Coupons), (std::vector<int>{9, 10}));
  // Not checked against the list's shop.
  EXPECT_EQ(Ids(second.Coupons), (std::vector<int>{10, 9}));

  // A disposed list keeps its coupons but takes no more pushes. Coupon 11 reaching the first list
  // shows that the push itself was delivered.
  second.Dispose();
  Push("coupon.push", {{"coupon", CouponJson(11, "2026-07-01 00:00:00")}});
  Run(0.5);
  EXPECT_EQ(Ids(first.Coupons), (std::vector<int>{9, 10, 11}));
  EXPECT_EQ(Ids(second.Coupons), (std::vector<int>{10, 9}));
}

TEST_F(CouponServicesTest, ARedemptionFollowsTheServersAnswer) {
  // startCount is the count before the use, ret and num are the server's answer, and sent says
  // whether a request may go out.
  struct Case {
    int startCount;
    int ret, num;
    bool succeeds, sent;
    CouponItemViewModel::ActionType actionAfter;
    bool confirm, use, unusable;  // the buttons afterwards
  };
  using A = CouponItemViewModel::ActionType;
  // A failed answer's num is not applied: with ret 3 and num 0 the item stays on Use. A count of
  // -1 is not zero, so SetData still offers Confirm, yet UseCoupon refuses it without asking the
  // server.
  const Case cases[] = {
      // Last use taken: the item becomes unusable.
      {1, 1, 0, true, true, A::Unusable, false, false, true},
      // "Uses left" with nothing left still counts as a success.
      {2, 2, 0, true, true, A::Unusable, false, false, true},
      {3, 2, 2, true, true, A::Use, false, true, false},
      // The owner's failure case: used up or expired on the server.
      {1, 3, 0, false, true, A::Use, false, true, false},
      // Nothing left by a count the server sent as -1: the button shows, the use fails here.
      {-1, 1, 0, false, false, A::Use, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.startCount) + "/" + std::to_string(c.ret));
    Answer("coupon.used", {{"ret", c.ret}, {"num", c.num}});
    // The record of sent requests grows across the cases, so each one compares against the count
    // before its own use.
    const int sentBefore = SentCount("coupon.used");
    auto coupon = std::make_shared<Coupon>(31, "", "drink", CouponType::FREE, c.startCount,
                                           LocalClock::Now() + hours(2));
    CouponItemViewModel item;
    item.SetData(coupon);
    EXPECT_EQ(item.GetActionType(), A::Confirm);
    // SetData leaves the item at Confirm, so the step to Use is made by hand. A failed use leaves
    // this value in place.
    item.actionType.SetValue(A::Use);  // opened
    // Both callbacks append to one string, so a second call, or success and failure together,
    // would show up.
    std::string outcome;
    item.UseCoupon([&] { outcome += "success"; }, [&] { outcome += "fail"; });
    Run();
    EXPECT_EQ(outcome, c.succeeds ? "success" : "fail");
    EXPECT_EQ(SentCount("coupon.used") - sentBefore, c.sent ? 1 : 0);
    // Without a request of its own, the case would read the parameters left by the previous one.
    if (c.sent) {
      EXPECT_EQ(LastParams("coupon.used"), (Json{{"couponId", 31}}));
    }
    EXPECT_EQ(item.GetActionType(), c.actionAfter);
    EXPECT_EQ(item.IsConfirmAction(), c.confirm);
    EXPECT_EQ(item.IsUseAction(), c.use);
    EXPECT_EQ(item.IsUnusableAction(), c.unusable);
  }
}

TEST_F(CouponServicesTest, AnItemShowsTitleLabelAndPicks) {
  CouponItemViewModel item;
  // A count of zero makes the item unusable as soon as it is set, without any use or server
  // answer.
  item.SetData(std::make_shared<Coupon>(1, "", "10% off food", CouponType::DISCOUNT_10PER, 0, LocalClock::Now()));
  EXPECT_EQ(item.Id(), 1);
  EXPECT_EQ(item.GetTitle(), "10% off food");
  EXPECT_EQ(item.ServiceText(), "10%\nOFF");
  // A coupon listed with no uses left offers no button but "unusable".
  EXPECT_FALSE(item.IsConfirmAction());
  EXPECT_TRUE(item.IsUnusableAction());
}

TEST_F(CouponServicesTest, TheRecommendationIsTheUsableCouponExpiringLast) {
  // Coupon 2 expires last but has no uses left, and 5 is already expired. Coupons 3 and 4 tie on 1
  // August, and the earlier one in the server's order wins.
  Answer("coupon.main", {{"coupons",
                          {CouponJson(1, "2026-06-16 00:00:00"), CouponJson(2, "2026-12-31 00:00:00", 0),
                           CouponJson(3, "2026-08-01 00:00:00"), CouponJson(4, "2026-08-01 00:00:00"),
                           CouponJson(5, "2026-06-01 00:00:00")}}});
  CouponPtr offered;
  bool called = false;
  CouponRepository::FetchRecommendation(55, [&](CouponPtr c) {
    called = true;
    offered = c;
  });
  Run();
  ASSERT_TRUE(called);
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->Id, 3);
  EXPECT_EQ(CouponRepository::Recommend({}), nullptr);

  RecommendCouponDialogModel dialog;
  // Before a coupon is set, both texts are empty.
  EXPECT_EQ(dialog.DiscountLabel(), "");
  EXPECT_EQ(dialog.CouponContent(), "");
  dialog.SetCoupon(offered);
  EXPECT_EQ(dialog.DiscountLabel(), "￥100\nOFF");
  EXPECT_EQ(dialog.CouponContent(), "coupon 3");
  std::string outcome;
  dialog.onUseCoupon = [&] { outcome += "used"; };
  dialog.onUseCouponFailed = [&] { outcome += "failed"; };
  // The answer's num of 0 is stored on the coupon, which is why the second use fails without a
  // second request.
  Answer("coupon.used", {{"ret", 1}, {"num", 0}});
  dialog.UseCoupon();
  Run();
  EXPECT_EQ(outcome, "used");
  dialog.UseCoupon();  // nothing left now: refused here
  Run();
  EXPECT_EQ(outcome, "usedfailed");
  EXPECT_EQ(SentCount("coupon.used"), 1);
}

TEST_F(CouponServicesTest, AListGoneBeforeItsReplyIsLeftAlone) {
  Answer("coupon.main", {{"coupons", {CouponJson(3, "2026-06-20 00:00:00")}}});
  {
    // The list is destroyed while its request is pending. The request still goes out, so the
    // reply's handler must not touch the list.
    CouponListViewModel list(55);
    list.Load();
  }
  Run();  // the reply lands with nobody to take it
  EXPECT_EQ(SentCount("coupon.main"), 1);
}

}  // namespace

namespace {

class CouponCheckInTest : public torv::test::ScriptedApiTest {};

TEST_F(CouponCheckInTest, RedemptionWaitsForACheckIn) {
  EXPECT_FALSE(CouponItemViewModel::CanRedeemHere());  // nothing installed: nobody is checked in
  struct Shop final : ICheckedInShop {
    int id = 0;
    int CheckedInShopId() const override { return id; }
  } shop;
  // The hook keeps this address, so the shop must be uninstalled before it goes out of scope. An
  // id of 0 means no check-in, and the id is read at each question: setting it to 55 later takes
  // effect at once.
  ShopCheckInHook::Install(&shop);
  EXPECT_FALSE(CouponItemViewModel::CanRedeemHere());
  shop.id = 55;
  EXPECT_TRUE(CouponItemViewModel::CanRedeemHere());
  EXPECT_EQ(ShopCheckInHook::CheckedInShopId(), 55);
  ShopCheckInHook::Uninstall(&shop);
  EXPECT_FALSE(CouponItemViewModel::CanRedeemHere()) << "taken back: nobody is checked in";
}

}  // namespace

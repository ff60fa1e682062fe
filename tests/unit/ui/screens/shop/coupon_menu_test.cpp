// The coupon menu behind the footer's tab, on the scripted server: its three levels, the
// expiry sweep, the redemption with its dialogs, and the recommendation pop-up that opens the
// menu without redeeming.

#include <gtest/gtest.h>

#include "model/local_clock.h"
#include "model/shop/shop_check_in_hook.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/screens/footer_view.h"
#include "ui/screens/header.h"
#include "ui/screens/shop/coupon_menu_view.h"
#include "ui/screens/shop/recommend_coupon_dialog.h"
#include "ui/ui_language.h"
#include "unit/ui/screens/screen_api_fixture.h"

namespace torv::ui {
namespace {

using namespace std::chrono;
using domain::LocalClock;
using Json = nlohmann::ordered_json;

struct CheckedIn final : ICheckedInShop {
  int id = 0;
  int CheckedInShopId() const override { return id; }
};

class CouponMenuTest : public test::ScreenApiTest {
 protected:
  void SetUp() override {
    ScreenApiTest::SetUp();
    // The offset matters to the expiry checks. The clock is set to 01:00 UTC, which is 10:00
    // local, and expiry texts are local time: "2026-06-15 09:00:00" is an hour past. Read as UTC
    // it would lie eight hours ahead and the coupon would still be offered.
    LocalClock::SetUtcOffset(hours(9));
    LocalClock::Set(sys_days{year{2026} / 6 / 15} + hours(1));  // 10:00 local
    footer = &rt->CreateObject("Footer").AddComponent<FooterView>();
    menu = &rt->CreateObject("CouponMenu").AddComponent<CouponMenuView>(footer);
    ShopCheckInHook::Install(&shop);
    // The footer's flag and shop.id are separate. The tab is shown from here on while shop.id is
    // still 0, and the redemption test relies on that to reach a coupon without being checked in.
    footer->SetCheckedIn(true);
    Answer("shopmsg.main", {{"datas", {{{"sysId", 5}, {"shopIcon", ""}, {"shopname", "Bullseye Bar"},
                                        {"title", "Happy hour"}, {"msgCount", 1}}}}});
    rt->Advance(0.1);
  }
  void TearDown() override {
    // The hook was handed the address of a fixture member, so it is taken back before the fixture
    // and that member are destroyed.
    ShopCheckInHook::Uninstall(&shop);
    ScreenApiTest::TearDown();
  }
  // One coupon as coupon.main sends it. num is the number of uses left and itype picks the label:
  // the default 1 reads "￥100\nOFF", while 11 in the recommendation test reads "無料".
  static Json CouponJson(int id, const std::string& expiry, int num = 1, int itype = 1) {
    return {{"sysId", id}, {"imageUrl", ""}, {"content", "coupon " + std::to_string(id)},
            {"itype", itype}, {"num", num},  {"expiryDate", expiry}};
  }
  Value Get(const char* field) { return menu->View().Get(field); }
  // Ids in display order. The view carries numbers as double, hence the casts here and the 5.0 and
  // 3.0 passed to Invoke.
  std::vector<int> CouponIds() {
    std::vector<int> ids;
    const ItemList& rows = *menu->View().List("coupons");
    for (int i = 0; i < rows.Size(); ++i) ids.push_back(static_cast<int>(std::get<double>(rows.Get(i, "couponId"))));
    return ids;
  }
  // Finds the row by coupon id, not by position, so a check still holds when the sweep removes
  // rows above it. An id that is not listed gives an empty Value.
  Value Cell(int couponId, const char* column) {
    const ItemList& rows = *menu->View().List("coupons");
    for (int i = 0; i < rows.Size(); ++i) {
      if (static_cast<int>(std::get<double>(rows.Get(i, "couponId"))) == couponId) return rows.Get(i, column);
    }
    return {};
  }
  // Opens the coupon tab and the bar's coupons.
  void OpenTheBar() {
    footer->Select(FooterMenu::Coupon);
    Run();
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a menu at the wrong level.
    ASSERT_EQ(std::get<std::string>(Get("level")), "shops");
    ASSERT_EQ(menu->View().List("shops")->Size(), 1);
    EXPECT_EQ(std::get<std::string>(menu->View().List("shops")->Get(0, "name")), "Bullseye Bar");
    menu->View().Invoke("openShop", {5.0});
    Run();
    ASSERT_EQ(std::get<std::string>(Get("level")), "coupons");
  }

  CheckedIn shop;
  FooterView* footer = nullptr;
  CouponMenuView* menu = nullptr;
};

TEST_F(CouponMenuTest, TheTabOpensTheShopsThenTheChosenShopsCouponsAndBackClosesLevelByLevel) {
  // With the clock at 10:00 on June 15, coupon 4 ran out an hour ago and coupon 3 has days left.
  Answer("coupon.main", {{"coupons", {CouponJson(3, "2026-06-20 00:00:00"), CouponJson(4, "2026-06-15 09:00:00")}}});
  // An empty level means the menu is closed.
  EXPECT_EQ(std::get<std::string>(Get("level")), "");
  EXPECT_TRUE(std::get<bool>(footer->View().Get("couponShown")));
  ASSERT_NO_FATAL_FAILURE(OpenTheBar());
  EXPECT_EQ(LastParams("coupon.main"), (Json{{"shopId", 5}}));
  EXPECT_EQ(CouponIds(), (std::vector<int>{3}));  // the expired one is not offered
  EXPECT_EQ(std::get<std::string>(Get("shopName")), "Bullseye Bar");
  EXPECT_FALSE(std::get<bool>(Get("emptyVisible")));
  EXPECT_TRUE(std::get<bool>(Cell(3, "confirmShown")));
  EXPECT_EQ(std::get<std::string>(Cell(3, "label")), "￥100\nOFF");

  menu->View().Invoke("openCoupon", {3.0});
  EXPECT_EQ(std::get<std::string>(Get("level")), "confirm");
  EXPECT_TRUE(std::get<bool>(Get("openedUseShown")));
  EXPECT_EQ(menu->Opened()->GetActionType(), CouponItemViewModel::ActionType::Use);

  // The header's back walks the levels down; the dashboard tab closes the menu.
  Header::Instance()->onClickBack();
  EXPECT_EQ(std::get<std::string>(Get("level")), "coupons");
  EXPECT_TRUE(std::get<bool>(Cell(3, "confirmShown")));
  Header::Instance()->onClickBack();
  EXPECT_EQ(std::get<std::string>(Get("level")), "shops");
  // The shop list is the top level, so the header offers its menu again instead of a step back.
  EXPECT_EQ(Header::Instance()->LeftControl(), LeftControlType::Menu);
  footer->Select(FooterMenu::Dashboard);
  EXPECT_EQ(std::get<std::string>(Get("level")), "");
  EXPECT_FALSE(menu->View().IsPublished());
}

TEST_F(CouponMenuTest, AShopWithoutCouponsSaysSoAndACouponLeavesAtTheFixedUpdateAfterItsExpiry) {
  // The reply has no "coupons" key at all, which must read the same as an empty list.
  Answer("coupon.main", Json::object());
  ASSERT_NO_FATAL_FAILURE(OpenTheBar());
  EXPECT_TRUE(std::get<bool>(Get("emptyVisible")));

  // Coupon 3 has one second left. Going back and opening the shop again asks the server anew,
  // which is how this second reply reaches the screen.
  Answer("coupon.main", {{"coupons", {CouponJson(3, "2026-06-15 10:00:01"), CouponJson(4, "2026-06-20 00:00:00")}}});
  Header::Instance()->onClickBack();
  menu->View().Invoke("openShop", {5.0});
  Run();
  EXPECT_EQ(CouponIds(), (std::vector<int>{3, 4}));
  // Expiry comes with the clock alone: a list on screen keeps the frames coming for its sweep.
  EXPECT_EQ(rt->NextFrameDue(), rt->NowMicros());
  menu->View().Invoke("openCoupon", {3.0});
  // Moves the clock to the expiry second, 10:00:01. The short Advance after it gives the sweep an
  // update to run in; no request is involved.
  LocalClock::Set(LocalClock::Now() + seconds(1));
  rt->Advance(0.05);
  EXPECT_EQ(CouponIds(), (std::vector<int>{4}));
  // The coupon that was open expired under the player's eyes: back to what is offered.
  EXPECT_EQ(std::get<std::string>(Get("level")), "coupons");
  // The opened coupon must be dropped together with its row, or a later "use" would act on a
  // coupon that is no longer offered.
  EXPECT_EQ(menu->Opened(), nullptr);
}

TEST_F(CouponMenuTest, UsingTheLastUseAsksFirstShowsItRunningAndLeavesTheCouponUnusable) {
  Answer("coupon.main", {{"coupons", {CouponJson(3, "2026-06-20 00:00:00", 1)}}});
  // A ret of 1 means redeemed, and num is what remains. With 0 left the coupon stays listed but
  // turns unusable.
  Answer("coupon.used", {{"ret", 1}, {"num", 0}});
  ASSERT_NO_FATAL_FAILURE(OpenTheBar());
  menu->View().Invoke("openCoupon", {3.0});

  // Not checked in: told so, nothing sent.
  shop.id = 0;
  menu->View().Invoke("use");
  Run(0.5);
  EXPECT_EQ(DialogMessage(), Text("coupon_use_error_need_checkin"));
  dialog->View().Invoke("positive");
  Run(0.5);
  EXPECT_EQ(SentCount("coupon.used"), 0);

  // Checked in: the question, whose cancel sends nothing ...
  shop.id = 5;
  menu->View().Invoke("use");
  Run(0.5);
  EXPECT_EQ(DialogMessage(), Text("DialogCoupon"));
  // The question must be answered with a button. The plain error notice in the refusal test can be
  // closed by a tap beside it.
  EXPECT_FALSE(std::get<bool>(dialog->View().Get("closeOnBackground")));
  dialog->View().Invoke("negative");
  Run(0.5);
  EXPECT_EQ(SentCount("coupon.used"), 0);

  // ... and whose yes redeems while the "using" dialog shows.
  menu->View().Invoke("use");
  Run(0.5);
  dialog->View().Invoke("positive");
  // A short step instead of a long Run, to look at the dialog while the redemption is still under
  // way.
  rt->Advance(0.1);
  EXPECT_EQ(DialogMessage(), Text("coupon_using"));
  Run(2.0);
  EXPECT_EQ(SentCount("coupon.used"), 1);
  EXPECT_FALSE(dialog->IsShowing());
  EXPECT_TRUE(std::get<bool>(Get("openedUnusableShown")));
  EXPECT_FALSE(std::get<bool>(Get("openedUseShown")));
  menu->View().Invoke("use");  // the button is gone; a late tap does nothing
  Run(0.5);
  EXPECT_FALSE(dialog->IsShowing());
  Header::Instance()->onClickBack();
  EXPECT_TRUE(std::get<bool>(Cell(3, "unusableShown")));
  EXPECT_FALSE(std::get<bool>(Cell(3, "confirmShown")));
}

TEST_F(CouponMenuTest, ARefusedUseSaysSoAndKeepsTheCoupon) {
  Answer("coupon.main", {{"coupons", {CouponJson(3, "2026-06-20 00:00:00", 2)}}});
  Answer("coupon.used", {{"ret", 3}, {"num", 2}});
  // Being checked in gets past the view's own check, so the refusal seen below is the server's.
  shop.id = 5;
  ASSERT_NO_FATAL_FAILURE(OpenTheBar());
  menu->View().Invoke("openCoupon", {3.0});
  menu->View().Invoke("use");
  Run(0.5);
  dialog->View().Invoke("positive");
  Run(2.0);
  EXPECT_EQ(DialogMessage(), Text("coupon_use_error"));
  EXPECT_TRUE(std::get<bool>(dialog->View().Get("closeOnBackground")));
  EXPECT_TRUE(std::get<bool>(Get("openedUseShown")));
}

TEST_F(CouponMenuTest, TheRecommendationOpensTheCouponTabAndRedeemsNothing) {
  records::CouponResponseItem item;
  item.sysId = 3;
  item.content = "A free drink";
  item.itype = 11;
  item.num = 2;
  item.expiryDate = "2026-06-20 00:00:00";
  // Built straight from a response record, so the pop-up is tested without any coupon list having
  // been loaded.
  auto coupon = Coupon::FromResponse(item);
  DialogManager::Instance()->ShowRecommendCouponDialog(coupon);
  Run(0.5);
  auto* popup = rt->FindObjectOfType<RecommendCouponDialog>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(std::get<bool>(popup->View().Get("visible")));
  EXPECT_DOUBLE_EQ(std::get<double>(popup->View().Get("panelScale")), 1.0);
  EXPECT_EQ(std::get<std::string>(popup->View().Get("label")), "無料");
  EXPECT_EQ(std::get<std::string>(popup->View().Get("title")), "A free drink");
  popup->View().Invoke("use");
  Run(0.5);
  EXPECT_EQ(rt->FindObjectOfType<RecommendCouponDialog>(), nullptr);
  // The menu opens at its first level, not at the recommended coupon.
  EXPECT_EQ(std::get<std::string>(Get("level")), "shops");
  EXPECT_EQ(footer->Model().ActiveMenu.Value(), FooterMenu::Coupon);
  EXPECT_EQ(SentCount("coupon.used"), 0);
}

}  // namespace
}  // namespace torv::ui

// The shop message screens' models on the scripted server: the shops with messages and
// their unread marks, one shop's messages, hiding a shop, the hidden list and releasing.

#include <gtest/gtest.h>

#include "services/shop/shop_message_view_models.h"
#include "scripted_api_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// The tests share one scripted shop list and follow it through the list, the detail and the hidden
// list. Each step scripts its answer first, then calls the model and runs the queue before
// looking.
class ShopMessageViewModelsTest : public torv::test::ScriptedApiTest {
 protected:
  // One shop has three unread messages and the other none, so both states of the unread mark are
  // covered.
  static Json ShopsWithMessages() {
    return {{"datas",
             {{{"sysId", 5}, {"shopIcon", ""}, {"shopname", "Bullseye Bar"}, {"title", "Happy hour"}, {"msgCount", 3}},
              {{"sysId", 6}, {"shopIcon", ""}, {"shopname", "Triple Ring"}, {"title", "Closed Monday"}, {"msgCount", 0}}}}};
  }
};

TEST_F(ShopMessageViewModelsTest, TheListShowsEachShopWithItsNewestTitleAndUnreadMark) {
  Answer("shopmsg.main", ShopsWithMessages());
  MessageSceneViewModel scene;
  scene.LoadData();
  Run();
  ASSERT_EQ(scene.ShopItemViewModels.Count(), 2);
  const auto& bar = *scene.ShopItemViewModels[0];
  EXPECT_EQ(bar.ShopName, "Bullseye Bar");
  EXPECT_EQ(bar.MessageTitle, "Happy hour");
  EXPECT_TRUE(bar.ExistNonReadMessage);
  EXPECT_FALSE(scene.ShopItemViewModels[1]->ExistNonReadMessage);

  // Loading again appends; a reset empties.
  scene.LoadData();
  Run();
  // The same two shops came twice and nothing is merged by id, so a caller that wants a fresh list
  // must call ResetData() before loading again.
  EXPECT_EQ(scene.ShopItemViewModels.Count(), 4);
  scene.ResetData();
  EXPECT_EQ(scene.ShopItemViewModels.Count(), 0);

  ShopListViewModel menu;
  menu.Load();
  Run();
  ASSERT_EQ(menu.ShopListItems.Count(), 2);
  menu.ShopListItems[1]->Load();
  EXPECT_EQ(menu.ShopListItems[1]->Name.Value(), "Triple Ring");
  EXPECT_EQ(menu.ShopListItems[1]->ShopId(), 6);
  // Two loads by the scene and one by the menu. Loading a single menu item sends no further list
  // request.
  EXPECT_EQ(SentCount("shopmsg.main"), 3);
}

TEST_F(ShopMessageViewModelsTest, AShopsMessagesAreListedInServerOrder) {
  Answer("shopmsg.main", ShopsWithMessages());
  // The shop's name is spelled "shopName" here but "shopname" in the list replies. It stands once
  // at the top and not in the messages, yet each row must be able to show it.
  Answer("shopmsg.detail", {{"shopIcon", ""},
                            {"shopName", "Bullseye Bar"},
                            {"msg", {{{"msgTitle", "Happy hour"}, {"content", "5-7 pm"}}, {{"msgTitle", "Darts night"}, {"content", "Fridays"}}}}});
  MessageSceneViewModel scene;
  scene.LoadData();
  Run();
  auto list = scene.ShopItemViewModels[0]->CreateListViewModel();
  list->Fetch();
  Run();
  // The shop id comes from the item that created the list, so Fetch() needs no argument.
  EXPECT_EQ(LastParams("shopmsg.detail"), (Json{{"shopId", 5}}));
  ASSERT_EQ(list->DataCount(), 2);
  EXPECT_EQ(list->MessageContentsViewModels[0]->Title, "Happy hour");
  EXPECT_EQ(list->MessageContentsViewModels[0]->Content, "5-7 pm");
  EXPECT_EQ(list->MessageContentsViewModels[1]->Title, "Darts night");
  EXPECT_EQ(list->MessageContentsViewModels[1]->ShopName, "Bullseye Bar");
  EXPECT_EQ(list->MessageContentsViewModels[1]->Icon, nullptr);
  list->RemoveAllMessages();
  EXPECT_EQ(list->DataCount(), 0);
}

TEST_F(ShopMessageViewModelsTest, HidingAndReleasingFollowTheServersAnswer) {
  Answer("shopmsg.main", ShopsWithMessages());
  MessageSceneViewModel scene;
  scene.LoadData();
  Run();
  auto& bar = *scene.ShopItemViewModels[0];
  int hidden = 0;
  bar.OnDisableReceiveMessage = [&] { ++hidden; };

  // Both the envelope and the data carry 0 here, and the hide callback must stay silent. The
  // repeated call shows that a refusal does not block another try.
  Answer("shopmsg.show", {{"ret", 0}}, 0);  // refused
  bar.ToDisableReceiveMessage();
  Run();
  EXPECT_EQ(hidden, 0);
  Answer("shopmsg.show", {{"ret", 1}});
  bar.ToDisableReceiveMessage();
  Run();
  EXPECT_EQ(hidden, 1);
  // Status 2 hides the shop's messages, and status 1, sent by ReleaseDisable() below, lets them in
  // again.
  EXPECT_EQ(LastParams("shopmsg.show"), (Json{{"shopId", 5}, {"status", 2}}));

  Answer("shopmsg.noreceive.list", {{"datas", {{{"sysId", 5}, {"shopIcon", ""}, {"shopname", "Bullseye Bar"}}}}});
  DisableShopListViewModel disabled;
  int fetched = 0;
  auto f = disabled.OnFetchData.Subscribe([&](auto) { ++fetched; });
  disabled.Fetch();
  Run();
  EXPECT_EQ(fetched, 1);
  ASSERT_EQ(disabled.DataCount(), 1);
  // An index past the end gives null instead of an item, so callers have to check for it.
  EXPECT_EQ(disabled.ListItemViewModel(1), nullptr);
  auto item = disabled.ListItemViewModel(0);
  EXPECT_EQ(item->ShopName(), "Bullseye Bar");
  int enabled = 0;
  auto e = item->OnToEnable.Subscribe([&](auto) { ++enabled; });
  Answer("shopmsg.show", {{"ret", 1}});
  item->ReleaseDisable();
  Run();
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(LastParams("shopmsg.show"), (Json{{"shopId", 5}, {"status", 1}}));

  // Fetched anew each time: the list follows the server.
  Answer("shopmsg.noreceive.list", {{"datas", Json::array()}});
  disabled.Fetch();
  Run();
  // The notice is sent for an empty list too, so a screen can clear its last row. Unlike the
  // message scene, a second fetch here replaces the rows.
  EXPECT_EQ(fetched, 2);
  EXPECT_EQ(disabled.DataCount(), 0);
  f.Dispose();
  e.Dispose();
}

}  // namespace

// A player of the switch list follows its player: the icon as it arrives, the current mark
// across switches, its end on deletion, and taps only where a switch makes sense.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/account/user.h"
#include "services/account/player_switch_item_view_model.h"
#include "support/app_world.h"

namespace {

class PlayerSwitchItemTest : public torv::test::AppWorldTest {
 protected:
  void SetUp() override {
    for (int id : {200001, 200002}) user->Players.Add(std::make_shared<Player>(id));
    user->SetCurrentPlayerId(200001);
  }
  std::shared_ptr<User> user = std::make_shared<User>();
  torv::rx::CompositeDisposable mEnd;
};

TEST_F(PlayerSwitchItemTest, FollowsTheIconTheCurrentPlayerAndTheDeletion) {
  PlayerSwitchItemViewModel item(user->Players[1], user);
  EXPECT_FALSE(item.IsCurrent.Value());
  EXPECT_EQ(item.Icon.Value(), nullptr);

  auto icon = std::make_shared<torv::platform::Image>();
  icon->width = icon->height = 1;
  icon->pixels.assign(4, 9);
  user->Players[1]->SetIcon(icon);
  EXPECT_EQ(item.Icon.Value(), icon);

  std::vector<int> clicked;
  EXPECT_TRUE(item.Click([&](int id) { clicked.push_back(id); }));
  user->SwitchPlayer(200002);
  EXPECT_TRUE(item.IsCurrent.Value());
  EXPECT_FALSE(item.Click([&](int id) { clicked.push_back(id); }));  // current already
  user->SwitchPlayer(200001);
  EXPECT_FALSE(item.IsCurrent.Value());
  item.Enabled = false;
  EXPECT_FALSE(item.Click([&](int id) { clicked.push_back(id); }));  // a switch is under way
  EXPECT_EQ(clicked, std::vector<int>{200002});

  int deleted = 0;
  item.OnDeleted.Subscribe([&](const torv::rx::Unit&) { ++deleted; }).AddTo(mEnd);
  user->DeletePlayer(user->Players[1]);
  EXPECT_EQ(deleted, 1);
}

}  // namespace

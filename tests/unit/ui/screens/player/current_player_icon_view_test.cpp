// The current player's icon: present, absent and arriving later, across a switch, and when
// the shown player is deleted.

#include "ui/screens/player/current_player_icon_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "../../ui_runtime_fixture.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "platform/image.h"
#include "ui/view_state.h"

namespace torv::ui {
namespace {

std::shared_ptr<platform::Image> Picture(int side, std::uint8_t shade) {
  auto image = std::make_shared<platform::Image>();
  image->width = image->height = side;
  image->pixels.assign(static_cast<std::size_t>(side) * side * 4, shade);
  return image;
}

class CurrentPlayerIconViewTest : public testing::UiRuntimeTest {
 protected:
  CurrentPlayerIconViewTest() {
    user = std::make_shared<User>();
    first = std::make_shared<Player>(11);
    second = std::make_shared<Player>(12);
    user->AddPlayer(first);
    user->AddPlayer(second);
    user->SwitchPlayer(first->Id);
  }
  bool Loading() { return std::get<bool>(view.Get("menuIconLoading")); }
  ImageHandle Icon() { return std::get<ImageHandle>(view.Get("menuIcon")); }
  // The field carries a copy of the picture's pixels.
  bool Shows(const std::shared_ptr<platform::Image>& picture) {
    const ImageHandle shown = Icon();
    const auto& data = shown.Data();
    return data && data->width == picture->width && data->height == picture->height && data->rgba == picture->pixels;
  }

  ViewState view{"IconHost", ViewLayer::Header};
  CurrentPlayerIconView icon{view, "menu"};
  std::shared_ptr<User> user;
  std::shared_ptr<Player> first, second;
};

TEST_F(CurrentPlayerIconViewTest, ASpinnerUntilTheIconArrivesThenTheIconAndLaterChangesToo) {
  icon.Follow(user);
  EXPECT_TRUE(Loading());
  EXPECT_TRUE(Icon().Empty());

  auto arrived = Picture(8, 40);
  first->SetIcon(arrived);
  EXPECT_FALSE(Loading());
  EXPECT_TRUE(Shows(arrived));

  // A saved edit gives the player a new icon: it shows at once.
  auto edited = Picture(8, 200);
  first->SetIcon(edited);
  EXPECT_TRUE(Shows(edited));
}

TEST_F(CurrentPlayerIconViewTest, APresentIconShowsAtOnceAndAnUnreadablePictureKeepsTheSpinner) {
  auto present = Picture(6, 90);
  first->SetIcon(present);
  icon.Follow(user);
  EXPECT_FALSE(Loading());
  EXPECT_TRUE(Shows(present));

  first->SetIcon(std::make_shared<platform::Image>());
  EXPECT_TRUE(Loading());
}

TEST_F(CurrentPlayerIconViewTest, FollowsTheNewCurrentPlayerAndNoLongerTheOldOne) {
  first->SetIcon(Picture(4, 10));
  icon.Follow(user);
  user->SwitchPlayer(second->Id);
  EXPECT_EQ(icon.Shown(), second);
  EXPECT_TRUE(Loading()) << "the second player has no icon yet";

  // The old player's later change does not come through; the new one's does.
  auto firstLater = Picture(4, 20);
  first->SetIcon(firstLater);
  EXPECT_TRUE(Loading());
  auto secondIcon = Picture(4, 30);
  second->SetIcon(secondIcon);
  EXPECT_TRUE(Shows(secondIcon));

  user->SwitchPlayer(first->Id);
  EXPECT_TRUE(Shows(firstLater));
}

TEST_F(CurrentPlayerIconViewTest, ADeletedPlayerGivesWayToWhoeverIsCurrent) {
  auto firstIcon = Picture(4, 50);
  auto secondIcon = Picture(4, 60);
  first->SetIcon(firstIcon);
  second->SetIcon(secondIcon);
  icon.Follow(user);

  // Deleted before the switch that follows it: nobody is current for a moment.
  user->DeletePlayer(first);
  EXPECT_EQ(icon.Shown(), nullptr);
  EXPECT_TRUE(Loading());
  user->SwitchPlayer(second->Id);
  EXPECT_TRUE(Shows(secondIcon));

  // Deleting someone who is not shown changes nothing.
  auto third = std::make_shared<Player>(13);
  user->AddPlayer(third);
  user->DeletePlayer(third);
  EXPECT_EQ(icon.Shown(), second);
  EXPECT_TRUE(Shows(secondIcon));

  // Once the deleted player is gone it is let go, so its icon changes are not followed.
  first->SetIcon(Picture(4, 70));
  EXPECT_TRUE(Shows(secondIcon));
}

TEST_F(CurrentPlayerIconViewTest, ASignOutShowsTheSpinnerAndTheOldAccountIsNoLongerFollowed) {
  first->SetIcon(Picture(4, 80));
  icon.Follow(user);
  ASSERT_FALSE(Loading());
  icon.Release();
  EXPECT_TRUE(Loading());
  user->SwitchPlayer(second->Id);
  second->SetIcon(Picture(4, 90));
  EXPECT_TRUE(Loading());
  EXPECT_EQ(icon.Shown(), nullptr);
}

}  // namespace
}  // namespace torv::ui

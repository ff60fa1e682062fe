// Players and their cards: what a new one holds, icons and backgrounds arriving through the
// app's services, friends, clones and the end of a player.

#include "model/account/player.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/account/card_color.h"
#include "model/account/friend.h"
#include "model/account/temporary_player.h"
#include "platform/png_codec.h"
#include "support/log_capture.h"
#include "unit/model/account_model_fixture.h"

namespace {

using torv::LogLevel;
using torv::platform::Image;
using torv::test::LogCapture;

// Exercises Player, its PlayerCard and TemporaryPlayer against app services replaced by the
// fixture's model hooks for preset backgrounds, icon fetches, cached play data and the session's
// country. Each hook is a function a test can set to record what was asked or to hold an answer
// back. Pictures that are merely passed on are compared by pointer, while those that went through
// PNG encoding are decoded and compared by content.
ImagePtr Picture(std::uint8_t shade) {
  Image image;
  image.width = 2;
  image.height = 1;
  // Two pixels of four bytes each, matching width 2 and height 1. The shade sits in a different
  // byte of each pixel, so two shades give two unequal images.
  image.pixels = {shade, 0, 0, 255, 0, shade, 0, 255};
  return std::make_shared<const Image>(image);
}

std::shared_ptr<Friend> NewFriend(int id) { return std::make_shared<Friend>(id); }

class PlayerTest : public torv::test::AccountModelTest {};

TEST_F(PlayerTest, ANewCardIsTransparentWithNoBackground) {
  PlayerCard card;
  // Index 10 is the card's starting colour and maps to the fully transparent one, so an untouched
  // card shows no colour.
  EXPECT_EQ(card.ColorIndex, 10);
  EXPECT_EQ(CardColor::Get(card.ColorIndex), torv::Color::Clear());
  EXPECT_EQ(card.Rank, Rank::NONE);
  EXPECT_EQ(card.BackgroundIndex, 0);
  EXPECT_FALSE(card.IsLoadedOnce);
  EXPECT_TRUE(card.BackgroundImageData().empty());

  struct Case {
    int index;
    int r, g, b;
  };
  const Case colors[] = {{0, 41, 185, 191}, {1, 255, 145, 15}, {4, 103, 76, 11}, {9, 85, 82, 82}};
  for (const auto& c : colors) {
    // The table holds channels from 0 to 255 while Color takes fractions: 255 becomes 1.0 and 41
    // becomes about 0.161. The palette colours checked here are opaque.
    const torv::Color expected{c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
    EXPECT_EQ(CardColor::Get(c.index), expected) << c.index;
  }
  // An index below the palette yields the transparent colour as well.
  EXPECT_EQ(CardColor::Get(-1), torv::Color::Clear());
}

TEST_F(PlayerTest, BackgroundsFromPresetsAndPhotos) {
  // Records each preset the card asks for, which later shows that setting a photo asks for none.
  std::vector<int> presetsAsked;
  model.cardBackground = [&](int index) {
    presetsAsked.push_back(index);
    return Picture(static_cast<std::uint8_t>(index * 10));
  };
  PlayerCard card;
  std::vector<ImagePtr> told;
  card.BackgroundChanged = [&](const ImagePtr& image) { told.push_back(image); };

  card.SetCardBackgroundIndex(3);
  EXPECT_EQ(card.BackgroundIndex, 3);
  EXPECT_TRUE(card.IsDefaultBackground());
  EXPECT_TRUE(card.BackgroundImageData().empty());  // a preset uploads no picture

  const ImagePtr photo = Picture(200);
  card.SetCardBackground(photo);
  // A photo puts the index back to 0, so the index alone cannot tell a photo from preset 0, and
  // both report IsDefaultBackground as false.
  EXPECT_EQ(card.BackgroundIndex, 0);
  EXPECT_FALSE(card.IsDefaultBackground());
  const auto png = card.BackgroundImageData();
  const auto decoded = torv::platform::DecodePng(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, *photo);

  // Preset 0 is the built-in default picture, and the card then counts as a camera-roll one.
  card.SetCardBackgroundIndex(0);
  EXPECT_EQ(card.BackgroundIndex, 0);
  EXPECT_FALSE(card.IsDefaultBackground());
  EXPECT_EQ(torv::platform::DecodePng(card.BackgroundImageData()), *Picture(0));

  EXPECT_EQ(presetsAsked, (std::vector<int>{3, 0}));
  // One notice for each of the three settings, with the photo handed on as the same shared image
  // and not a copy.
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[1], photo);
}

TEST_F(PlayerTest, PlayDataComesFromTheCacheWhenItHasThePlayer) {
  auto cached = std::make_shared<PlayData>();
  cached->NextRank = 4.5f;
  model.playDataFromCache = [&](int id) {
    // A null answer stands for a player the cache does not have.
    return id == 5 ? cached : std::shared_ptr<PlayData>();
  };
  // Pointer equality: the player shares the cached object, so a change to it is seen on both
  // sides.
  EXPECT_EQ(Player(5).PlayData, cached);
  Player other(6);
  // On a cache miss the player makes its own empty PlayData, so the pointer is set in both cases.
  ASSERT_TRUE(other.PlayData);
  EXPECT_EQ(other.PlayData->NextRank, 0.f);
}

TEST_F(PlayerTest, IconsArriveLaterAndNotForAPlayerThatIsGone) {
  std::vector<std::pair<std::string, std::function<void(ImagePtr)>>> asked;
  // The hook stores the callback and does not answer, which lets the test choose the moment the
  // icon arrives.
  model.fetchIcon = [&](const std::string& path, std::function<void(ImagePtr)> done) {
    asked.emplace_back(path, std::move(done));
  };
  torv::records::PlayerListResDataItem item;
  item.playerId = 9;
  item.imagePass = "/icons/9.png";
  auto player = Player::FromPlayerListItem(item);
  std::vector<ImagePtr> told;
  // The fetch was already started inside FromPlayerListItem. This handler still hears the icon
  // because the answer is held back until later.
  player->IconChanged = [&](const ImagePtr& image) { told.push_back(image); };
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "/icons/9.png");
  EXPECT_FALSE(player->Icon.Value());
  EXPECT_TRUE(player->IconData().empty());

  const ImagePtr icon = Picture(90);
  asked[0].second(icon);
  EXPECT_EQ(player->Icon.Value(), icon);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(torv::platform::DecodePng(player->IconData()), *icon);

  auto gone = Player::FromPlayerListItem(item);
  // Destroys the player while its fetch is still pending in asked[1].
  gone.reset();
  asked[1].second(icon);  // must not touch the destroyed player
}

TEST_F(PlayerTest, FriendsAreKeptByIdAndTheTotalFollowsTheServer) {
  Player p(1);
  // The total runs 10, then 11 after friend 2. The repeat adds nothing and friend 3 is added with
  // false, which lists it without counting it. The two removals at the end bring it to 9.
  p.TotalFriendCount = 10;
  auto a = NewFriend(2);
  p.AddFriend(a, true);
  p.AddFriend(NewFriend(2), true);  // the same friend again
  p.AddFriend(NewFriend(3), false);
  EXPECT_EQ(p.CurrentlyCachedFriendCount(), 2);
  EXPECT_EQ(p.TotalFriendCount, 11);
  EXPECT_EQ(p.GetFriend(2), a);
  EXPECT_FALSE(p.GetFriend(4));
  // A fresh object with id 3 is found, so friends are matched by id and not by pointer.
  EXPECT_TRUE(p.HasFriend(NewFriend(3)));

  auto renamed = NewFriend(2);
  renamed->Name = "renamed";
  p.ReplaceFriend(renamed);
  EXPECT_EQ(p.GetFriend(2)->Name, "renamed");
  EXPECT_EQ((*p.FriendList)[0], renamed);  // in place
  LogCapture log;
  p.ReplaceFriend(NewFriend(8));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Friend not found."));

  p.RemoveFriend(NewFriend(3));
  p.RemoveFriend(NewFriend(42));  // not loaded yet, but gone on the server
  // Friend 3 has left and friend 8 was never added by the failed replacement, so only friend 2
  // remains. The total fell for friend 42 too, although it was not in the list.
  EXPECT_EQ(p.CurrentlyCachedFriendCount(), 1);
  EXPECT_EQ(p.TotalFriendCount, 9);

  p.AddApprovalPendingFriends(NewFriend(5));
  p.AddApprovalPendingFriends(NewFriend(5));
  EXPECT_EQ(p.ApprovalPendingFriends->Count(), 1);
  p.RemoveApprovalPendingFriends(NewFriend(5));
  EXPECT_EQ(p.ApprovalPendingFriends->Count(), 0);
}

TEST_F(PlayerTest, AClonesSharesDataAndSignalsButNotTheIconOrTheCard) {
  auto p = std::make_shared<Player>(4);
  p->Name = "Ann";
  p->SetIcon(Picture(1));
  p->Card->ColorIndex = 3;
  p->AddFriend(NewFriend(8), true);
  auto copy = p->Clone();
  EXPECT_EQ(copy->Id, 4);
  EXPECT_EQ(copy->Name, "Ann");
  EXPECT_FALSE(copy->Icon.Value());
  // The clone shares the play data and the friend list by pointer, so a friend added through
  // either one appears in both.
  EXPECT_EQ(copy->PlayData, p->PlayData);
  EXPECT_EQ(copy->FriendList, p->FriendList);
  // The card is a separate object that starts with the same values, which lets a copy be
  // recoloured without touching the original.
  EXPECT_NE(copy->Card, p->Card);
  EXPECT_EQ(copy->Card->ColorIndex, 3);
  copy->Card->ColorIndex = 5;
  EXPECT_EQ(p->Card->ColorIndex, 3);
  EXPECT_EQ(copy->Card->CardUpdate, p->Card->CardUpdate);

  int updates = 0;
  auto sub = p->Updated->Subscribe([&](const torv::rx::Unit&) { ++updates; });
  // The signal is raised on the clone and heard on the original, because both hold the same
  // Updated subject.
  copy->UpdateData();
  EXPECT_EQ(updates, 1);
}

TEST_F(PlayerTest, TemporaryPlayerGetsItsIdOnceCreated) {
  TemporaryPlayer t;
  EXPECT_TRUE(t.IsTemporary());
  t.SetId(31);
  EXPECT_FALSE(t.IsTemporary());
  EXPECT_EQ(t.Id, 31);
  // Holds although this test never sets a background.
  EXPECT_TRUE(t.IsBgChosenFromCameraRoll());
}

TEST_F(PlayerTest, PlayDataReplyAlsoSetsTheFriendAndGameTotals) {
  Player p(1);
  torv::records::PlayerDataAllResponseData data;
  data.friendCount = 6;
  data.totalOlgame = 120;
  p.ApplyPlayerDataAll(data);
  EXPECT_EQ(p.TotalFriendCount, 6);
  EXPECT_EQ(p.totalOnlineGamePlayCount, 120);
}

TEST_F(PlayerTest, ThePlayersCountryIsTheAccounts) {
  Player p(1);
  EXPECT_EQ(p.GetCountryCode(), CountryCode::None);
  // The same player now reports Taiwan, so the country is asked of the session on each call and
  // not stored when the player is made.
  model.sessionCountryCode = [] { return CountryCode::Taiwan; };
  EXPECT_EQ(p.GetCountryCode(), CountryCode::Taiwan);
}

}  // namespace

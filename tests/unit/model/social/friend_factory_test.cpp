// Friends built from pushes: both kinds of push fill a friend the same way.

#include "model/social/friend_factory.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

// Feeds the same pushed friend through both factory methods and checks the results with one shared
// function. Pushed is a template because the invite and reply records are separate types with the
// same field names. Only the rank text and the country number vary between cases, while
// ExpectFilled holds the fixed values to compare with.
template <class Record>
Record Pushed(const char* rank, int country) {
  Record r;
  r.torvId = "T9";
  r.playerId = 77;
  r.nickname = "Rio";
  r.imagePass = "icons/77.png";
  r.countryCode = country;
  r.rank = rank;
  r.rating = 7.25;
  return r;
}

void ExpectFilled(const Friend& f, Rank rank, int country) {
  EXPECT_EQ(f.Id, 77);
  EXPECT_EQ(f.TorvId, "T9");
  EXPECT_EQ(f.Name, "Rio");
  EXPECT_EQ(f.IconPath, "icons/77.png");
  EXPECT_EQ(f.Rank, rank);
  EXPECT_FLOAT_EQ(f.Rating, 7.25f);
  // Compared as a number, so a value without a named country can be checked too.
  EXPECT_EQ(static_cast<int>(f.Country), country);
}

TEST(FriendFactoryTest, PushedFriendsKeepTheCountryNumberAsSentAndDifferOnlyInStatus) {
  for (int country : {1392, 12345}) {
    auto invited = FriendFactory::FromInvitePush(Pushed<torv::records::FriendResponse>("SS", country));
    ASSERT_TRUE(invited);
    ExpectFilled(*invited, Rank::SS, country);
    EXPECT_EQ(invited->Status, FriendStatus::Offline);

    auto replied = FriendFactory::FromReplyPush(Pushed<torv::records::FriendReplyPushResponseDataContent>("SS", country));
    ASSERT_TRUE(replied);
    ExpectFilled(*replied, Rank::SS, country);
    EXPECT_EQ(replied->Status, FriendStatus::PlayTBOfflineInHouse);
  }
}

TEST(FriendFactoryTest, AnUnknownRankGivesNoneOnAnInviteAndDropsAReply) {
  torv::test::LogCapture log;
  auto invited = FriendFactory::FromInvitePush(Pushed<torv::records::FriendResponse>("Z", 1392));
  ASSERT_TRUE(invited);
  EXPECT_EQ(invited->Rank, Rank::NONE);
  EXPECT_TRUE(log.Has(torv::LogLevel::Error, "Unexpected rankString. Z"));
  // The same unknown rank makes a reply yield null, so a caller must check the result before using
  // it, whereas the invite still gives a friend.
  EXPECT_EQ(FriendFactory::FromReplyPush(Pushed<torv::records::FriendReplyPushResponseDataContent>("Z", 1392)), nullptr);
}

}  // namespace

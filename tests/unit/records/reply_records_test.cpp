// The reply records read the replies the devserver really sends (recorded under
// tests/fixtures/replies) field for field, and the hand-made edge cases of the wire.

#include <gtest/gtest.h>

#include <string>

#include "records/account_records.h"
#include "records/friend_records.h"
#include "records/play_data_records.h"
#include "records/player_records.h"
#include "records/shop_records.h"
#include "support/log_capture.h"
#include "unit/records/reply_fixtures.h"

namespace torv::records {
namespace {

using Json = nlohmann::ordered_json;
using test::LogCapture;
using test::Reply;

// A recorded reply must fit its record exactly: a warning here means the server and the
// record disagree on a field's type.
template <class R>
R ReadQuietly(const Json& reply) {
  // The capture has to exist before the read, or warnings logged while the fields are filled would
  // be missed.
  LogCapture log;
  R record = ReadReply<R>(reply);
  // ADD_FAILURE does not stop the test, so each logged line is reported with its text and the
  // record still goes back to the caller for the field checks.
  for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
  return record;
}

// Most expected values come from the recorded JSON itself, so a new recording with other figures
// still passes. The id, nickname and country code are written out, which ties the fixture to the
// demo account.
TEST(ReplyRecordsTest, SignInReplyOfTheDemoAccount) {
  const Json reply = Reply("user_login");
  const auto r = ReadQuietly<UserLoginResponse>(reply);
  const Json& p = reply["data"]["player"];
  EXPECT_EQ(r.ret, 1);
  EXPECT_EQ(r.data.player.userNo, p["userNo"].get<std::string>());
  EXPECT_EQ(r.data.player.playerId, p["playerId"].get<std::string>());
  EXPECT_EQ(r.data.player.torvId, "TVDEMO001");
  EXPECT_EQ(r.data.player.nickname, "Akira");
  EXPECT_EQ(r.data.player.countryCode, "1392");
  // Rating is text in this reply, while the play data reply has it as a number, so the two records
  // need different field types.
  EXPECT_EQ(r.data.player.rating, p["rating"].get<std::string>());
  EXPECT_EQ(r.data.player.rank, p["rank"].get<std::string>());
  // The record stores a float and JSON numbers are parsed as doubles. Both sides are narrowed to
  // float and compared with a tolerance of a few units in the last place.
  EXPECT_FLOAT_EQ(r.data.player.ratingUpVal, p["ratingUpVal"].get<float>());
  EXPECT_EQ(r.data.player.totalOlgame, p["totalOlgame"].get<int>());
  EXPECT_EQ(r.data.player.loginedShopCount, p["loginedShopCount"].get<int>());
  const Json& g = reply["data"]["games"];
  EXPECT_FLOAT_EQ(r.data.games.zeroone_101, g["zeroone_101"].get<float>());
  EXPECT_FLOAT_EQ(r.data.games.cu_201, g["cu_201"].get<float>());
  EXPECT_EQ(r.data.games.sbull, g["sbull"].get<int>());
  EXPECT_EQ(r.data.games.dbull, g["dbull"].get<int>());
}

TEST(ReplyRecordsTest, PlayerListAndCardsOfTheDemoAccount) {
  const Json list = Reply("player_list");
  const auto players = ReadQuietly<PlayerListResponse>(list).data.players;
  // The size check is fatal because the loop below indexes the JSON array by the record's count.
  ASSERT_EQ(players.size(), list["data"]["players"].size());
  ASSERT_EQ(players.size(), 3u);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const Json& item = list["data"]["players"][i];
    // Player ids are numbers here but text in the sign-in reply, which is why this reads an int
    // where the sign-in case reads a string.
    EXPECT_EQ(players[i].playerId, item["playerId"].get<int>());
    EXPECT_EQ(players[i].torvId, item["torvId"].get<std::string>());
    EXPECT_EQ(players[i].nickname, item["nickname"].get<std::string>());
    EXPECT_EQ(players[i].masterCard, item["masterCard"].get<int>());
  }
  for (const char* name : {"player_card_1", "player_card_2", "player_card_3"}) {
    // Puts the fixture's name into any failure message inside the loop, since the checks look the
    // same for all three cards.
    SCOPED_TRACE(name);
    const Json reply = Reply(name);
    // The card sits two levels down, in a "data" object inside the envelope's own "data", and the
    // record mirrors that nesting.
    const Json& c = reply["data"]["data"];
    const auto card = ReadQuietly<PlayerCardResponse>(reply).data.data;
    EXPECT_EQ(card.playerId, c["playerId"].get<int>());
    EXPECT_EQ(card.rating, c["rating"].get<std::string>());
    EXPECT_EQ(card.rank, c["rank"].get<std::string>());
    EXPECT_EQ(card.color, c["color"].get<int>());
    EXPECT_EQ(card.backgroundType, c["backgroundType"].get<int>());
    // The background index is text although the background type beside it is a number; swapping
    // the two getters would throw a type error from the JSON library.
    EXPECT_EQ(card.backgroundIndex, c["backgroundIndex"].get<std::string>());
    EXPECT_DOUBLE_EQ(card.countup, c["countup"].get<double>());
  }
}

TEST(ReplyRecordsTest, PlayDataReplyOfTheDemoPlayerHasEverySection) {
  const Json reply = Reply("playerdata_all");
  const Json& d = reply["data"];
  const auto r = ReadQuietly<PlayerDataAllResponse>(reply).data;
  // Each section can be absent from the record, so presence is asserted before any of them is
  // dereferenced. A missing one ends the test here rather than in undefined behaviour below.
  ASSERT_TRUE(r.mainData && r.game01Data && r.gamecrData && r.scoreData && r.awardData && r.analysis01 &&
              r.analysiscr);
  EXPECT_DOUBLE_EQ(r.mainData->rating, d["mainData"]["rating"].get<double>());
  EXPECT_EQ(r.mainData->rank, d["mainData"]["rank"].get<std::string>());
  EXPECT_EQ(r.mainData->games.sbull, d["mainData"]["games"]["sbull"].get<int>());
  EXPECT_DOUBLE_EQ(r.game01Data->avg3.val2, d["game01Data"]["avg3"]["val2"].get<double>());
  // The score lists are optional in their own right: a section can be present without one, so they
  // need a second check.
  ASSERT_TRUE(r.game01Data->scores && r.gamecrData->scores);
  ASSERT_EQ(r.game01Data->scores->size(), d["game01Data"]["scores"].size());
  ASSERT_EQ(r.gamecrData->scores->size(), d["gamecrData"]["scores"].size());
  for (std::size_t i = 0; i < r.gamecrData->scores->size(); ++i) {
    const auto& s = (*r.gamecrData->scores)[i];
    EXPECT_EQ(s.order, d["gamecrData"]["scores"][i]["order"].get<int>());
    EXPECT_DOUBLE_EQ(s.score2, d["gamecrData"]["scores"][i]["score2"].get<double>());
  }
  // From here on each list is checked by its length and one sample entry, the last or the first,
  // not entry by entry as the gamecr scores are.
  ASSERT_EQ(r.scoreData->size(), d["scoreData"].size());
  EXPECT_EQ(r.scoreData->back().scoreType, d["scoreData"].back()["scoreType"].get<int>());
  ASSERT_EQ(r.awardData->size(), d["awardData"].size());
  // An award's value is a list of ints, so the whole vector is compared at once, both length and
  // order.
  EXPECT_EQ(r.awardData->front().value, d["awardData"][0]["value"].get<std::vector<int>>());
  ASSERT_EQ(r.analysiscr->size(), d["analysiscr"].size());
  EXPECT_DOUBLE_EQ(r.analysiscr->back().near30val, d["analysiscr"].back()["near30val"].get<double>());
  EXPECT_EQ(r.totalOlgame, d["totalOlgame"].get<int>());
}

TEST(ReplyRecordsTest, ScoreHistoryRepliesOfEveryGame) {
  for (int type : test::kHistoryScoreTypes) {
    SCOPED_TRACE(type);
    // The score type forms the fixture name: 201 reads playerdata_score_history_201. A type added
    // to the list therefore needs a recording of that name, or Reply throws.
    const Json reply = Reply("playerdata_score_history_" + std::to_string(type));
    const auto r = ReadQuietly<PlayerDataScoreHistoryResponse>(reply).data;
    // An absent list is different from an empty one; the recorded replies must carry the list,
    // even if it has no entries.
    ASSERT_TRUE(r.scores.has_value());
    ASSERT_EQ(r.scores->size(), reply["data"]["scores"].size());
    for (std::size_t i = 0; i < r.scores->size(); ++i) {
      EXPECT_EQ((*r.scores)[i].order, reply["data"]["scores"][i]["order"].get<int>());
      EXPECT_FLOAT_EQ((*r.scores)[i].val, reply["data"]["scores"][i]["val"].get<float>());
    }
  }
}

// The session reads the same player object with numbers where the sign-in record has text,
// so either form must give the same text.
TEST(ReplyRecordsTest, PlayerResponseTakesNumbersAsTheirDecimalText) {
  // Read before the log capture is made, so the emptiness check further down speaks only for the
  // numeric form.
  const auto asText = ReadReply<PlayerResponse>(
      Json::parse(R"({"userNo": "100042", "playerId": "200001", "countryCode": "1392", "rating": "12.5"})"));
  LogCapture log;
  const auto asNumbers = ReadReply<PlayerResponse>(
      Json::parse(R"({"userNo": 100042, "playerId": 200001, "countryCode": 1392, "rating": 12.5})"));
  // This must come before the deliberately bad read below, which logs a warning into the same
  // capture.
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ(asNumbers.userNo, asText.userNo);
  EXPECT_EQ(asNumbers.playerId, asText.playerId);
  EXPECT_EQ(asNumbers.countryCode, asText.countryCode);
  // The number 12.5 has to become exactly "12.5", with no padding zeros, to equal the text form.
  EXPECT_EQ(asNumbers.rating, asText.rating);
  // The other text fields stay text only.
  const auto bad = ReadReply<PlayerResponse>(Json::parse(R"({"torvId": 12, "nickname": "N"})"));
  // The number is refused and the field keeps its empty default, but reading goes on: the nickname
  // from the same object still arrives, and the warning names both record and field.
  EXPECT_EQ(bad.torvId, "");
  EXPECT_EQ(bad.nickname, "N");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayerResponse.torvId"));
}

// Only a non-empty shop code means a shop machine. Empty text, null and a missing key all count as
// a board, so the record must treat the three alike.
TEST(ReplyRecordsTest, QrConfirmationTellsABoardFromAShopMachine) {
  struct Case {
    const char* data;
    bool board;
  };
  const Case cases[] = {
      {R"({"ret": 1, "msg": "ok", "shopQrcode": "SHOP-7"})", false},
      {R"({"ret": 1, "msg": "ok", "shopQrcode": ""})", true},
      {R"({"ret": 1, "msg": "ok", "shopQrcode": null})", true},
      {R"({"ret": 1, "msg": "ok"})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    // The nested braces build an object because each inner list is a pair starting with a string;
    // the case's text becomes the payload under "data".
    const auto r = ReadReply<QRCodeConfirmResponse>(Json{{"ret", 1}, {"data", Json::parse(c.data)}});
    EXPECT_EQ(r.IsTorvboard(), c.board);
    EXPECT_EQ(r.IsTorvPro(), !c.board);
    EXPECT_EQ(r.data.msg, "ok");
  }
}

TEST(ReplyRecordsTest, PushesAndNestedPayloadsReadByTheirKeys) {
  const auto invite = ReadReply<FriendInviteResponse>(Json::parse(R"({"ret": 1, "data": {"data": {
      "torvId": "TV9", "playerId": 9, "nickname": "Nao", "imagePass": "/i/9.png", "onlineTag": 3,
      "rank": "SS", "rating": 14.25, "countryCode": 12345, "unreaadCount": 2}}})"));
  // The invite is wrapped in two "data" levels like the player card, while the coupon below sits
  // under its own key in a single one.
  EXPECT_EQ(invite.data.data.playerId, 9);
  EXPECT_EQ(invite.data.data.countryCode, 12345);  // taken as it comes
  EXPECT_EQ(invite.data.data.unreaadCount, 2);
  EXPECT_EQ(invite.data.data.onlineTag, 3);
  EXPECT_DOUBLE_EQ(invite.data.data.rating, 14.25);

  const auto coupon = ReadReply<CouponPushResponse>(Json::parse(
      R"({"ret": 1, "data": {"coupon": {"sysId": 4, "itype": 2, "num": 1, "expiryDate": "2027/01/31"}}})"));
  EXPECT_EQ(coupon.data.coupon.sysId, 4);
  EXPECT_EQ(coupon.data.coupon.expiryDate, "2027/01/31");

  const auto shops = ReadReply<GetShopMessageListResponse>(
      Json::parse(R"({"ret": 1, "data": {"datas": [{"sysId": 3, "shopname": "Bar", "shopName": "ignored"}]}})"));
  // Fatal, since the next line indexes the first entry.
  ASSERT_EQ(shops.data.datas.size(), 1u);
  EXPECT_EQ(shops.data.datas[0].shopname, "Bar");  // the key is all lower case

  // The envelope's own result beside a payload that repeats it.
  const auto setting = ReadReply<FriendChatSettingResponse>(Json::parse(R"({"ret": 2, "data": {"ret": 2, "data": {}}})"));
  // The payload's inner "data" is an empty object, and the results on both levels are still read
  // around it.
  EXPECT_EQ(setting.ret, 2);
  EXPECT_EQ(setting.data.ret, 2);
}

}  // namespace
}  // namespace torv::records

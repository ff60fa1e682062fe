/*
 * Checks how an account is built from JSON and written back. A field takes a JSON number, or text
 * that is wholly a number; anything else leaves that field at its default, logs a warning naming
 * the key, and does not disturb the other fields. Input that is not an object gives a default
 * account.
 */
#include "root/account_entity.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

TEST(AccountEntityTest, ReadsEveryFieldByItsName) {
  // The last key, "extra", matches no field and must be ignored without upsetting the rest.
  auto json = nlohmann::json::parse(R"({
    "friendCount": 3, "inviteCount": 1, "userNo": 42, "totalOlgame": 7, "tokenid": 9,
    "torvId": "TV0001", "countryCode": 1392, "mailAddress": "a@b.c", "nickname": "Ann",
    "rating": 12.5, "rank": "AA", "imagePass": "/img/1.png", "playerId": 1001, "extra": true
  })");
  Native::AccountEntity a = Native::AccountEntity::FromJson(json);
  EXPECT_EQ(a.friendCount, 3);
  EXPECT_EQ(a.inviteCount, 1);
  EXPECT_EQ(a.userNo, 42);
  EXPECT_EQ(a.totalOlgame, 7);
  EXPECT_EQ(a.tokenid, 9);
  EXPECT_EQ(a.torvId, "TV0001");
  EXPECT_EQ(a.countryCode, 1392);
  EXPECT_EQ(a.mailAddress, "a@b.c");
  EXPECT_EQ(a.nickname, "Ann");
  EXPECT_FLOAT_EQ(a.rating, 12.5f);
  EXPECT_EQ(a.rank, "AA");
  EXPECT_EQ(a.imagePass, "/img/1.png");
  EXPECT_EQ(a.playerId, 1001);
  // Writing the account out and reading it back must give an equal one, so ToJson and FromJson
  // have to agree on every key.
  EXPECT_EQ(Native::AccountEntity::FromJson(a.ToJson()), a);
}

TEST(AccountEntityTest, MalformedFieldsKeepTheirDefaults) {
  torv::test::LogCapture log;
  // Whole-valued 4.0 is accepted for an integer field and gives 4, while 5.5 is refused rather
  // than cut to 5.
  auto json = nlohmann::json::parse(R"({
    "friendCount": "three", "userNo": 99999999999, "torvId": 12, "rating": null,
    "playerId": 5.5, "inviteCount": 4.0, "nickname": "Bob"
  })");
  Native::AccountEntity a = Native::AccountEntity::FromJson(json);
  EXPECT_EQ(a.friendCount, 0);
  EXPECT_EQ(a.userNo, 0);  // too big for the field: refused rather than wrapped
  EXPECT_EQ(a.torvId, "");
  EXPECT_FLOAT_EQ(a.rating, 0.f);
  EXPECT_EQ(a.playerId, 0);
  EXPECT_EQ(a.inviteCount, 4);
  EXPECT_EQ(a.nickname, "Bob");
  EXPECT_TRUE(log.Has(torv::LogLevel::Warning, "friendCount"));

  EXPECT_EQ(Native::AccountEntity::FromJson(nlohmann::json::array()), Native::AccountEntity{});
  EXPECT_EQ(Native::AccountEntity::FromJson(nullptr), Native::AccountEntity{});
}

// The sign-in reply carries userNo, playerId, countryCode and rating as JSON strings.
TEST(AccountEntityTest, ReadsNumbersSentAsText) {
  auto json = nlohmann::json::parse(R"({
    "userNo": "100042", "playerId": "200001", "countryCode": "1392", "rating": "12.50", "friendCount": "-3"
  })");
  Native::AccountEntity a = Native::AccountEntity::FromJson(json);
  EXPECT_EQ(a.userNo, 100042);
  EXPECT_EQ(a.playerId, 200001);
  EXPECT_EQ(a.countryCode, 1392);
  EXPECT_FLOAT_EQ(a.rating, 12.5f);
  EXPECT_EQ(a.friendCount, -3);
}

TEST(AccountEntityTest, TextThatIsNotWhollyANumberKeepsTheDefault) {
  struct Case {
    const char* key;
    const char* text;
  };
  // Text is held to a stricter rule than numbers: no spaces, plus sign, hex or trailing
  // characters, and "1392.0" is refused for an integer field although a JSON 4.0 is taken. For
  // rating, "nan" and "inf" are refused as well.
  const Case cases[] = {
      {"playerId", ""},          {"playerId", "12ab"},     {"playerId", " 12"},       {"playerId", "12 "},
      {"playerId", "1.5"},       {"playerId", "+7"},       {"playerId", "99999999999"}, {"userNo", "0x10"},
      {"rating", "abc"},         {"rating", "1.5x"},       {"rating", "nan"},          {"rating", "inf"},
      {"rating", ""},            {"countryCode", "1392.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=\"" + c.text + "\"");
    // A new capture for each case, so a warning left by an earlier case with the same key cannot
    // satisfy the check.
    torv::test::LogCapture log;
    Native::AccountEntity a = Native::AccountEntity::FromJson(nlohmann::json{{c.key, c.text}});
    EXPECT_EQ(a, Native::AccountEntity{});
    EXPECT_TRUE(log.Has(torv::LogLevel::Warning, c.key));
  }
}

}  // namespace

/*
 * Checks how one instruction is written to bytes and read back, and what its digest and log text
 * contain. Most tests build an instruction, strip its leading length with Body and give the rest
 * to fill. fill returns no verdict: it keeps the fields it could read, so the tests look at those
 * fields and at the captured errors. The digest depends on the salt in the deployment settings,
 * which the fixture installs before each test.
 */
#include "net/transport/instruct_data.h"

#include <gtest/gtest.h>

#include "codec_test_util.h"
#include "support/log_capture.h"
#include "support/test_deployment.h"

using namespace TBNetCore;
using namespace codec_test;
using torv::LogLevel;
using torv::test::LogCapture;

namespace {

class InstructDataTest : public ::testing::Test {
 protected:
  void SetUp() override { mSettings = torv::test::InstallTestDeployment(); }
  void TearDown() override { torv::DeploymentSettings::Uninstall(); }

  // The instruction's bytes without the length field, as fill receives them.
  static Bytes Body(const InstructData& d) {
    Bytes out;
    // EXPECT and not ASSERT, because ASSERT returns from the function without a value and cannot
    // be used where one is due.
    EXPECT_TRUE(d.write(out));
    EXPECT_EQ(ByteUtil::convertInt(out, 0), static_cast<std::int32_t>(out.size()));
    return Bytes(out.begin() + 4, out.end());
  }

  // Kept so that a test can work out the expected digest with the salt that the code under test
  // uses.
  torv::DeploymentSettings mSettings;
};

TEST_F(InstructDataTest, DigestIsOverMessageAndSalt) {
  InstructData d = Instruct("heart", "{}");
  EXPECT_EQ(d.md5, ByteUtil::GetFromString("{}" + mSettings.messageSalt));
  EXPECT_EQ(d.md5.size(), 32u);
}

TEST_F(InstructDataTest, WriteThenFillRoundTrips) {
  LogCapture log;
  // Version and token differ from their defaults, so a field lost on the way shows up. The message
  // mixes escaped quotes with multi-byte text.
  InstructData sent = Instruct("zentra.app.action", R"({"name":"playerdata.all","id":7,"data":"{\"x\":\"日本語\"}"})",
                               "session-token-1", 3);
  Bytes body = Body(sent);
  InstructData got;
  got.fill(body.data(), body.size());
  ExpectSameInstructions({got}, {sent});
  EXPECT_TRUE(log.Empty());
}

TEST_F(InstructDataTest, EmptyMessageArrivesAbsentAndEmptyDigestIsNeverChecked) {
  LogCapture log;
  InstructData empty = Instruct("keep.alive", "");
  empty.md5 = "not-a-digest";  // with n = 0 nothing is checked
  Bytes body = Body(empty);
  InstructData got;
  got.fill(body.data(), body.size());
  EXPECT_EQ(got.action, "keep.alive");
  EXPECT_FALSE(got.message.has_value());

  InstructData unsigned_ = Instruct("coupon.push", R"({"a":1})");
  // The opposite case: the message is there but its digest is empty, so it is accepted unchecked
  // and nothing is logged.
  unsigned_.md5.clear();
  body = Body(unsigned_);
  InstructData got2;
  got2.fill(body.data(), body.size());
  EXPECT_EQ(got2.message, R"({"a":1})");
  EXPECT_TRUE(log.Empty());
}

TEST_F(InstructDataTest, DigestMismatchIsLoggedAndTheInstructionKept) {
  LogCapture log;
  InstructData d = Instruct("chat.msg.receive", R"({"text":"hi"})");
  Bytes body = Body(d);
  // Flipping the lowest bit turns the closing brace into another character of the same size. The
  // lengths still fit, so only the digest can notice.
  body.back() ^= 0x01;  // tamper with the message after signing
  InstructData got;
  got.fill(body.data(), body.size());
  EXPECT_EQ(log.Count(LogLevel::Error, "message data check error!"), 1);
  EXPECT_EQ(got.action, "chat.msg.receive");
  ASSERT_TRUE(got.message);
  EXPECT_EQ(got.message->size(), d.message->size());
}

TEST_F(InstructDataTest, ShortBytesKeepTheFieldsReadSoFar) {
  InstructData d = Instruct("user.login", R"({"mail":"a@b"})", "tok", 5);
  const Bytes body = Body(d);
  // Each text has a length byte before it, and the version byte sits between action and token.
  // Here the offsets are 1 + 10 = 11, then 11 + 1 + 1 + 3 = 16, then 16 + 1 + 32 = 49; the message
  // length takes the next four bytes.
  const std::size_t afterAction = 1 + d.action.size();
  const std::size_t afterToken = afterAction + 1 + 1 + d.token.size();
  const std::size_t afterMd5 = afterToken + 1 + 32;
  struct Cut {
    std::size_t size;
    std::string action;
    int version;
    std::string token;
    bool hasMd5;
  };
  // Each row cuts the body at or inside a field. Fields that are not complete keep their defaults,
  // such as version 1, and a message is taken whole or not at all.
  const Cut cuts[] = {
      {0, "", 1, "", false},
      {3, "", 1, "", false},  // action length says 10, only 2 bytes follow
      {afterAction, "user.login", 1, "", false},
      {afterAction + 1, "user.login", 5, "", false},
      {afterToken, "user.login", 5, "tok", false},
      {afterMd5, "user.login", 5, "tok", true},
      {afterMd5 + 4, "user.login", 5, "tok", true},   // message length, no message bytes
      {body.size() - 1, "user.login", 5, "tok", true},  // one message byte short
  };
  LogCapture log;
  for (const auto& cut : cuts) {
    InstructData got;
    got.fill(body.data(), cut.size);
    EXPECT_EQ(got.action, cut.action) << cut.size;
    EXPECT_EQ(got.version, cut.version) << cut.size;
    EXPECT_EQ(got.token, cut.token) << cut.size;
    EXPECT_EQ(got.md5.empty(), !cut.hasMd5) << cut.size;
    EXPECT_FALSE(got.message) << cut.size;
  }
  // Bytes that end too early are not logged as errors, unlike a wrong digest.
  EXPECT_TRUE(log.Empty());
}

TEST_F(InstructDataTest, WriteRefusesWhatItCannotFrame) {
  // Two marker bytes, to show that a refused write leaves earlier output as it was.
  Bytes out{9, 9};
  InstructData noMessage = Instruct("heart", std::nullopt);
  EXPECT_FALSE(noMessage.write(out));
  InstructData longAction = Instruct(std::string(256, 'a'), "{}");
  EXPECT_FALSE(longAction.write(out));
  InstructData longToken = Instruct("heart", "{}", std::string(300, 't'));
  EXPECT_FALSE(longToken.write(out));
  EXPECT_EQ(out, (Bytes{9, 9}));  // nothing appended
  // Action and token lengths are one byte each, so 255 is the longest that fits and 256 is
  // refused.
  InstructData longest = Instruct(std::string(255, 'a'), "{}", std::string(255, 't'));
  EXPECT_TRUE(longest.write(out));
}

TEST_F(InstructDataTest, ToStringHidesTheSessionToken) {
  InstructData d = Instruct("heart", "{}", "secret-session-token", 2);
  // The stars appear only for a token that is set; an empty one stays empty, so the line still
  // tells the two apart.
  EXPECT_EQ(d.ToString(), "action:[heart],ver:2,token:***,msg:{}");
  InstructData anonymous = Instruct("heart", std::nullopt);
  EXPECT_EQ(anonymous.ToString(), "action:[heart],ver:1,token:,msg:");
}

}  // namespace

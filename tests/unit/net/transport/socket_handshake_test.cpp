// The challenge answer and the connect-success token, read from every kind of message a
// server (or something posing as one) might send.

#include "net/transport/socket_handshake.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/transport/byte_util.h"

namespace TBNetCore {
namespace {

using Json = nlohmann::ordered_json;

// Wraps inner in the given number of objects: Nested(2, "1") gives {"a":{"a":1}}. The result is
// well-formed, so a parser can object only to its depth.
std::string Nested(int levels, const std::string& inner) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"a":)";
  text += inner;
  for (int i = 0; i < levels; ++i) text += "}";
  return text;
}

// The digest key is shared state, so the fixture sets a known one for the fixed digests below and
// puts the old one back afterwards.
class SocketHandshakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ByteUtil::KEY.get();
    ByteUtil::KEY.set("s4lt");
  }
  void TearDown() override { ByteUtil::KEY.set(saved); }
  std::string saved;
};

// The digest is taken over the sign's text followed by the key, as the oversize case spells out.
// An empty sign is therefore still answered, with the digest of the key alone, while a missing
// sign is not.
TEST_F(SocketHandshakeTest, ChallengeIsAnsweredWithTheSignsDigestAndTheRestKept) {
  struct Case {
    const char* name;
    std::string challenge;
    std::optional<std::string> sign;  // the digest expected in the answer; nullopt: no answer
  };
  const std::string bigSign(512 * 1024, 'x');
  const std::vector<Case> cases{
      {"text sign", R"({"sign":"abc","t":17})", "882bdadcf42aebbcf3681bb53ce3d803"},
      {"number sign, as its text", R"({"sign":42})", "78855c7ffa5d477e1a234bf15e6dd8b3"},
      {"object sign, as its JSON text", R"({"sign":{"n":1}})", "303da3716815aae28f5e8e0458d4f591"},
      {"empty sign", R"({"sign":""})", "a465b13ade5d9952b44bd738bdd43cd8"},
      {"oversize sign", R"({"sign":")" + bigSign + R"("})", ByteUtil::GetFromString(bigSign + "s4lt")},
      {"truncated", R"({"sign":"abc")", std::nullopt},
      {"no sign", R"({"t":17})", std::nullopt},
      {"not an object", R"(["sign","abc"])", std::nullopt},
      {"malformed", "sign=abc", std::nullopt},
      {"empty", "", std::nullopt},
      {"nested deeper than received messages may", R"({"sign":"abc","deep":)" + Nested(300, "1") + "}",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HandshakeRead answer = AnswerChallenge(c.challenge);
    if (!c.sign) {
      // A refusal must carry a reason, and the loop moves on here because there is no answer to
      // parse.
      EXPECT_FALSE(answer.value);
      EXPECT_FALSE(answer.problem.empty());
      continue;
    }
    ASSERT_TRUE(answer.value) << answer.problem;
    const Json sent = Json::parse(*answer.value);
    // The expected answer is the challenge with its sign replaced. Objects of ordered_json compare
    // field by field in sequence, so this also checks that the fields keep their order.
    Json expected = Json::parse(c.challenge);
    expected["sign"] = *c.sign;
    EXPECT_EQ(sent, expected);
  }
}

// A token at the top wins over one inside data. An empty token counts as found and differs from
// nullopt, which stands for no token and must come with a problem text. The truncated case shows
// that a partly readable token is not used when the message as a whole does not parse.
TEST_F(SocketHandshakeTest, ConnectSuccessTokenIsFoundAtTheTopOrInsideData) {
  struct Case {
    const char* name;
    std::string message;
    std::optional<std::string> token;
  };
  const std::vector<Case> cases{
      {"top level", R"({"ret":1,"token":"t-top","data":{"token":"t-data"}})", "t-top"},
      {"only inside data", R"({"ret":1,"data":{"token":"t-data"}})", "t-data"},
      {"number token, as its text", R"({"token":12345})", "12345"},
      {"empty token", R"({"token":""})", ""},
      {"data not an object", R"({"data":"token"})", std::nullopt},
      {"no token", R"({"ret":1,"data":{}})", std::nullopt},
      {"truncated", R"({"ret":1,"token":"t-)", std::nullopt},
      {"malformed", "token: t", std::nullopt},
      {"empty", "", std::nullopt},
      {"nested deeper than received messages may", R"({"token":"t","deep":)" + Nested(300, "1") + "}",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HandshakeRead token = ConnectSuccessToken(c.message);
    EXPECT_EQ(token.value, c.token);
    if (!c.token) {
      EXPECT_FALSE(token.problem.empty());
    }
  }
}

}  // namespace
}  // namespace TBNetCore

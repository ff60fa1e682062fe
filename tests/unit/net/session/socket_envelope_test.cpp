// The request envelope: key order, value kinds, the empty parameter text and "///".

#include "net/session/socket_envelope.h"

#include <gtest/gtest.h>

#include <string>

namespace torv::net {
namespace {

using Json = nlohmann::ordered_json;

// Checks the text a request is sent as: an outer object whose "data" member is itself JSON written
// as a string, hence the escaped quotes. MakeRequestData builds that inner text from alternating
// keys and values, and MakeEnvelopeMessage wraps it with name and id.
TEST(SocketEnvelopeTest, CouponRequestOfPlayerTwelve) {
  EXPECT_EQ(MakeEnvelopeMessage("coupon.main", 12, {"shopId", 7}),
            R"({"name":"coupon.main","id":12,"data":"{\"shopId\":7}"})");
}

struct DataCase {
  const char* name;
  SocketPairs pairs;
  std::string data;
};

TEST(SocketEnvelopeTest, ParametersKeepTheirOrderAndKinds) {
  // No parameters give empty text rather than "{}". The shifted value, 2 to the 40th, does not fit
  // in 32 bits, so narrowing would show.
  const DataCase cases[] = {
      {"none", {}, ""},
      {"order kept", {"b", 1, "a", "x"}, R"({"b":1,"a":"x"})"},
      {"tree as it is", {"t", SocketValue(Json{{"k", Json::array({1, 2})}})}, R"({"t":{"k":[1,2]}})"},
      {"absent is null", {"n", SocketValue()}, R"({"n":null})"},
      {"64-bit integer", {"big", std::int64_t{1} << 40}, R"({"big":1099511627776})"},
      {"text that looks like a number", {"userNo", "0"}, R"({"userNo":"0"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeRequestData(c.pairs), c.data) << c.name;
}

TEST(SocketEnvelopeTest, OddListMakesNoMessage) {
  // Three items leave "b" without a value, and the envelope refuses such a list as well.
  EXPECT_FALSE(MakeRequestData({"a", 1, "b"}).has_value());
  EXPECT_FALSE(MakeEnvelopeMessage("player.card", 3, {"playerId"}).has_value());
}

TEST(SocketEnvelopeTest, TripleSlashesLeaveTheWrittenMessage) {
  EXPECT_EQ(RemoveTripleSlashes("a///b"), "ab");
  // One group of three goes and the fourth slash stays; below, six slashes are two groups and the
  // final pair is kept.
  EXPECT_EQ(RemoveTripleSlashes("////"), "/");
  EXPECT_EQ(RemoveTripleSlashes("//////x//"), "x//");
  const auto message = MakeEnvelopeMessage("chat.msg.send", 1, {"content", "see http:///x"});
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->find("///"), std::string::npos);
  // What is left is still the envelope the server reads.
  const Json parsed = Json::parse(*message);
  // Parsed twice because "data" is a string holding JSON.
  EXPECT_EQ(Json::parse(parsed["data"].get<std::string>())["content"], "see http:x");
}

TEST(SocketEnvelopeTest, TextThatIsNotUtf8DoesNotBreakTheSend) {
  // The byte 0xff never occurs in valid UTF-8, and the JSON library's default dump throws on it.
  const auto message = MakeEnvelopeMessage("chat.msg.send", 1, {"content", std::string("bad \xff byte")});
  ASSERT_TRUE(message.has_value());
  EXPECT_FALSE(Json::parse(*message, nullptr, false).is_discarded());
}

}  // namespace
}  // namespace torv::net

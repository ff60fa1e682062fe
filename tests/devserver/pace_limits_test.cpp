// Chat lines and new accounts at a script's pace: refused with the usual notice and a clear
// text once an account or a peer address has used its allowance, which comes back over
// time on the server's clock (stepped here, never waited for).

#include <gtest/gtest.h>

#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

// The allowances are small so that a test can use them up in a few calls. Time moves only through
// Advance(), so nothing comes back between two calls unless a test asks for it.
class PaceLimitsTest : public DevServerTest {
 protected:
  void Configure(DevServerOptions& options) override {
    options.chatMessagesPerAccount = 5;
    options.chatMessagesPerAddress = 8;
    options.chatRefillMs = 5000;  // one line back a second per account
    // Three in 60000 ms means one registration comes back every 20000 ms.
    options.registrationsPerAddress = 3;
    options.registrationRefillMs = 60000;
  }

  struct Chatter {
    AccountIds ids;
    std::unique_ptr<AppClient> app;
  };
  // Creates the account on the server directly, where no peer address is involved, then signs in
  // from the given address. Being friends with the receiver beforehand leaves pace as the reason
  // when a line is refused.
  Chatter SignedInChatter(const std::string& mail, const char* fromAddress) {
    Chatter c{mServer->CreateAccount(mail, "pw-chat"), Connect("install-" + mail, fromAddress)};
    EXPECT_EQ(SignIn(*c.app, mail, "pw-chat"), c.ids.playerId);
    mServer->MakeFriends(c.ids.playerId, mFriend.playerId);
    return c;
  }
  // "chat.msg.send.back" or "notify"; the notice's text in `text`.
  std::string Chat(AppClient& app, const std::string& content, std::string* text = nullptr) {
    auto reply = app.Call("chat.msg.send", 0, {{"receiveId", mFriend.playerId}, {"content", content}, {"type", 1}});
    // A distinct word for a missing reply makes the caller's comparison fail with a readable text
    // instead of reading through an empty result.
    if (!reply) return "nothing";
    if (text && reply->action == "notify") *text = reply->message["data"]["msg"].get<std::string>();
    if (reply->action == "notify") {
      EXPECT_EQ(reply->message["data"]["code"], "chat.msg.send");
    }
    return reply->action;
  }
  std::string Register(AppClient& app, const std::string& mail, std::string* text = nullptr) {
    auto reply = app.Call("account.user.register", 0,
                          {{"language", "Japan"}, {"deviceToken", "d"}, {"email", mail}, {"password", "pw-123456"}});
    if (!reply) return "nothing";
    if (text && reply->action == "notify") *text = reply->message["data"]["msg"].get<std::string>();
    return reply->action;
  }

  void SetUp() override {
    // The base goes first, since the friend's account needs the running server. Every chatter is
    // then linked to this friend, who receives all the lines.
    DevServerTest::SetUp();
    mFriend = mServer->CreateAccount("friend@torvcard.test", "pw-friend");
  }
  AccountIds mFriend;
};

TEST_F(PaceLimitsTest, ChatLinesAreLimitedPerAccountAndComeBackOverTime) {
  auto ann = SignedInChatter("ann@torvcard.test", "127.0.0.2");
  auto friendApp = Connect("install-friend");
  ASSERT_EQ(SignIn(*friendApp, "friend@torvcard.test", "pw-friend"), mFriend.playerId);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Chat(*ann.app, "line " + std::to_string(i)), "chat.msg.send.back") << i;
  // Takes the five pushes off the queue, so that any further one found below must come from the
  // refused line.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(friendApp->WaitFor("chat.msg.receive")) << i;

  std::string text;
  EXPECT_EQ(Chat(*ann.app, "one too many", &text), "notify");
  EXPECT_EQ(text, "You are sending messages too quickly. Please wait a moment and try again.");
  // A round trip of the friend's own comes back after any push the refused line could have made.
  ASSERT_TRUE(friendApp->Call("player.list", 0));
  // No waiting is needed, as the round trip above has already brought in whatever was sent before
  // it.
  EXPECT_FALSE(friendApp->WaitFor("chat.msg.receive", std::chrono::milliseconds(0)));
  EXPECT_EQ(mServer->Storage().Conversation(ann.ids.playerId, mFriend.playerId, 100).size(), 5u) << "nothing kept";

  // Five lines in 5000 ms is one per 1000 ms, so 999 is just too short. The refused try at 999
  // must not start the wait anew, or the next millisecond would not be enough.
  Advance(999);
  EXPECT_EQ(Chat(*ann.app, "still too soon"), "notify");
  Advance(1);  // a line back
  EXPECT_EQ(Chat(*ann.app, "back again"), "chat.msg.send.back");
  // Only one line had come back, and the previous call used it.
  EXPECT_EQ(Chat(*ann.app, "and again"), "notify");

  // Another account is not held up by Ann's pace, even from her address.
  auto bea = SignedInChatter("bea@torvcard.test", "127.0.0.2");
  // Ann's six accepted lines stay below the eight of the address, so only her own limit was
  // reached.
  EXPECT_EQ(Chat(*bea.app, "hi"), "chat.msg.send.back");
}

TEST_F(PaceLimitsTest, ChatLinesAreLimitedPerAddressOverItsAccounts) {
  auto one = SignedInChatter("one@torvcard.test", "127.0.0.3");
  auto two = SignedInChatter("two@torvcard.test", "127.0.0.3");
  auto three = SignedInChatter("three@torvcard.test", "127.0.0.3");
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Chat(*one.app, "a"), "chat.msg.send.back") << i;
  // 5 + 3 uses up the eight of the address, while this account still has two of its own left.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Chat(*two.app, "b"), "chat.msg.send.back") << i;
  std::string text;
  // This account has not sent a line yet, so the refusal cannot come from its own allowance.
  EXPECT_EQ(Chat(*three.app, "c", &text), "notify") << "the address has used its eight";
  EXPECT_NE(text.find("too quickly"), std::string::npos);
  auto elsewhere = SignedInChatter("four@torvcard.test", "127.0.0.4");
  EXPECT_EQ(Chat(*elsewhere.app, "d"), "chat.msg.send.back");
  Advance(5000);
  EXPECT_EQ(Chat(*three.app, "c"), "chat.msg.send.back");
}

TEST_F(PaceLimitsTest, NewAccountsAreLimitedPerAddress) {
  auto app = Connect("install-a", "127.0.0.5");
  EXPECT_EQ(Register(*app, "not-a-mail"), "notify");
  EXPECT_EQ(Register(*app, "a1@torvcard.test"), "account.user.register.back") << "a refused attempt used nothing";
  EXPECT_EQ(Register(*app, "a2@torvcard.test"), "account.user.register.back");
  auto guest = Connect("install-b", "127.0.0.5");
  // Guests draw on the same allowance: a1, a2 and this one make three, although they came over two
  // connections.
  ASSERT_EQ(guest->Call("account.guest.register", 0, {{"deviceToken", "d"}})->action, "account.guest.register.back");

  std::string text;
  auto more = Connect("install-c", "127.0.0.5");
  EXPECT_EQ(Register(*more, "a3@torvcard.test", &text), "notify");
  EXPECT_EQ(text, "Too many accounts were created from this network. Please try again later.");
  // The refused mail address must stay free; it is registered successfully further down.
  EXPECT_FALSE(mServer->Storage().FindAccountByMail("a3@torvcard.test"));
  auto guestAgain = more->Call("account.guest.register", 0, {{"deviceToken", "d"}});
  ASSERT_TRUE(guestAgain);
  EXPECT_EQ(guestAgain->action, "notify");

  auto elsewhere = Connect("install-d", "127.0.0.6");
  EXPECT_EQ(Register(*elsewhere, "b1@torvcard.test"), "account.user.register.back");
  Advance(20000);  // one of the three back
  auto later = Connect("install-e", "127.0.0.5");
  EXPECT_EQ(Register(*later, "a3@torvcard.test"), "account.user.register.back");
  // Exactly one registration had come back, and a3 took it.
  EXPECT_EQ(Register(*later, "a4@torvcard.test"), "notify");
}

}  // namespace
}  // namespace torv::devserver::test

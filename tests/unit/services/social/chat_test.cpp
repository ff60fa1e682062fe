// Chat on the scripted server: the conversation oldest first, sending, read marks, pushed
// messages of the open conversation, and how a message's time is shown.

#include <gtest/gtest.h>

#include "services/social/friend_message_view_model.h"
#include "support/log_capture.h"
#include "unit/services/shop/scripted_api_fixture.h"

namespace {

using namespace std::chrono;
using Json = nlohmann::ordered_json;
using torv::domain::LocalClock;

// Status is 0 in each line built here, so the differences in the read mark come from type: 1 shows
// as read, 2 as unread.
Json Line(int id, int from, const std::string& text, const std::string& time, int type = 1) {
  return {{"chatId", id}, {"sendId", from}, {"receiveId", 0}, {"content", text},
          {"type", type}, {"status", 0},    {"addTime", time}};
}

class ChatTest : public torv::test::ScriptedApiTest {
 protected:
  void SetUp() override {
    ScriptedApiTest::SetUp();
    LocalClock::SetUtcOffset(hours(9));
    // The friend must be in the player's list before a conversation is opened, because the view
    // model looks it up when it is built and logs an error if it is missing. The four unread
    // messages give ReadAll() something to clear.
    yui = std::make_shared<Friend>(20);
    yui->UnReadMessagesCount = 4;
    me->AddFriend(yui, false);
  }
  // The prefix puts the side a line is shown on into the text, so one comparison covers order,
  // content and sender.
  static std::vector<std::string> Rows(const FriendMessageViewModel& vm) {
    std::vector<std::string> rows;
    for (const auto& m : vm.Messages) rows.push_back((m->IsOpponent() ? "them: " : "me: ") + m->Content());
    return rows;
  }
  std::shared_ptr<Friend> yui;
};

TEST_F(ChatTest, TimesShowInLocalTime) {
  struct Case {
    const char* universal;
    int offsetHours;
    const char* shown;
  };
  // The offset can change the date as well as the hour: 23:30 on 31 December plus one hour is
  // 00:30 on 1 January, and 02:00 on 1 March minus five is 21:00 on 28 February. The month has no
  // leading zero, while day and hour do.
  const Case cases[] = {{"2019-05-01 12:00:00", 9, "5/01\n21:00"},
                        {"2027-01-03 00:07:00", 9, "1/03\n09:07"},
                        {"2026-12-31 23:30:00", 1, "1/01\n00:30"},
                        {"2026-03-01 02:00:00", -5, "2/28\n21:00"}};
  for (const auto& c : cases) {
    LocalClock::SetUtcOffset(hours(c.offsetHours));
    torv::records::GetChatMessageListResponseDataItem item;
    item.addTime = c.universal;
    const auto message = ChatMessage::FromListItem(item);
    ASSERT_TRUE(message) << c.universal;
    EXPECT_EQ(message->SendTimeAsString(), c.shown) << c.universal;
  }
}

TEST_F(ChatTest, TheConversationIsShownOldestFirst) {
  Answer("chat.msg.list", {{"datas",
                            {Line(3, 20, "late", "2026-05-01 10:05:00"), Line(1, 12, "first", "2026-05-01 10:00:00", 2),
                             Line(9, 20, "broken", "yesterday"), Line(2, 20, "middle", "2026-05-01 10:03:00"),
                             Line(4, 12, "same time", "2026-05-01 10:05:00")}}});
  torv::test::LogCapture log;
  FriendMessageViewModel vm(20);
  int addBefore = 0, complete = -1, fetched = 0;
  auto sub = vm.OnMessageAddBefore.Subscribe([&](auto) { ++addBefore; });
  vm.OnRequestComplete = [&](int n) { complete = n; };
  vm.OnFetchMessages = [&] { ++fetched; };
  vm.Fetch();
  Run();
  EXPECT_EQ(LastParams("chat.msg.list"), (Json{{"playerId", 20}}));
  EXPECT_EQ(Rows(vm), (std::vector<std::string>{"me: first", "them: middle", "them: late", "me: same time"}));
  EXPECT_EQ(log.Count(torv::LogLevel::Error, "Can't parse DataTime. yesterday"), 1);
  // One notice goes out for each line added, and the completion count leaves out the dropped line
  // as well: four of five.
  EXPECT_EQ(addBefore, 4);
  EXPECT_EQ(complete, 4);
  EXPECT_EQ(fetched, 1);
  EXPECT_FALSE(vm.Messages[0]->IsRead());  // type 2
  EXPECT_TRUE(vm.Messages[1]->IsRead());
  EXPECT_EQ(vm.Messages[0]->BaseColor(), (torv::Color{0xae / 255.f, 0xac / 255.f, 0xfd / 255.f, 1}));
  EXPECT_EQ(vm.Messages[1]->BaseColor(), torv::Color::White());
  sub.Dispose();
}

TEST_F(ChatTest, AnEmptyConversationCompletesWithZero) {
  Answer("chat.msg.list", {{"datas", Json::array()}});
  FriendMessageViewModel vm(20);
  // Starting at -1 tells a completion with zero lines from one that was never reported.
  int complete = -1;
  vm.OnRequestComplete = [&](int n) { complete = n; };
  vm.Fetch();
  Run();
  EXPECT_EQ(complete, 0);
}

TEST_F(ChatTest, SendingAppendsOnlyWhatTheServerTook) {
  // A sent line takes its time from this clock: 00:07 universal plus nine hours is shown as 09:07
  // at the end.
  LocalClock::Set(sys_days{year{2027} / 1 / 3} + seconds(7 * 60));  // 09:07 local
  FriendMessageViewModel vm(20);
  int sent = 0, failed = 0;
  vm.OnSend = [&] { ++sent; };
  vm.OnSendFailed = [&] { ++failed; };

  // Text made of spaces, tabs or line breaks counts as blank, so none of the three goes out.
  for (const char* blank : {"", "   ", " \n\t"}) {
    vm.SendMsg.SetValue(blank);
    vm.SendMessage();
  }
  Run();
  EXPECT_EQ(SentCount("chat.msg.send"), 0);

  // The request itself succeeds and the refusal sits inside the data. The typed text must survive
  // it, and the next SendMessage() relies on that by sending "hello" without setting it again.
  Answer("chat.msg.send", {{"ret", 0}});
  vm.SendMsg.SetValue("hello");
  vm.SendMessage();
  Run();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(vm.SendMsg.Value(), "hello");
  EXPECT_EQ(vm.Messages.Count(), 0);

  Answer("chat.msg.send", {{"ret", 1}});
  vm.SendMessage();
  Run();
  EXPECT_EQ(LastParams("chat.msg.send"), (Json{{"receiveId", 20}, {"content", "hello"}, {"type", 1}}));
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(vm.SendMsg.Value(), "");
  ASSERT_EQ(vm.Messages.Count(), 1);
  const auto& line = vm.Messages[0]->Model();
  // The answer brings no id for the new message, so a line added after sending has id 0 and cannot
  // be found by it.
  EXPECT_EQ(line.Id, 0);
  EXPECT_EQ(line.SendPlayerId, 12);
  EXPECT_FALSE(line.Readed);
  EXPECT_FALSE(vm.Messages[0]->IsOpponent());
  EXPECT_EQ(vm.Messages[0]->SendTimeAsString(), "1/03\n09:07");
}

TEST_F(ChatTest, OnlyTheOpenFriendsPushesJoinTheConversation) {
  // Sora is a friend as well, so her message is kept out because another conversation is open, not
  // because she is unknown.
  auto sora = std::make_shared<Friend>(21);
  me->AddFriend(sora, false);
  Answer("chat.msg.read", {{"ret", 1}});
  FriendMessageViewModel vm(20);
  int received = 0;
  auto sub = vm.ChatMessageReceived.Subscribe([&](auto) { ++received; });
  auto push = [&](int from, const std::string& text, const std::string& time) {
    Push("chat.msg.receive", {{"sendId", from}, {"content", text}, {"type", 1}, {"addTime", time},
                              {"nickname", "N"}, {"imagePass", ""}});
  };
  push(21, "from sora", "2026-05-01 10:00:00");
  Run();
  EXPECT_EQ(vm.Messages.Count(), 0);
  EXPECT_EQ(SentCount("chat.msg.read"), 0);

  push(20, "from yui", "2026-05-01 10:00:00");
  Run();
  EXPECT_EQ(Rows(vm), (std::vector<std::string>{"them: from yui"}));
  // A message arriving in the open conversation is shown as read, and the server is told so at
  // once.
  EXPECT_TRUE(vm.Messages[0]->IsRead());
  EXPECT_EQ(LastParams("chat.msg.read"), (Json{{"sendPlayerId", 20}}));
  EXPECT_EQ(received, 1);

  // A time that does not parse drops the line; the read mark has gone out already.
  torv::test::LogCapture log;
  push(20, "broken", "at noon");
  Run();
  EXPECT_EQ(vm.Messages.Count(), 1);
  EXPECT_EQ(SentCount("chat.msg.read"), 2);
  EXPECT_EQ(log.Count(torv::LogLevel::Error, "Can not parse timestamp. at noon"), 1);
  sub.Dispose();
}

TEST_F(ChatTest, ReadingClearsTheUnreadMarkAndTellsTheServer) {
  // The server refuses the read mark, yet the local count still goes to 0 and is not restored. The
  // refusal is only logged.
  Answer("chat.msg.read", {{"ret", 0}});
  FriendMessageViewModel vm(20);
  torv::test::LogCapture log;
  vm.ReadAll();
  Run();
  EXPECT_EQ(yui->UnReadMessagesCount, 0);
  EXPECT_EQ(LastParams("chat.msg.read"), (Json{{"sendPlayerId", 20}}));
  EXPECT_EQ(log.Count(torv::LogLevel::Error, "chat.msg.read failed."), 1);

  // Player 77 is not a friend. The error is logged on opening, and ReadAll() then sends nothing,
  // so the total stays at the one request made for Yui.
  FriendMessageViewModel stranger(77);
  EXPECT_EQ(log.Count(torv::LogLevel::Error, "friend not found."), 1);
  stranger.ReadAll();
  Run();
  EXPECT_EQ(SentCount("chat.msg.read"), 1);
}

}  // namespace

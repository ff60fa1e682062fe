// Chat lines outside their conversation: the notice names the sender from the push, and the
// sender's unread count rises while the watcher lives.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "root/gm.h"
#include "l10n/db_manager_language.h"
#include "services/social/chat_notice.h"
#include "platform/local_file_system.h"
#include "unit/services/shop/scripted_api_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

namespace fs = std::filesystem;

class ChatNoticeTest : public torv::test::ScriptedApiTest {
 protected:
  // The shipped language table over a fresh persistent folder.
  void SetUp() override {
    ScriptedApiTest::SetUp();
    fs::create_directories(dir);
    torv::platform::Platform::Install(&torv::test::TestPreferences(), &files, &torv::test::TestPhoneDevice());
  }
  void TearDown() override {
    ScriptedApiTest::TearDown();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir = fs::temp_directory_path() / ("chat-notice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(::getpid()));
  torv::platform::LocalFileSystem files{dir.string(), (fs::path(TORV_SOURCE_DIR) / "assets").string()};

  void PushLine(int from, const std::string& nickname) {
    Push("chat.msg.receive", {{"sendId", from}, {"content", "hi"}, {"type", 1}, {"addTime", "2026-05-01 10:00:00"},
                              {"nickname", nickname}, {"imagePass", "icon/" + std::to_string(from) + ".png"}});
  }
};

TEST_F(ChatNoticeTest, EachLineRaisesItsSendersUnreadCountAndANotice) {
  auto yui = std::make_shared<Friend>(20);
  yui->Name = "Yui";
  yui->UnReadMessagesCount = 1;
  me->AddFriend(yui, false);
  std::vector<std::shared_ptr<NotificationMessageReceivedViewModel>> notices;
  {
    ChatNoticeWatcher watcher;
    auto sub = watcher.OnNotice.Subscribe([&](const auto& n) { notices.push_back(n); });
    PushLine(20, "Yui");
    PushLine(20, "Yui");
    PushLine(77, "Someone");  // not a loaded friend: a notice, no count to raise
    Run(0.5);
    sub.Dispose();
  }
  PushLine(20, "Yui");  // no watcher: the count stays
  Run(0.5);
  EXPECT_EQ(yui->UnReadMessagesCount, 3);
  ASSERT_EQ(notices.size(), 3u);
  const auto& stranger = *notices[2];
  EXPECT_EQ(stranger.SenderId(), 77);
  EXPECT_EQ(stranger.Sender()->Name, "Someone");
  EXPECT_EQ(stranger.Sender()->IconPath, "icon/77.png");
  EXPECT_EQ(stranger.Sender()->Rank, Rank::C);
  EXPECT_EQ(stranger.Sender()->Rating, 1.f);
  EXPECT_NE(notices[0]->Sender(), yui);  // a sender of its own, not the friend entry
  // English puts the text before the name, Japanese after it.
  EXPECT_EQ(stranger.NameLine(), "Message from Someone");
  PavoFramework::GM::DBMLan().SetLanguage("Japanese");
  EXPECT_EQ(stranger.NameLine(), "Someoneさんからメッセージ");
}

}  // namespace

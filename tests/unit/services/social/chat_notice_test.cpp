// A chat line outside its conversation: the notice names the sender from the push, not from
// the friend list.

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
};

TEST_F(ChatNoticeTest, TheNoticeNamesTheSenderAsThePushDoesInTheLanguagesOrder) {
  auto yui = std::make_shared<Friend>(20);
  yui->Name = "Yui";
  me->AddFriend(yui, false);
  torv::records::ChatMessageReceiveResponseData push;
  push.sendId = 20;
  push.nickname = "Yui (new name)";
  push.imagePass = "icon/20.png";
  NotificationMessageReceivedViewModel notice(push);
  EXPECT_NE(notice.Sender(), yui) << "a sender of its own, not the friend entry";
  EXPECT_EQ(notice.SenderId(), 20);
  EXPECT_EQ(notice.Sender()->Name, "Yui (new name)");
  EXPECT_EQ(notice.Sender()->IconPath, "icon/20.png");
  EXPECT_EQ(notice.Sender()->Rank, Rank::C);
  EXPECT_EQ(notice.Sender()->Rating, 1.f);
  // English puts the text before the name, Japanese after it.
  EXPECT_EQ(notice.NameLine(), "Message from Yui (new name)");
  PavoFramework::GM::DBMLan().SetLanguage("Japanese");
  EXPECT_EQ(notice.NameLine(), "Yui (new name)さんからメッセージ");
}

}  // namespace

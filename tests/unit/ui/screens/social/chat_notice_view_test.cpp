// The chat notice on the scripted server: it slides in, stays two seconds of real time and
// slides away under the manual clock, names the sender in the language's order, and its tap
// opens the conversation with the sender.

#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/social/notification_message_received_view.h"
#include "unit/ui/screens/screen_api_fixture.h"

namespace torv::ui {
namespace {

class ChatNoticeViewTest : public test::ScreenApiTest {
 protected:
  void SetUp() override {
    ScreenApiTest::SetUp();
    rt->CreateObject("SceneTransitionManager").AddComponent<SceneTransitionManager>();
    rt->RegisterScene("FriendMessageScene", [](runtime::Runtime&) {});
    line.data.sendId = 77;
    line.data.content = "hello";
    line.data.nickname = "Kai";
    line.data.addTime = "2026-06-15 01:00:00";
  }
  NotificationMessageReceivedView* Notice() { return rt->FindObjectOfType<NotificationMessageReceivedView>(); }
  double Y() { return std::get<double>(Notice()->View().Get("anchorY")); }

  records::ChatMessageReceiveResponse line;
};

TEST_F(ChatNoticeViewTest, SlidesInStaysTwoSecondsAndGoes) {
  DialogManager::Instance()->ShowReceiveMessage(line);
  rt->Advance(0.1);
  ASSERT_NE(Notice(), nullptr);
  EXPECT_TRUE(std::get<bool>(Notice()->View().Get("visible")));
  EXPECT_EQ(std::get<std::string>(Notice()->View().Get("nameLine")), Text("NotificationMessage") + "Kai");
  rt->Advance(0.5);
  EXPECT_DOUBLE_EQ(Y(), NotificationMessageReceivedView::kShownY);
  rt->Advance(1.8);
  EXPECT_DOUBLE_EQ(Y(), NotificationMessageReceivedView::kShownY) << "still staying";
  rt->Advance(0.5);
  ASSERT_NE(Notice(), nullptr);
  EXPECT_GT(Y(), NotificationMessageReceivedView::kShownY) << "on its way out";
  rt->Advance(0.5);
  EXPECT_EQ(Notice(), nullptr);
}

TEST_F(ChatNoticeViewTest, ATapOpensTheConversationWithTheSender) {
  DialogManager::Instance()->ShowReceiveMessage(line);
  rt->Advance(0.3);
  ASSERT_NE(Notice(), nullptr);
  Notice()->View().Invoke("open");
  rt->Advance(0.2);
  EXPECT_EQ(rt->ActiveScene(), "FriendMessageScene");
  rt->Advance(1.0);
  EXPECT_EQ(Notice(), nullptr) << "it leaves with the tap";
}

}  // namespace
}  // namespace torv::ui

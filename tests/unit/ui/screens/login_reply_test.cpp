// The sign-in screen against a scripted server: what the person sees when the answer to a
// sign-in is one the app cannot read.

#include <gtest/gtest.h>

#include <string>

#include "support/connected_queue_test.h"
#include "ui/dialog.h"
#include "ui/screens/login_scene.h"
#include "ui/view_state.h"

namespace torv::ui {
namespace {

class LoginReplyTest : public test::ConnectedQueueTest {
 protected:
  std::string Message() const { return std::get<std::string>(dialog->View().Get("message")); }

  Dialog* dialog = &rt->CreateObject("Dialog").AddComponent<Dialog>();
  ViewState view{"LoginReplyTest"};
  LoginSceneViewModel model{view.DeclareBool("loginEnabled", true)};
};

TEST_F(LoginReplyTest, AnUnreadableSignInReplyIsToldAndTheButtonComesBackWithTheDialog) {
  // Two kinds of unreadable answer in a row: the second shows the first left nothing behind.
  struct Case {
    const char* reply;
    bool told;
  };
  const Case cases[] = {
      {R"({"ret":1,"data":"not a user"})", true},
      {R"({"ret":1,"data":{"user":[]}})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    worker->Answer("user.login", c.reply);
    model.EditMailAddress("player@shop.jp");
    model.EditPassword("secret");
    model.Login();
    EXPECT_FALSE(model.EnableLogin());
    rt->Advance(2.0);
    ASSERT_TRUE(dialog->IsShowing());
    EXPECT_EQ(Message(), ViewState::LookupText("MNetWrokError"));
    EXPECT_FALSE(model.EnableLogin()) << "the dialog brings the button back, not the failure";
    dialog->View().Invoke("positive");
    rt->Advance(1.0);
    EXPECT_TRUE(model.EnableLogin());
    EXPECT_FALSE(dialog->IsShowing());
  }
}

}  // namespace
}  // namespace torv::ui

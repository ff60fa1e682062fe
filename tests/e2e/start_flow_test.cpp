// The real app, started the way a person starts it, against a real devserver: the screens a
// fresh install shows, reached and tapped through the bridge.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

class StartFlowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (!HasFatalFailure()) StartApp(false);
  }
};

TEST_F(StartFlowTest, AFreshInstallOpensTheEntranceAndItsButtonsLeadOnAndBack) {
  ASSERT_TRUE(app->WaitFor("EntranceScene"));
  // Texts are looked up in the shipped language file, not shown as their keys.
  const QJsonObject lead = app->Get("EntranceScene", "lead");
  ASSERT_TRUE(lead.value("ok").toBool()) << lead.value("why").toString().toStdString();
  EXPECT_FALSE(lead.value("value").toString().isEmpty());
  EXPECT_NE(lead.value("value").toString(), "EntranceLead");

  // Each leads to its form under its own title, and the header's back button returns.
  const struct {
    const char* action;
    const char* screen;
    const char* title;
  } buttons[] = {{"login", "LoginScene", "Sign In"}, {"createAccount", "CreateAccountScene", "Sign Up"}};
  for (const auto& button : buttons) {
    SCOPED_TRACE(button.action);
    ASSERT_TRUE(app->Invoke("EntranceScene", button.action, {}).value("ok").toBool());
    ASSERT_TRUE(app->WaitFor(button.screen));
    EXPECT_EQ(app->Get(button.screen, "title").value("value").toString(), button.title);
    // The screen puts its title and back button into the header once it has started.
    ASSERT_TRUE(app->Send({{"op", "wait"}, {"view", "Header"}, {"field", "title"}, {"value", button.title}})
                    .value("ok")
                    .toBool());
    ASSERT_TRUE(app->Invoke("Header", "back", {}).value("ok").toBool());
    ASSERT_TRUE(app->WaitFor("EntranceScene"));
  }

  const QString shot = folder.Path("entrance.png");
  ASSERT_TRUE(app->Send({{"op", "screenshot"}, {"path", shot}}).value("ok").toBool());
  const QImage image(shot);
  EXPECT_EQ(image.width(), 390);
  EXPECT_EQ(image.height(), 844);

  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(StartFlowTest, ACallTheScreenDoesNotDeclareIsRefusedWithAWarning) {
  ASSERT_TRUE(app->WaitFor("EntranceScene"));
  const QJsonObject undeclared = app->Invoke("EntranceScene", "signInWithoutPassword", {});
  EXPECT_FALSE(undeclared.value("ok").toBool());
  const QJsonObject wrongArguments = app->Invoke("EntranceScene", "login", {QJsonValue(3)});
  EXPECT_FALSE(wrongArguments.value("ok").toBool());
  // Still the same screen, still answering.
  EXPECT_TRUE(app->Drawn("EntranceScene"));
  EXPECT_EQ(app->Quit(), 0);
  const QString errors = app->Errors();
  EXPECT_TRUE(errors.contains("signInWithoutPassword")) << errors.toStdString();
}

}  // namespace
}  // namespace torv::e2e

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Friends and chat with the real app and the living demo world: the dashboard's heart opens
// the friend list, a pushed request is accepted, a line to a friend bot brings its answer as a
// bubble, a line pushed while the dashboard is open shows the notice whose tap opens that
// conversation, and a friend is removed.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <QFile>

#include "e2e/app_driver.h"
#include "platform/png_codec.h"
#include "platform/qr_code_generator.h"

namespace torv::e2e {
namespace {

class SocialWalkTest : public StoredSignInAppTest {
 protected:
  void SetUp() override {
    StoredSignInAppTest::SetUp();
    if (HasFatalFailure()) return;
    // The file camera shows the stranger bot's player code: its id in decimal.
    const auto stranger = QRegularExpression("stranger bot (\\d+)").match(server->Output());
    ASSERT_TRUE(stranger.hasMatch());
    auto png = platform::EncodePng(platform::QRCodeGenerator::Generate(stranger.captured(1).toStdString()));
    ASSERT_TRUE(png);
    QFile file(camera);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<qint64>(png->size()));
    file.close();
    qputenv("TORVCARD_CAMERA", camera.toUtf8());
    StartSignedIn();
    qunsetenv("TORVCARD_CAMERA");
    ASSERT_TRUE(app->WaitFor("DashboardView", "friendsShown", true, 20.0)) << app->Errors().toStdString();
    ASSERT_TRUE(DashboardStarted());
    kai = QRegularExpression("stranger bot (\\d+)").match(server->Output()).captured(1);
    akira = server->DemoPlayerIds().value(0);
  }
  // The dashboard's name line is written as it starts, in the same frame in which it begins
  // to follow chat pushes.
  bool DashboardStarted() { return WaitFor("DashboardView", "playerName", "Akira", 10.0); }
  // The friend list, from the dashboard's heart.
  void OpenFriends() {
    ASSERT_TRUE(Tap("DashboardView", "heart"));
    ASSERT_TRUE(app->WaitFor("FriendScene", 10.0)) << app->Errors().toStdString();
  }
  int FriendId(const QString& name) {
    return WaitForRow("FriendScene", "friends", "name", name).value("friendId").toInt();
  }

  QString kai;
  QString akira;
  QString camera = folder.Path("camera.png");
};

TEST_F(SocialWalkTest, ARequestIsAcceptedAndABotAnswersALine) {
  ASSERT_NO_FATAL_FAILURE(OpenFriends());
  const int yui = FriendId("Yui");
  ASSERT_NE(yui, 0) << app->Errors().toStdString();

  // A request pushed while the list is open: the notice, then the request in its list.
  ASSERT_TRUE(server->AdminOk({"friend-invite", kai, akira}));
  EXPECT_TRUE(WaitFor("FriendScene", "noticeVisible", true, 10.0));
  ASSERT_TRUE(WaitFor("FriendScene", "pendingShown", true, 10.0));
  ASSERT_TRUE(Tap("FriendScene", "openPending"));
  ASSERT_TRUE(WaitFor("Header", "title", "Friend Request"));
  const QJsonObject request = WaitForRow("FriendScene", "pending", "name", "Kai");
  ASSERT_FALSE(request.isEmpty());
  ASSERT_TRUE(Tap("FriendScene", "openRequest", {request.value("friendId").toInt()}));
  ASSERT_TRUE(app->WaitFor("AcceptFriendRequestDialog", 5.0));
  ASSERT_TRUE(WaitFor("AcceptFriendRequestDialog", "name", "Kai"));
  ASSERT_TRUE(Tap("AcceptFriendRequestDialog", "accept"));
  ASSERT_TRUE(app->WaitForGone("AcceptFriendRequestDialog", 10.0)) << app->Errors().toStdString();
  // The last request answered, the list closes by itself.
  EXPECT_TRUE(WaitFor("FriendScene", "pendingVisible", false, 5.0));
  EXPECT_FALSE(WaitForRow("FriendScene", "friends", "name", "Kai").isEmpty());

  // A line to Yui, and Yui's answer as a bubble of hers.
  ASSERT_TRUE(Tap("FriendScene", "openFriend", {yui}));
  ASSERT_TRUE(WaitFor("FriendScene", "detailVisible", true));
  ASSERT_TRUE(WaitFor("FriendScene", "detailMessageEnabled", true));
  ASSERT_TRUE(Tap("FriendScene", "message"));
  ASSERT_TRUE(app->WaitFor("FriendMessageScene", 10.0));
  ASSERT_TRUE(WaitFor("FriendMessageScene", "opponentName", "Yui"));
  ASSERT_FALSE(WaitForRow("FriendMessageScene", "messages", "mine", false).isEmpty()) << "Yui's history";
  const QString line = "Round of cricket tonight?";
  ASSERT_TRUE(Tap("FriendMessageScene", "edit", {line}));
  ASSERT_TRUE(Tap("FriendMessageScene", "send"));
  ASSERT_FALSE(WaitForRow("FriendMessageScene", "messages", "content", line).isEmpty()) << app->Errors().toStdString();
  EXPECT_TRUE(WaitFor("FriendMessageScene", "input", ""));
  const int sent = Rows("FriendMessageScene", "messages").size();
  bool answered = false;
  for (int i = 0; i < 100 && !answered; ++i) {
    const QJsonArray rows = Rows("FriendMessageScene", "messages");
    answered = rows.size() > sent && !rows.last().toObject().value("mine").toBool();
    if (!answered) app->WaitFor("FriendMessageScene", "cautionVisible", true, 0.1);  // a bounded pause
  }
  EXPECT_TRUE(answered) << "no answer from Yui";
  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(SocialWalkTest, ALinePushedOnTheDashboardShowsTheNoticeThatOpensItsConversation) {
  ASSERT_NO_FATAL_FAILURE(OpenFriends());
  const int ren = FriendId("Ren");
  ASSERT_NE(ren, 0);
  ASSERT_TRUE(Tap("Header", "back"));
  ASSERT_TRUE(app->WaitFor("DashboardView", 10.0));
  ASSERT_TRUE(DashboardStarted());

  ASSERT_TRUE(server->AdminOk({"chat", QString::number(ren), akira, "Are you at the bar?"}));
  ASSERT_TRUE(app->WaitFor("NotificationMessageReceivedView", 10.0)) << app->Errors().toStdString();
  EXPECT_TRUE(Value("NotificationMessageReceivedView", "nameLine").toString().contains("Ren"));
  EXPECT_TRUE(WaitFor("DashBoardScene", "messagePushVisible", true));
  ASSERT_TRUE(Tap("NotificationMessageReceivedView", "open"));
  ASSERT_TRUE(app->WaitFor("FriendMessageScene", 10.0));
  EXPECT_TRUE(WaitFor("FriendMessageScene", "opponentName", "Ren"));
  EXPECT_FALSE(WaitForRow("FriendMessageScene", "messages", "content", "Are you at the bar?").isEmpty());
  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(SocialWalkTest, AFriendIsAddedByTheirCodeAndTheOwnCodeIsShown) {
  ASSERT_NO_FATAL_FAILURE(OpenFriends());
  ASSERT_TRUE(WaitFor("FriendScene", "addShown", true));
  ASSERT_TRUE(Tap("FriendScene", "addMenu"));
  ASSERT_TRUE(WaitFor("FriendScene", "addMenuVisible", true));
  ASSERT_TRUE(Tap("FriendScene", "scanCode"));
  ASSERT_TRUE(app->WaitFor("QRCodeReaderView", 10.0)) << app->Errors().toStdString();
  ASSERT_TRUE(WaitFor("Dialog", "visible", true, 15.0)) << app->Errors().toStdString();
  EXPECT_EQ(Value("Dialog", "message").toString(), "Added to your friends.");
  ASSERT_TRUE(Tap("Dialog", "positive"));
  EXPECT_FALSE(WaitForRow("FriendScene", "friends", "name", "Kai").isEmpty()) << app->Errors().toStdString();

  ASSERT_TRUE(Tap("FriendScene", "addMenu"));
  ASSERT_TRUE(Tap("FriendScene", "showCode"));
  EXPECT_TRUE(WaitFor("FriendScene", "ownCodeVisible", true));
  ASSERT_TRUE(Tap("Header", "back"));
  EXPECT_TRUE(WaitFor("FriendScene", "ownCodeVisible", false));
  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(SocialWalkTest, AFriendsCardIsShownAndRemovedAfterTheQuestionAndANewFriendJoinsTheStrip) {
  ASSERT_NO_FATAL_FAILURE(OpenFriends());
  const int sora = FriendId("Sora");
  ASSERT_NE(sora, 0);
  ASSERT_TRUE(Tap("FriendScene", "openFriend", {sora}));
  ASSERT_TRUE(WaitFor("FriendScene", "detailVisible", true));
  // Sora's own card from the server: her id and a friend count (she has Akira at least).
  EXPECT_TRUE(WaitFor("FriendScene", "cardName", "Sora"));
  EXPECT_TRUE(WaitFor("FriendScene", "cardTorvId", "TVBOTSORA01", 5.0)) << Value("FriendScene", "cardTorvId").toString().toStdString();
  bool fetched = false;
  for (int i = 0; i < 50 && !fetched; ++i) {
    fetched = Value("FriendScene", "cardFriendCount").toString() != "0";
    if (!fetched) app->WaitFor("FriendScene", "cardFriendCount", "1", 0.1);  // a bounded pause
  }
  EXPECT_TRUE(fetched) << "the card never arrived";
  ASSERT_TRUE(Tap("FriendScene", "remove"));
  ASSERT_TRUE(WaitFor("Dialog", "negativeVisible", true, 5.0));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("Dialog", "negativeVisible", false, 5.0));
  ASSERT_TRUE(WaitFor("Dialog", "visible", true, 5.0));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  EXPECT_TRUE(WaitFor("FriendScene", "detailVisible", false, 5.0));
  EXPECT_TRUE(WaitForNoRow("FriendScene", "friends", "friendId", sora)) << app->Errors().toStdString();
  EXPECT_FALSE(WaitForRow("FriendScene", "friends", "name", "Yui").isEmpty());

  // Kai accepts a request of Akira's while the list is open: a row of his, at the strip's end.
  ASSERT_TRUE(server->AdminOk({"friend-reply", kai, akira}));
  EXPECT_FALSE(WaitForRow("FriendScene", "friends", "name", "Kai").isEmpty()) << app->Errors().toStdString();
  EXPECT_TRUE(WaitFor("FriendScene", "stripJump", Rows("FriendScene", "friends").size() - 1, 5.0));
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

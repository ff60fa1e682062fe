// Walking into the demo shop by QR code with the real app on a machine without a camera: the
// camera file shows a picture, the menu's QR entry opens the reader. A blurred picture
// leaves the reader looking until back; a code that is not a machine's is refused with the
// reader's message and checks in nowhere; the demo shop's machine code checks the player in to
// the shop, enters the machine, the machine panel lists the shop's machines with that one
// logged in, a game played there changes the dashboard's numbers, and signing out leaves it.

#include <gtest/gtest.h>

#include <QFile>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>

#include "e2e/app_driver.h"
#include "platform/png_codec.h"
#include "platform/qr_code_generator.h"

namespace torv::e2e {
namespace {


class QrEntryTest : public StoredSignInAppTest {
 protected:
  // What the camera shows from its next start on.
  void Show(const std::string& text) {
    auto png = platform::EncodePng(platform::QRCodeGenerator::Generate(text));
    ASSERT_TRUE(png);
    QFile file(camera);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<qint64>(png->size()));
  }
  void ShowFixture(const char* name) {
    std::filesystem::copy_file(std::string(TORV_SOURCE_DIR) + "/tests/fixtures/qr/" + name, camera.toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // From the menu's "QR entry", as a player on the dashboard would.
  void OpenReader() {
    ASSERT_TRUE(Tap("Header", "menu"));
    ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
    ASSERT_TRUE(Value("UserMenu", "qrVisible").toBool());
    ASSERT_TRUE(Tap("UserMenu", "qr"));
    ASSERT_TRUE(WaitFor("QRCodeReaderView", "phase", "scanning", 10.0)) << app->Errors().toStdString();
    // The reader opens at once; the menu slides away beneath it.
    ASSERT_TRUE(app->WaitForGone("UserMenu", 5.0));
  }
  // The reader's closing message, then dismissed.
  void ExpectDoneMessage() {
    ASSERT_TRUE(WaitFor("Dialog", "visible", true, 15.0)) << app->Errors().toStdString();
    EXPECT_EQ(Value("Dialog", "message").toString(), "QR code scanned.");
    EXPECT_FALSE(app->Drawn("QRCodeReaderView"));
    ASSERT_TRUE(Tap("Dialog", "positive"));
    ASSERT_TRUE(WaitFor("Dialog", "visible", false, 5.0));
  }

  // Until an admin query's answer holds the text (bounded): a wait on the server's state, one
  // query after another.
  bool ServerAnswers(const QStringList& query, const QString& text, double seconds) {
    QElapsedTimer timer;
    timer.start();
    do {
      if (server->Admin(query).contains(text)) return true;
    } while (timer.elapsed() < seconds * 1000);
    return false;
  }
  // From the menu, confirmed, back at the entrance.
  void SignOut() {
    ASSERT_TRUE(Tap("Header", "menu"));
    ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
    ASSERT_TRUE(Tap("UserMenu", "signOut"));
    ASSERT_TRUE(WaitFor("Dialog", "negativeVisible", true));
    ASSERT_TRUE(Tap("Dialog", "positive"));
    ASSERT_TRUE(WaitFor("EntranceScene", "loginEnabled", true, 15.0)) << app->Errors().toStdString();
  }

  QString camera = folder.Path("camera.png");
};

TEST_F(QrEntryTest, ABlurredPictureAForeignCodeAndThenTheShopMachinesCode) {
  ASSERT_NO_FATAL_FAILURE(ShowFixture("blurred-unreadable.png"));
  qputenv("TORVCARD_CAMERA", camera.toUtf8());
  // No beacon in range, as ranging reports it at every scan: the QR check-in must outlast that.
  ASSERT_NO_FATAL_FAILURE(StartSignedIn(QByteArray()));
  qunsetenv("TORVCARD_CAMERA");
  ASSERT_TRUE(WaitFor("DashboardView", "playerName", "Akira", 20.0));
  const QString playsBefore = Value("DashboardView", "onlinePlays").toString();

  // Out of focus: the reader keeps looking, back closes it without a word.
  ASSERT_NO_FATAL_FAILURE(OpenReader());
  ASSERT_TRUE(WaitFor("QRCodeReaderView", "cameraWidth", 640.0, 5.0));
  EXPECT_EQ(Value("QRCodeReaderView", "phase").toString(), "scanning");
  ASSERT_TRUE(Tap("QRCodeReaderView", "back"));
  ASSERT_TRUE(app->WaitFor("DashBoardScene"));
  EXPECT_FALSE(app->Drawn("QRCodeReaderView"));
  EXPECT_FALSE(Value("Dialog", "visible").toBool());

  // Someone else's code: the server refuses it, the reader says it read it, nothing checks in.
  ASSERT_NO_FATAL_FAILURE(Show("https://example.test/menu"));
  ASSERT_NO_FATAL_FAILURE(OpenReader());
  ASSERT_NO_FATAL_FAILURE(ExpectDoneMessage());
  EXPECT_EQ(Value("DashBoardScene", "shopName").toString(), "");

  // The shop machine's code: entered, and checked in to its shop.
  ASSERT_NO_FATAL_FAILURE(Show("TVPRO-0001"));
  ASSERT_NO_FATAL_FAILURE(OpenReader());
  ASSERT_NO_FATAL_FAILURE(ExpectDoneMessage());
  EXPECT_TRUE(WaitFor("DashBoardScene", "shopName", kDemoShopName, 10.0)) << app->Errors().toStdString();
  // Back on the dashboard after a QR check-in, its machine panel opens by itself.
  EXPECT_TRUE(WaitFor("DashBoardScene", "entryOpen", true, 5.0));
  EXPECT_TRUE(app->WaitFor("MachineEntryView", 5.0));
  EXPECT_TRUE(WaitFor("MachineEntryView", "noMachinesTitle", "Checked in by QR code.\nScan a machine's QR code to enter it.", 5.0));
  // Once the check-in has settled the panel lists the shop's machines, the one the code
  // entered marked as logged in.
  ASSERT_TRUE(WaitFor("MachineEntryView", "content", "many", 15.0)) << app->Errors().toStdString();
  const QJsonArray rows = app->Send({{"op", "rows"}, {"view", "MachineEntryView"}, {"list", "machines"}}).value("rows").toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].toObject().value("name").toString(), "TORV PRO 1");
  EXPECT_TRUE(rows[0].toObject().value("loggedIn").toBool());
  EXPECT_FALSE(rows[1].toObject().value("loggedIn").toBool());

  // A game on that machine: its play-data push brings the new numbers.
  ASSERT_FALSE(server->DemoPlayerIds().isEmpty());
  const QString player = server->DemoPlayerIds().front();
  ASSERT_TRUE(server->AdminOk({"play", player}));
  EXPECT_TRUE(WaitFor("DashboardView", "onlinePlays", QString::number(playsBefore.toInt() + 1), 20.0))
      << "before: " << playsBefore.toStdString() << app->Errors().toStdString();

  // Signing out leaves the machine the code entered.
  EXPECT_TRUE(server->Admin({"entry", player}).contains("\"machine\""));
  ASSERT_NO_FATAL_FAILURE(SignOut());
  // The app shows the entrance at once; leaving the machine goes out as its next paced request.
  EXPECT_TRUE(ServerAnswers({"entry", player}, "\"none\"", 10.0)) << server->Admin({"entry", player}).toStdString();
  EXPECT_EQ(app->Quit(), 0);
}

// The same walk by beacon file, through the machine panel: checked in by the shop's beacon,
// the footer's entry tab lists the shop's machines, the player enters one, a game there
// changes the numbers, the player leaves it and signs out.
TEST_F(QrEntryTest, ByBeaconIntoAMachineOfThePanelAndOutAgain) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn(kDemoShopBeacon));
  ASSERT_TRUE(WaitFor("DashBoardScene", "shopName", kDemoShopName, 20.0)) << app->Errors().toStdString();
  // The shop's recommended coupon comes with the first check-in.
  if (WaitFor("Dialog", "visible", true, 5.0)) {
    ASSERT_TRUE(Tap("Dialog", "positive"));
    ASSERT_TRUE(WaitFor("Dialog", "visible", false, 5.0));
  }
  const QString playsBefore = Value("DashboardView", "onlinePlays").toString();

  ASSERT_TRUE(WaitFor("Footer", "machineEntryShown", true, 5.0));
  ASSERT_TRUE(Tap("Footer", "select", {2}));
  ASSERT_TRUE(app->WaitFor("MachineEntryView", 5.0));
  EXPECT_EQ(Value("Header", "title").toString(), "ENTRY");
  // The check-in settles for five seconds before the list is asked for.
  ASSERT_TRUE(WaitFor("MachineEntryView", "content", "many", 15.0)) << app->Errors().toStdString();
  const QJsonArray rows = app->Send({{"op", "rows"}, {"view", "MachineEntryView"}, {"list", "machines"}}).value("rows").toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].toObject().value("name").toString(), "TORV PRO 1");
  EXPECT_FALSE(rows[2].toObject().value("online").toBool());
  const double first = rows[0].toObject().value("id").toDouble();

  // The offline machine refuses, with its reason.
  ASSERT_TRUE(Tap("MachineEntryView", "tapMachine", {rows[2].toObject().value("id").toDouble()}));
  ASSERT_TRUE(WaitFor("Dialog", "visible", true, 5.0));
  EXPECT_EQ(Value("Dialog", "message").toString(), "This machine is offline.");
  ASSERT_TRUE(Tap("Dialog", "background"));
  ASSERT_TRUE(WaitFor("Dialog", "visible", false, 5.0));

  ASSERT_TRUE(Tap("MachineEntryView", "tapMachine", {first}));
  ASSERT_TRUE(WaitFor("EntryDialog", "visible", true, 5.0));
  ASSERT_TRUE(WaitFor("EntryDialog", "panelScale", 1.0, 5.0));
  ASSERT_TRUE(Tap("EntryDialog", "entry"));
  ASSERT_TRUE(WaitFor("Dialog", "visible", true, 10.0)) << app->Errors().toStdString();
  EXPECT_TRUE(Value("Dialog", "message").toString().contains("TORV PRO 1"));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("Dialog", "visible", false, 5.0));
  EXPECT_FALSE(WaitForRow("MachineEntryView", "machines", "loggedIn", true, 5.0).isEmpty());

  ASSERT_TRUE(server->AdminOk({"play", server->DemoPlayerIds().front()}));
  EXPECT_TRUE(WaitFor("DashboardView", "onlinePlays", QString::number(playsBefore.toInt() + 1), 20.0));

  ASSERT_TRUE(Tap("MachineEntryView", "tapMachine", {first}));
  ASSERT_TRUE(WaitFor("EntryDialog", "deEntryVisible", true, 5.0));
  ASSERT_TRUE(WaitFor("EntryDialog", "panelScale", 1.0, 5.0));
  ASSERT_TRUE(Tap("EntryDialog", "deEntry"));
  ASSERT_TRUE(WaitFor("Dialog", "visible", true, 10.0));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("Dialog", "visible", false, 5.0));

  ASSERT_NO_FATAL_FAILURE(SignOut());
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

// Walking into the demo shop by QR code with the real app on a machine without a camera: the
// camera file shows a picture, the menu's QR entry opens the reader. A blurred picture
// leaves the reader looking until back; a code that is not a machine's is refused with the
// reader's message and checks in nowhere; the demo shop's machine code checks the player in to
// the shop, enters the machine, and a game played there changes the dashboard's numbers.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "e2e/app_driver.h"
#include "platform/png_codec.h"
#include "platform/qr_code_generator.h"

namespace torv::e2e {
namespace {

const QString kQrShopName = "Bullseye Bar Shibuya";

class QrEntryTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    keyring = std::make_unique<KeyringSession>(folder.Path("session"));
    ASSERT_TRUE(keyring->Started()) << keyring->Problem().toStdString();
    StoreSignInAsEarlierInstall(folder.Path("app"), server->DemoMail(), server->DemoPassword());
  }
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
  }
  // The reader's closing message, then dismissed.
  void ExpectDoneMessage() {
    ASSERT_TRUE(WaitFor("Dialog", "visible", true, 15.0)) << app->Errors().toStdString();
    EXPECT_EQ(Value("Dialog", "message").toString(), "QR code scanned.");
    EXPECT_FALSE(app->Drawn("QRCodeReaderView"));
    ASSERT_TRUE(Tap("Dialog", "positive"));
    ASSERT_TRUE(WaitFor("Dialog", "visible", false, 5.0));
  }

  std::unique_ptr<KeyringSession> keyring;
  QString camera = folder.Path("camera.png");
};

TEST_F(QrEntryTest, ABlurredPictureAForeignCodeAndThenTheShopMachinesCode) {
  ASSERT_NO_FATAL_FAILURE(ShowFixture("blurred-unreadable.png"));
  qputenv("TORVCARD_CAMERA", camera.toUtf8());
  StartApp(false, keyring.get());
  qunsetenv("TORVCARD_CAMERA");
  ASSERT_TRUE(app->WaitFor("DashBoardScene", 20.0)) << app->Errors().toStdString();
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
  EXPECT_TRUE(WaitFor("DashBoardScene", "shopName", kQrShopName, 10.0)) << app->Errors().toStdString();
  // Back on the dashboard after a QR check-in, its machine panel opens by itself.
  EXPECT_TRUE(WaitFor("DashBoardScene", "entryOpen", true, 5.0));
  EXPECT_TRUE(app->WaitFor("MachineEntryView", 5.0));
  EXPECT_TRUE(WaitFor("MachineEntryView", "noMachinesTitle", "Checked in by QR code.\nScan a machine's QR code to enter it.", 5.0));

  // A game on that machine: its play-data push brings the new numbers.
  ASSERT_FALSE(server->DemoPlayerIds().isEmpty());
  ASSERT_TRUE(server->AdminOk({"play", server->DemoPlayerIds().front()}));
  EXPECT_TRUE(WaitFor("DashboardView", "onlinePlays", QString::number(playsBefore.toInt() + 1), 20.0))
      << "before: " << playsBefore.toStdString() << app->Errors().toStdString();
  EXPECT_EQ(app->Quit(), 0);
}

// The figure "QR shown -> checked in": from the tap on "QR entry", with the machine's code in
// front of the camera, to the dashboard naming the shop; ten fresh starts, the median printed.
// Run by scripts/measure-qr-entry (not part of the suite: it times, it does not check).
TEST_F(QrEntryTest, DISABLED_FigureFromQrShownToCheckedIn) {
  std::vector<double> seconds, decoded;
  for (int run = 0; run < 10; ++run) {
    ASSERT_NO_FATAL_FAILURE(Show("TVPRO-0001"));
    qputenv("TORVCARD_CAMERA", camera.toUtf8());
    StartApp(false, keyring.get());
    qunsetenv("TORVCARD_CAMERA");
    ASSERT_TRUE(app->WaitFor("DashBoardScene", 20.0));
    ASSERT_TRUE(WaitFor("DashboardView", "playerName", "Akira", 20.0));
    ASSERT_TRUE(Tap("Header", "menu"));
    ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(Tap("UserMenu", "qr"));
    ASSERT_TRUE(WaitFor("QRCodeReaderView", "phase", "waiting", 20.0));
    decoded.push_back(timer.nsecsElapsed() / 1e9);
    ASSERT_TRUE(WaitFor("DashBoardScene", "shopName", kQrShopName, 20.0));
    seconds.push_back(timer.nsecsElapsed() / 1e9);
    EXPECT_EQ(app->Quit(), 0);
  }
  std::sort(seconds.begin(), seconds.end());
  std::sort(decoded.begin(), decoded.end());
  std::printf("QR shown -> checked in: median %.3f s, min %.3f s, max %.3f s over %zu starts\n",
              (seconds[4] + seconds[5]) / 2, seconds.front(), seconds.back(), seconds.size());
  std::printf("  of which tap -> code read (menu closing, camera start, decode): median %.3f s\n",
              (decoded[4] + decoded[5]) / 2);
}

// CPU of the app's threads while the reader looks at a picture it cannot read (the worker's
// usual state), over five seconds: the main thread (frames, the camera picture to the shell)
// and the decode worker, as shares of one core. Run by scripts/measure-qr-entry.
TEST_F(QrEntryTest, DISABLED_FigureCpuWhileTheReaderIsOpen) {
  ASSERT_NO_FATAL_FAILURE(ShowFixture("blurred-unreadable.png"));
  qputenv("TORVCARD_CAMERA", camera.toUtf8());
  StartApp(false, keyring.get());
  qunsetenv("TORVCARD_CAMERA");
  ASSERT_TRUE(app->WaitFor("DashBoardScene", 20.0));
  // Per thread: name and user+system clock ticks so far.
  auto ticks = [&] {
    std::map<std::string, std::pair<std::string, long>> out;
    const std::string task = "/proc/" + std::to_string(app->Pid()) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(task)) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      std::getline(stat, line);
      const auto close = line.rfind(')');
      const std::string name = line.substr(line.find('(') + 1, close - line.find('(') - 1);
      std::istringstream rest(line.substr(close + 2));
      std::string field;
      long utime = 0, stime = 0;
      for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
      }
      out[entry.path().filename().string()] = {name, utime + stime};
    }
    return out;
  };
  auto measure = [&](const char* what) {
    const auto before = ticks();
    QElapsedTimer timer;
    timer.start();
    QThread::msleep(5000);  // the app left alone: no drive commands while measuring
    const double seconds = timer.nsecsElapsed() / 1e9;
    const auto after = ticks();
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("%s, %.1f s:\n", what, seconds);
    for (const auto& [tid, t] : after) {
      auto b = before.find(tid);
      const double used = (t.second - (b == before.end() ? 0 : b->second.second)) / hz / seconds;
      if (used >= 0.005 || std::to_string(app->Pid()) == tid) std::printf("  %-16s %5.1f %% of a core%s\n", t.first.c_str(), used * 100,
                                     std::to_string(app->Pid()) == tid ? " (main thread)" : "");
    }
  };
  measure("dashboard, reader closed");
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  ASSERT_TRUE(Tap("UserMenu", "qr"));
  ASSERT_TRUE(WaitFor("QRCodeReaderView", "phase", "scanning", 10.0));
  measure("reader open, scanning a 640x480 picture");
  EXPECT_EQ(app->Quit(), 0);
}

// The same walk by beacon file, through the machine panel: checked in by the shop's beacon,
// the footer's entry tab lists the shop's machines, the player enters one, a game there
// changes the numbers, the player leaves it and signs out.
TEST_F(QrEntryTest, ByBeaconIntoAMachineOfThePanelAndOutAgain) {
  const QString beacons = folder.Path("beacons.txt");
  {
    QFile file(beacons);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n");
  }
  qputenv("TORVCARD_BEACONS", beacons.toUtf8());
  StartApp(false, keyring.get());
  qunsetenv("TORVCARD_BEACONS");
  ASSERT_TRUE(WaitFor("DashBoardScene", "shopName", kQrShopName, 20.0)) << app->Errors().toStdString();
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

  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  ASSERT_TRUE(Tap("UserMenu", "signOut"));
  ASSERT_TRUE(WaitFor("Dialog", "negativeVisible", true));
  ASSERT_TRUE(Tap("Dialog", "positive"));
  ASSERT_TRUE(WaitFor("EntranceScene", "loginEnabled", true, 15.0)) << app->Errors().toStdString();
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

// Walking into the demo shop by QR code with the real app on a machine without a camera: the
// camera file shows a picture, the menu's QR entry opens the reader. A blurred picture
// leaves the reader looking until back; a code that is not a machine's is refused with the
// reader's message and checks in nowhere; the demo shop's machine code checks the player in to
// the shop, enters the machine, and a game played there changes the dashboard's numbers.

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>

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

  // A game on that machine: its play-data push brings the new numbers.
  ASSERT_FALSE(server->DemoPlayerIds().isEmpty());
  ASSERT_TRUE(server->AdminOk({"play", server->DemoPlayerIds().front()}));
  EXPECT_TRUE(WaitFor("DashboardView", "onlinePlays", QString::number(playsBefore.toInt() + 1), 20.0))
      << "before: " << playsBefore.toStdString() << app->Errors().toStdString();
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

// The player editor as a person meets it, in the real app against a real devserver: a new
// account sets up its first player with its own photos (picked as real JPEG and PNG files,
// cropped, turned), the server keeps the name and the pictures, and a fresh install of the app
// shows the server's copies on the card; then the demo account adds a player, refuses a name
// one character too long, edits the player (with the "really go back?" question) and deletes it.

#include <gtest/gtest.h>

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

// One row of the devserver's players table, read with the sqlite3 tool.
QStringList PlayerRow(const QString& database, const QString& where) {
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"),
               {QStringLiteral("-readonly"), QStringLiteral("-separator"), QStringLiteral("|"), database,
                QStringLiteral("SELECT nickname, image_pass, background_type, background_index FROM players WHERE ") + where});
  if (!sqlite.waitForFinished(10000)) return {};
  const QString out = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
  return out.isEmpty() ? QStringList{} : out.split('|');
}

// Red, green, blue and yellow quarters: where a crop lands shows in its colour.
QImage Quarters(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
  painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
  painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
  painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
  return image;
}

bool Near(QColor got, QColor want) {
  return std::abs(got.red() - want.red()) < 48 && std::abs(got.green() - want.green()) < 48 &&
         std::abs(got.blue() - want.blue()) < 48;
}

class PlayerSetupTest : public AppTest {
 protected:
  void Pick(const QString& path) {
    ASSERT_TRUE(WaitFor("AdjustPhotoView", "picking", true));
    const QJsonObject answer = app->Send({{"op", "pick"}, {"path", path}});
    ASSERT_TRUE(answer.value("ok").toBool()) << answer.value("why").toString().toStdString();
    ASSERT_TRUE(WaitFor("AdjustPhotoView", "hasPicture", true));
  }
  void Decide() {
    ASSERT_TRUE(Tap("AdjustPhotoView", "decide"));
    ASSERT_TRUE(WaitFor("PlayerOperationView", "busy", false));
    EXPECT_FALSE(app->Drawn("AdjustPhotoView"));
  }
  void OpenMenu() {
    ASSERT_TRUE(app->WaitFor("DashBoardScene"));
    ASSERT_TRUE(WaitFor("Header", "menuVisible", true));
    ASSERT_TRUE(Tap("Header", "menu"));
    ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  }
  // Until the view is no longer drawn (bounded); each look is a round trip to the app.
  bool Gone(const QString& view, int seconds = 20) {
    QDeadlineTimer deadline(seconds * 1000);
    while (app->Drawn(view)) {
      if (deadline.hasExpired()) return false;
    }
    return true;
  }
  // The dialog's message, after which its button `which` is pressed.
  QString Answer(const char* which) {
    if (!WaitFor("Dialog", "visible", true)) return {};
    const QString message = Value("Dialog", "message").toString();
    Tap("Dialog", which);
    WaitFor("Dialog", "visible", false);
    return message;
  }
};

TEST_F(PlayerSetupTest, ANewAccountSetsUpItsFirstPlayerWithItsOwnPhotosAndAFreshInstallShowsThem) {
  const QString photo = folder.Path("holiday.jpg");
  ASSERT_TRUE(Quarters(1600, 1200).save(photo, "JPG", 95));
  QImage cardPhoto(900, 600, QImage::Format_RGB32);
  cardPhoto.fill(QColor(20, 160, 170));
  const QString cardPath = folder.Path("card.png");
  ASSERT_TRUE(cardPhoto.save(cardPath, "PNG"));
  const QString broken = folder.Path("broken.jpg");
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8\xFF\xE0 this is not really a photo");
  }
  StartApp();

  const QString mail = QStringLiteral("first.player@torvcard.test");
  ASSERT_TRUE(Tap("EntranceScene", "createAccount"));
  ASSERT_TRUE(app->WaitFor("CreateAccountScene"));
  ASSERT_TRUE(Tap("CreateAccountScene", "editMailAddress", {mail}));
  ASSERT_TRUE(Tap("CreateAccountScene", "editPassword", {"darts-2026"}));
  ASSERT_TRUE(Tap("CreateAccountScene", "editConfirmPassword", {"darts-2026"}));
  ASSERT_TRUE(Tap("CreateAccountScene", "create"));

  // The first player's editor comes before the dashboard, with no way back.
  ASSERT_TRUE(app->WaitFor("PlayerOperationView"));
  EXPECT_FALSE(app->Drawn("DashBoardScene"));
  EXPECT_FALSE(Value("PlayerOperationView", "backVisible").toBool());
  EXPECT_TRUE(Value("PlayerOperationView", "torvIdVisible").toBool());
  EXPECT_FALSE(Value("PlayerOperationView", "deleteVisible").toBool());
  EXPECT_EQ(Value("PlayerOperationView", "saveText").toString(), "Start with This Card");
  EXPECT_FALSE(Value("PlayerOperationView", "saveAreaVisible").toBool());
  ASSERT_TRUE(Tap("PlayerOperationView", "back"));
  EXPECT_TRUE(app->Drawn("PlayerOperationView"));
  EXPECT_FALSE(Value("Dialog", "visible").toBool());
  const QString torvId = Value("PlayerOperationView", "torvId").toString();

  ASSERT_TRUE(Tap("PlayerOperationView", "editName", {"Dart Hero"}));
  ASSERT_TRUE(Tap("PlayerOperationView", "pickIcon"));
  // A file that is no photo is refused with a message, and the frame stays empty.
  ASSERT_TRUE(WaitFor("AdjustPhotoView", "picking", true));
  ASSERT_TRUE(app->Send({{"op", "pick"}, {"path", broken}}).value("ok").toBool());
  EXPECT_EQ(Answer("positive"), "This file can't be read as a photo. Please choose another one.");
  ASSERT_TRUE(Tap("AdjustPhotoView", "pickAgain"));
  ASSERT_NO_FATAL_FAILURE(Pick(photo));
  // A quarter turn, twice the size, and the picture dragged 64 frame pixels to the right.
  ASSERT_TRUE(Tap("AdjustPhotoView", "rotate"));
  ASSERT_TRUE(Tap("AdjustPhotoView", "zoom", {2.0}));
  ASSERT_TRUE(Tap("AdjustPhotoView", "move", {64.0, 0.0}));
  ASSERT_NO_FATAL_FAILURE(Decide());
  ASSERT_TRUE(Tap("PlayerOperationView", "pickCard"));
  ASSERT_NO_FATAL_FAILURE(Pick(cardPath));
  ASSERT_NO_FATAL_FAILURE(Decide());
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));

  ASSERT_TRUE(WaitFor("Header", "menuVisible", true, 30))
      << app->Running() << " " << QJsonDocument(app->Send({{"op", "shown"}})).toJson().toStdString()
      << Value("Dialog", "message").toString().toStdString();
  EXPECT_FALSE(app->Drawn("PlayerOperationView"));
  ASSERT_TRUE(app->WaitFor("DashBoardScene"));
  // The header's menu button shows the new player's own icon.
  ASSERT_TRUE(WaitFor("Header", "menuIconLoading", false));
  EXPECT_TRUE(Value("Header", "menuIcon").toString().contains("mem/"));

  const QStringList row = PlayerRow(server->DatabasePath(), "torv_id = '" + torvId + "'");
  ASSERT_EQ(row.size(), 4) << row.join('|').toStdString();
  EXPECT_EQ(row[0], "Dart Hero");
  EXPECT_EQ(row[2], "2");  // a photo card
  const QImage icon(QDir(folder.Path("media")).filePath(row[1]));
  ASSERT_EQ(icon.size(), QSize(256, 256)) << row[1].toStdString();
  // Turned clockwise, blue comes to the top left and red to the top right; the drag moved
  // the line between them from the middle to three quarters across.
  EXPECT_TRUE(Near(icon.pixelColor(32, 32), Qt::blue));
  EXPECT_TRUE(Near(icon.pixelColor(150, 32), Qt::blue));
  EXPECT_TRUE(Near(icon.pixelColor(224, 32), Qt::red));
  EXPECT_TRUE(Near(icon.pixelColor(32, 224), Qt::yellow));
  EXPECT_TRUE(Near(icon.pixelColor(224, 224), Qt::green));
  const QImage card(QDir(folder.Path("media")).filePath(row[3]));
  ASSERT_EQ(card.size(), QSize(1000, 630));
  EXPECT_TRUE(Near(card.pixelColor(500, 300), QColor(20, 160, 170)));
  EXPECT_EQ(app->Quit(), 0);

  // Another install of the app: what it shows can only come from the server.
  app = std::make_unique<AppProcess>(folder.Path("second-install"), server->DeploymentPath());
  ASSERT_TRUE(app->WaitFor("EntranceScene"));
  ASSERT_NO_FATAL_FAILURE(SignInFromEntrance(mail, "darts-2026"));
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  EXPECT_EQ(Value("UserMenu", "cardName").toString(), "Dart Hero");
  ASSERT_TRUE(WaitFor("UserMenu", "cardIconLoading", false));
  ASSERT_TRUE(WaitFor("UserMenu", "cardBackgroundLoading", false));
  // Decoded pictures, not the shipped default icon or a built-in background.
  EXPECT_TRUE(Value("UserMenu", "cardIcon").toString().contains("mem/"));
  EXPECT_TRUE(Value("UserMenu", "cardBackground").toString().contains("mem/"));
  const QString shot = folder.Path("card.png");
  ASSERT_TRUE(app->Send({{"op", "screenshot"}, {"path", shot}}).value("ok").toBool());
  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(PlayerSetupTest, TheDemoAccountAddsEditsAndDeletesAPlayer) {
  StartApp();
  ASSERT_NO_FATAL_FAILURE(SignInFromEntrance(server->DemoMail(), server->DemoPassword()));
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  ASSERT_TRUE(Value("UserMenu", "addPlayerVisible").toBool());
  ASSERT_TRUE(Tap("UserMenu", "addPlayer"));

  ASSERT_TRUE(app->WaitFor("PlayerOperationView"));
  EXPECT_TRUE(Value("PlayerOperationView", "torvIdVisible").toBool());
  EXPECT_TRUE(Value("PlayerOperationView", "backVisible").toBool());
  EXPECT_EQ(Value("PlayerOperationView", "title").toString(), "Register Player");
  ASSERT_TRUE(Tap("PlayerOperationView", "editTorvId", {"second-dart"}));
  ASSERT_TRUE(Tap("PlayerOperationView", "editName", {"ABCDEFGHIJKLMNOPQ"}));
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  EXPECT_EQ(Answer("positive"), QString::fromUtf8("PlayerNameを全角8文字、半角16文字以内にしてください。"));
  EXPECT_TRUE(PlayerRow(server->DatabasePath(), "torv_id = 'second-dart'").isEmpty());
  ASSERT_TRUE(Tap("PlayerOperationView", "editName", {"ABCDEFGHIJKLMNOP"}));
  ASSERT_TRUE(Tap("PlayerOperationView", "color", {3}));
  ASSERT_TRUE(Tap("PlayerOperationView", "background", {5}));
  ASSERT_TRUE(Tap("PlayerOperationView", "save"));
  ASSERT_TRUE(WaitFor("Header", "menuVisible", true, 30));
  ASSERT_TRUE(Gone("PlayerOperationView"));
  QStringList row = PlayerRow(server->DatabasePath(), "torv_id = 'second-dart'");
  ASSERT_EQ(row.size(), 4);
  EXPECT_EQ(row[0], "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(row[2], "1");
  EXPECT_EQ(row[3], "5");

  // The new player is current: edit it, think better of it, then save.
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  EXPECT_EQ(Value("UserMenu", "cardName").toString(), "ABCDEFGHIJKLMNOP");
  ASSERT_TRUE(Tap("UserMenu", "editPlayer"));
  ASSERT_TRUE(app->WaitFor("PlayerOperationView"));
  EXPECT_FALSE(Value("PlayerOperationView", "torvIdVisible").toBool());
  EXPECT_TRUE(Value("PlayerOperationView", "deleteVisible").toBool());
  EXPECT_EQ(Value("PlayerOperationView", "saveAreaText").toString(), "Save Changes");
  ASSERT_TRUE(Tap("PlayerOperationView", "editName", {"Renamed"}));
  // The edit brings the save area in; its button is the one that saves here.
  ASSERT_TRUE(WaitFor("PlayerOperationView", "saveAreaShown", 1.0));
  ASSERT_TRUE(Tap("PlayerOperationView", "back"));
  EXPECT_EQ(Answer("negative"), "Discard your changes?");
  ASSERT_TRUE(app->Drawn("PlayerOperationView"));
  ASSERT_TRUE(Tap("PlayerOperationView", "saveAreaSave"));
  ASSERT_TRUE(Gone("PlayerOperationView"));
  row = PlayerRow(server->DatabasePath(), "torv_id = 'second-dart'");
  ASSERT_EQ(row.size(), 4);
  EXPECT_EQ(row[0], "Renamed");

  // And delete it: the account is back to its three players.
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  ASSERT_TRUE(Tap("UserMenu", "editPlayer"));
  ASSERT_TRUE(app->WaitFor("PlayerOperationView"));
  ASSERT_TRUE(Tap("PlayerOperationView", "delete"));
  EXPECT_EQ(Answer("positive"), "Delete this player?");
  ASSERT_TRUE(Gone("PlayerOperationView"));
  EXPECT_TRUE(PlayerRow(server->DatabasePath(), "torv_id = 'second-dart'").isEmpty());
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  const QJsonArray players = app->Send({{"op", "rows"}, {"view", "UserMenu"}, {"list", "players"}}).value("rows").toArray();
  EXPECT_EQ(players.size(), 3);
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

// The real app against a real devserver: signed in with the demo account, the dashboard shows
// the demo player's rating and averages as the server holds them (the reply recorded from the
// demo world in tests/fixtures/replies), and a player switch from the user menu shows the
// other player's.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

QJsonObject RecordedPlayData() {
  QFile file(QStringLiteral(TORV_SOURCE_DIR "/tests/fixtures/replies/playerdata_all.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value("data").toObject();
}

QString TwoDecimals(double value) { return QString::number(value, 'f', 2); }

class DashboardNumbersTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (!HasFatalFailure()) StartApp();
  }
  QString Shown(const QString& field) { return Value("DashboardView", field).toString(); }
};

TEST_F(DashboardNumbersTest, TheDemoPlayersNumbersAfterSignInAndTheOtherPlayersAfterASwitch) {
  const QJsonObject data = RecordedPlayData();
  ASSERT_FALSE(data.isEmpty());
  const QJsonObject main = data.value("mainData").toObject();
  const QJsonObject games = main.value("games").toObject();

  ASSERT_NO_FATAL_FAILURE(SignInFromEntrance(server->DemoMail(), server->DemoPassword()));

  ASSERT_TRUE(app->WaitFor("DashboardView"));
  ASSERT_TRUE(WaitFor("DashboardView", "rankValue", TwoDecimals(main.value("rating").toDouble())));
  EXPECT_EQ(Shown("playerName"), "Akira");
  EXPECT_EQ(Shown("rankText"), main.value("rank").toString());
  EXPECT_EQ(Shown("toNextRank"), "+" + TwoDecimals(main.value("upVal").toDouble()));
  EXPECT_EQ(Shown("ppr"), TwoDecimals(data.value("game01Data").toObject().value("ppr").toDouble()));
  EXPECT_EQ(Shown("mpr"), TwoDecimals(data.value("gamecrData").toObject().value("mpr").toDouble()));
  EXPECT_EQ(Shown("countUp"), TwoDecimals(games.value("cu_201").toDouble()));
  EXPECT_EQ(Shown("crCountUp"), TwoDecimals(games.value("crcu_202").toDouble()));
  EXPECT_EQ(Shown("halfIt"), TwoDecimals(games.value("hit_203").toDouble()));
  EXPECT_EQ(Shown("bullCount"), QString::number(games.value("sbull").toInt()));
  EXPECT_EQ(Shown("dBullCount"), QString::number(games.value("dbull").toInt()));
  EXPECT_EQ(Shown("onlinePlays"), QString::number(data.value("totalOlgame").toInt()));

  // The friends row leads to the friend list (the social walk goes there).
  EXPECT_TRUE(app->Value("DashboardView", "friendsShown").toBool());

  // Another player of the account, from the user menu: the dashboard follows at once.
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  const QJsonArray players = app->Send({{"op", "rows"}, {"view", "UserMenu"}, {"list", "players"}}).value("rows").toArray();
  ASSERT_GE(players.size(), 2);
  const QJsonObject second = players[1].toObject();
  ASSERT_TRUE(Tap("UserMenu", "switchPlayer", {second.value("playerId").toDouble()}));
  ASSERT_TRUE(WaitFor("DashboardView", "playerName", second.value("name").toString()));
  EXPECT_TRUE(WaitFor("DashboardView", "rankText", "BB"));  // Mika, as the demo world has her

  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

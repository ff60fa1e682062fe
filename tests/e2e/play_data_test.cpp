// The real app against a real devserver: signed in with the demo account, the Play Data tab
// shows the demo player's statistics as the server holds them (the replies recorded from the
// demo world in tests/fixtures/replies) on every page, the pages swipe and the windows switch,
// each of the nine practice games opens its history, and a game played on the server reaches
// the zero-one page as its latest game.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

QJsonObject RecordedReply(const QString& name) {
  QFile file(QStringLiteral(TORV_SOURCE_DIR "/tests/fixtures/replies/") + name + QStringLiteral(".json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QString Fixed2(double value) { return QString::number(value, 'f', 2); }

class PlayDataTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (!HasFatalFailure()) StartApp();
  }
  QString Shown(const QString& field) { return Value("PlayDataView", field).toString(); }
  double Number(const QString& field) { return Value("PlayDataView", field).toDouble(); }
  QJsonArray Rows(const QString& list) {
    return app->Send({{"op", "rows"}, {"view", "PlayDataView"}, {"list", list}}).value("rows").toArray();
  }
  void SignIn() {
    ASSERT_NO_FATAL_FAILURE(SignInFromEntrance(server->DemoMail(), server->DemoPassword()));
    ASSERT_TRUE(app->WaitFor("DashboardView"));
    ASSERT_TRUE(WaitFor("Footer", "playDataShown", true));
  }
  void Page(int index) {
    ASSERT_TRUE(Tap("PlayDataView", "selectPage", {index}));
    ASSERT_TRUE(WaitFor("PlayDataView", "strip", index));
  }
};

TEST_F(PlayDataTest, EveryPageShowsTheDemoPlayersNumbersAndFollowsAGamePlayedOnTheServer) {
  const QJsonObject data = RecordedReply("playerdata_all").value("data").toObject();
  ASSERT_FALSE(data.isEmpty());
  const QJsonObject main = data.value("mainData").toObject();
  const QJsonObject zeroOne = data.value("game01Data").toObject();
  const QJsonObject cricket = data.value("gamecrData").toObject();

  SignIn();
  ASSERT_TRUE(Tap("Footer", "select", {1}));
  ASSERT_TRUE(app->WaitFor("PlayDataView"));
  EXPECT_TRUE(WaitFor("Header", "title", "PLAY DATA"));
  EXPECT_FALSE(app->Drawn("DashboardView"));
  // The home tab's entry toggle would sit on the page's lowest lines.
  EXPECT_TRUE(WaitFor("DashBoardScene", "entryShown", false));
  // The dashboard's fetch has come back (or comes now): the numbers are the server's.
  EXPECT_TRUE(WaitFor("PlayDataView", "fresh", true));

  // The rating page, first.
  ASSERT_TRUE(WaitFor("PlayDataView", "ratingScore80", Fixed2(main.value("rating").toDouble())));
  EXPECT_EQ(Shown("ratingScore100"), Fixed2(main.value("rating2").toDouble()));
  EXPECT_EQ(Shown("ratingRank"), main.value("rank").toString());
  EXPECT_TRUE(WaitFor("PlayDataView", "ratingFill", 1.0));

  // Swipes to the last page and one more, which does nothing; then all the way back.
  for (int page = 1; page <= 6; ++page) {
    ASSERT_TRUE(Tap("PlayDataView", "swipe", {-0.5, 0.05}));
    ASSERT_TRUE(WaitFor("PlayDataView", "pageIndex", page));
  }
  ASSERT_TRUE(Tap("PlayDataView", "swipe", {-0.5, 0.0}));
  ASSERT_TRUE(Tap("PlayDataView", "swipe", {0.05, 0.0}));  // too short to be a swipe
  EXPECT_TRUE(WaitFor("PlayDataView", "strip", 6));
  EXPECT_EQ(Number("pageIndex"), 6);
  for (int page = 5; page >= 0; --page) {
    ASSERT_TRUE(Tap("PlayDataView", "swipe", {0.5, 0.0}));
    ASSERT_TRUE(WaitFor("PlayDataView", "pageIndex", page));
  }

  // The zero-one and cricket pages: the server's latest 30, every game in the list, and the
  // three windows on the charts' axes.
  struct Stats {
    const char* prefix;
    int page;
    QJsonObject game;
    const char* latest80;
    const char* latest100;
  };
  for (const Stats& s : {Stats{"zo", 1, zeroOne, "ppr", "ppd"}, Stats{"cr", 2, cricket, "mpr", "mpr1"}}) {
    SCOPED_TRACE(s.prefix);
    const QString p = QString::fromLatin1(s.prefix);
    Page(s.page);
    ASSERT_TRUE(WaitFor("PlayDataView", p + "Avg80", Fixed2(s.game.value(s.latest80).toDouble())));
    EXPECT_EQ(Shown(p + "Avg100"), Fixed2(s.game.value(s.latest100).toDouble()));
    const QJsonArray scores = s.game.value("scores").toArray();
    const QJsonArray rows = Rows(p + "Rows");
    ASSERT_EQ(rows.size(), 30);
    double firstTen = 0;
    for (const auto& score : scores) {
      const QJsonObject record = score.toObject();
      const int slot = record.value("order").toInt() - 1;
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, 30);
      EXPECT_EQ(rows[slot].toObject().value("v80").toString(), Fixed2(record.value("score1").toDouble())) << slot;
      EXPECT_EQ(rows[slot].toObject().value("v100").toString(), Fixed2(record.value("score2").toDouble())) << slot;
      if (slot < 10) firstTen += record.value("score1").toDouble();
    }
    if (scores.size() >= 10) {
      EXPECT_EQ(Shown(p + "Win80_1"), Fixed2(firstTen / 10));
    }
    EXPECT_FALSE(Shown(p + "FormTrend").isEmpty());
    for (int window = 2; window >= 0; --window) {
      ASSERT_TRUE(Tap("PlayDataView", p + "SelectWindow", {window}));
      EXPECT_TRUE(WaitFor("PlayDataView", p + "Window", window));
      EXPECT_EQ(Number(p + "Chart80AxisLeft"), window * 10 + 10);  // the oldest game on the left
      EXPECT_EQ(Number(p + "Chart80AxisRight"), window * 10 + 1);
      EXPECT_EQ(Value("PlayDataView", p + "Chart100").toArray().size(), 10);
    }
    ASSERT_TRUE(Tap("PlayDataView", p + "OpenList"));
    EXPECT_TRUE(WaitFor("PlayDataView", p + "ListSlide", 1.0));
    ASSERT_TRUE(Tap("PlayDataView", p + "CloseList"));
    EXPECT_TRUE(WaitFor("PlayDataView", p + "ListSlide", 0.0));
  }

  // The analysis pages and their help views, whose header is "HELP" until its back.
  for (const char* prefix : {"zoa", "cra"}) {
    const QString p = QString::fromLatin1(prefix);
    Page(prefix == QLatin1String("zoa") ? 3 : 4);
    ASSERT_TRUE(Tap("PlayDataView", p + "OpenHelp"));
    EXPECT_TRUE(WaitFor("Header", "title", "HELP"));
    EXPECT_TRUE(WaitFor("Header", "backVisible", true));
    ASSERT_TRUE(Tap("Header", "back"));
    EXPECT_TRUE(WaitFor("Header", "title", "PLAY DATA"));
    EXPECT_FALSE(Value("PlayDataView", p + "HelpOpen").toBool());
  }

  // Awards: both groups, the counts the server holds.
  Page(5);
  ASSERT_TRUE(Tap("PlayDataView", "hitAwardToggle", {true}));
  EXPECT_TRUE(WaitFor("PlayDataView", "hitAwardShown", true));
  EXPECT_GE(Number("awardAxis"), 1000);

  // The nine practice games, each with its history from the server.
  Page(6);
  const QJsonArray games = Rows("games");
  ASSERT_EQ(games.size(), 9);
  const QJsonArray scoreData = data.value("scoreData").toArray();
  const std::pair<const char*, int> codes[] = {{"COUNT UP", 201},    {"CR.COUNT UP", 202}, {"HALF IT", 203},
                                               {"SHOOT FORCE", 209}, {"TARGET BULL", 214}, {"TARGET T20", 215},
                                               {"SPIDER", 210},      {"PIRATES", 211},     {"HYPER BULL", 212}};
  for (const auto& [name, code] : codes) {
    SCOPED_TRACE(name);
    for (const auto& record : scoreData) {
      const QJsonObject r = record.toObject();
      if (r.value("title").toString() != QLatin1String(name)) continue;
      for (const auto& game : games) {
        if (game.toObject().value("name").toString() == QLatin1String(name)) {
          EXPECT_EQ(game.toObject().value("best").toString(), Fixed2(r.value("val1").toDouble()));
          EXPECT_EQ(game.toObject().value("average").toString(), Fixed2(r.value("val2").toDouble()));
        }
      }
    }
    const QJsonArray history = RecordedReply(QStringLiteral("playerdata_score_history_%1").arg(code)).value("data").toObject().value("scores").toArray();
    ASSERT_FALSE(history.isEmpty());
    const QJsonObject first = history[0].toObject();
    ASSERT_TRUE(Tap("PlayDataView", "gameOpenHistory", {QString::fromLatin1(name)}));
    EXPECT_TRUE(WaitFor("PlayDataView", "historyTitle", QString::fromLatin1(name)));
    EXPECT_TRUE(WaitFor("PlayDataView", "historySlide", 1.0));
    // The fetched history replaces the cached one: game 1 as the server has it.
    bool shown = false;
    for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
      const QJsonArray rows = Rows("historyRows");
      shown = rows.size() == 30 && rows[first.value("order").toInt() - 1].toObject().value("score").toString() ==
                                       QString::number(qRound(first.value("val").toDouble()));
      if (!shown) app->Send({{"op", "shown"}});
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Shown("historyFormTrend").isEmpty());
    ASSERT_TRUE(Tap("PlayDataView", "gameCloseHistory"));
    EXPECT_TRUE(WaitFor("PlayDataView", "historySlide", 0.0));
  }

  // A zero-one game played on the server: its notice refetches the play data, and the page
  // shows it as game 1 with the former latest game moved to game 2.
  Page(1);
  const QString latestBefore = Rows("zoRows")[0].toObject().value("v80").toString();
  ASSERT_FALSE(server->DemoPlayerIds().isEmpty());
  ASSERT_TRUE(server->AdminOk({"play", server->DemoPlayerIds().first(), "zeroone"}));
  bool moved = false;
  for (int attempt = 0; attempt < 400 && !moved; ++attempt) {
    moved = Rows("zoRows")[1].toObject().value("v80").toString() == latestBefore &&
            Rows("zoRows")[0].toObject().value("v80").toString() != latestBefore;
    if (!moved) app->WaitFor("PlayDataView", "pageIndex", -1, 0.05);
  }
  EXPECT_TRUE(moved) << "the played game never reached the zero-one page";

  // Back to the dashboard tab: the dashboard again, the play data gone.
  ASSERT_TRUE(Tap("Footer", "select", {0}));
  EXPECT_TRUE(app->WaitFor("DashboardView"));
  EXPECT_FALSE(app->Drawn("PlayDataView"));
  EXPECT_TRUE(WaitFor("DashBoardScene", "entryShown", true));
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

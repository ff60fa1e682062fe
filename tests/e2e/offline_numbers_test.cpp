// The real app when its server goes away while a player reads the numbers: the dashboard and
// the Play Data pages keep what they show and mark it as not fresh; once the server is back
// the app asks again and the mark goes.

#include <gtest/gtest.h>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

class OfflineNumbersTest : public ServerOutageAppTest {};

TEST_F(OfflineNumbersTest, AStoppedServerLeavesTheNumbersMarkedAndItsReturnClearsTheMark) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  AppProcess& app = *this->app;
  ASSERT_TRUE(app.WaitFor("DashboardView", 20.0)) << app.Shown() << "\n" << app.Errors().toStdString();
  // The Play Data tab says when its numbers are the server's of this run.
  ASSERT_TRUE(app.Tap("Footer", "select", {1}));
  ASSERT_TRUE(app.WaitFor("PlayDataView", "fresh", true, 15.0)) << app.Shown();
  const QString rating = app.Value("PlayDataView", "ratingScore80").toString();
  ASSERT_TRUE(app.Tap("Footer", "select", {0}));
  ASSERT_TRUE(app.WaitFor("DashboardView"));
  EXPECT_TRUE(app.WaitFor("DashboardView", "offline", false));
  const QStringList fields{"rankText", "rankValue", "ppr", "mpr", "onlinePlays"};
  QStringList before;
  for (const QString& field : fields) before << app.Value("DashboardView", field).toString();
  ASSERT_EQ(app.Value("DashboardView", "rankValue").toString(), rating);

  // The outage.
  StopServer();
  ASSERT_TRUE(app.WaitFor("DashboardView", "offline", true, 15.0)) << app.Shown();
  EXPECT_TRUE(app.Value("DashboardView", "offlineNote").toString().startsWith("Offline · showing your numbers from "))
      << app.Shown();
  for (int i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(app.Value("DashboardView", fields[i]).toString(), before[i]) << fields[i].toStdString();
  }
  ASSERT_TRUE(app.Tap("Footer", "select", {1}));
  ASSERT_TRUE(app.WaitFor("PlayDataView", "fresh", false));
  EXPECT_EQ(app.Value("PlayDataView", "ratingScore80").toString(), rating);
  EXPECT_TRUE(app.Value("PlayDataView", "savedNote").toString().startsWith("Offline · ")) << app.Shown();

  // The server comes back with the same database, key and ports: the reconnect is signed in
  // again, the numbers are asked for again, and the mark goes on both screens.
  ASSERT_NO_FATAL_FAILURE(StartServerAgain());
  EXPECT_TRUE(app.WaitFor("PlayDataView", "fresh", true, 45.0)) << app.Shown() << "\n" << app.Errors().toStdString();
  ASSERT_TRUE(app.Tap("Footer", "select", {0}));
  EXPECT_TRUE(app.WaitFor("DashboardView", "offline", false)) << app.Shown();
  EXPECT_EQ(app.Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

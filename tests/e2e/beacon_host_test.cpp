// The real app's beacon hosts: on a machine without a radio it says so once and goes on,
// and given a beacon file it reports the file's beacons to the app every round, an empty
// report once the file is emptied; the console names a report when it changes.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "e2e/app_driver.h"

namespace torv::e2e {
namespace {

class BeaconHostTest : public AppTest {
 protected:
  void TearDown() override {
    AppTest::TearDown();
    qunsetenv("TORVCARD_BEACONS");
  }
  void Start() { StartApp(false); }
  // Until the app's log holds the text this many times, for at most a few seconds.
  bool LogShows(const QString& text, int times = 1) {
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
      if (app->Errors().count(text) >= times) return true;
      app->Get("EntranceScene", "lead");  // answered between frames, so rounds go on meanwhile
      QCoreApplication::processEvents();
    }
    return false;
  }
  void WriteBeacons(const QByteArray& text) {
    QFile file(beacons);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  QString beacons = folder.Path("beacons.txt");
};

TEST_F(BeaconHostTest, WithoutARadioTheAppSaysSoOnceAndGoesOn) {
  Start();
  ASSERT_TRUE(app->WaitFor("EntranceScene"));
  const QString log = app->Errors();
  // A machine with a working radio ranges instead; then there is nothing to refuse.
  if (!log.contains("start beacon ranging")) {
    EXPECT_EQ(log.count("beacon ranging off:"), 1) << log.toStdString();
  }
  EXPECT_TRUE(app->Get("EntranceScene", "lead").value("ok").toBool());
  EXPECT_EQ(app->Quit(), 0);
}

TEST_F(BeaconHostTest, ABeaconFileIsWhatIsInRange) {
  WriteBeacons("# the demo shop\n8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n");
  qputenv("TORVCARD_BEACONS", beacons.toUtf8());
  Start();
  ASSERT_TRUE(app->WaitFor("EntranceScene"));
  const QString shop = "Beacon detected. 8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70,101,10";
  ASSERT_TRUE(LogShows(shop));
  EXPECT_TRUE(app->Errors().contains("ID:1000101"));
  // The file is read every second; the log tells changes only. A second beacon is the
  // barrier: once its report is logged, rounds with the first report alone have gone by.
  QThread::msleep(2500);  // a few reading rounds of the unchanged file
  WriteBeacons("8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 303 21\n");
  ASSERT_TRUE(LogShows(shop + ",8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70,303,21"));
  EXPECT_EQ(app->Errors().count(shop + "\n"), 1) << app->Errors().toStdString();
  WriteBeacons("");
  EXPECT_TRUE(LogShows("detect beacons with empty."));
  // The console gets no colour mark-up.
  EXPECT_FALSE(app->Errors().contains("<color=")) << app->Errors().toStdString();
  // The radio was left alone.
  EXPECT_FALSE(app->Errors().contains("beacon ranging off:"));
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

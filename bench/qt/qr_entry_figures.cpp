// The QR entry figures with the real app against a real devserver, measured, not asserted:
//  - "QR shown -> checked in": from the tap on the menu's "QR entry", with the demo shop
//    machine's code in front of the camera file, to the dashboard naming the shop; ten fresh
//    starts, the median, with where the time goes (menu closed and reader drawn, first
//    camera picture shown, code read, checked in). Each milestone is a wait inside the app,
//    answered between its frames.
//  - CPU of the app's threads while the reader looks at a picture it cannot read (the
//    worker's usual state), against the same app idling on the dashboard (the baseline).
// A Google Test program only for the e2e driver's frame; not part of the suite.
//   scripts/measure-qr-entry [build-dir]

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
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

class QrEntryFigures : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    keyring = std::make_unique<KeyringSession>(folder.Path("session"));
    ASSERT_TRUE(keyring->Started()) << keyring->Problem().toStdString();
    StoreSignInAsEarlierInstall(folder.Path("app"), server->DemoMail(), server->DemoPassword());
  }
  void Show(const std::string& text) {
    auto png = platform::EncodePng(platform::QRCodeGenerator::Generate(text));
    ASSERT_TRUE(png);
    QFile file(camera);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<qint64>(png->size()));
  }
  // With `settled`, a code that is nobody's is read first and its answer dismissed: its
  // request went out after every start-up request, so the queue is idle afterwards.
  void StartOnDashboard(bool settled = false) {
    if (settled) Show("https://example.test/menu");
    qputenv("TORVCARD_CAMERA", camera.toUtf8());
    StartApp(false, keyring.get());
    qunsetenv("TORVCARD_CAMERA");
    ASSERT_TRUE(app->WaitFor("DashBoardScene", 20.0)) << app->Errors().toStdString();
    ASSERT_TRUE(WaitFor("DashboardView", "playerName", "Akira", 20.0));
    if (!settled) return;
    ASSERT_TRUE(Tap("Header", "menu"));
    ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
    ASSERT_TRUE(Tap("UserMenu", "qr"));
    ASSERT_TRUE(WaitFor("Dialog", "visible", true, 20.0));
    ASSERT_TRUE(Tap("Dialog", "positive"));
    ASSERT_TRUE(WaitFor("Dialog", "visible", false, 5.0));
    ASSERT_TRUE(app->WaitForGone("UserMenu", 5.0));
  }

  std::unique_ptr<KeyringSession> keyring;
  QString camera = folder.Path("camera.png");
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Two ways in: the menu opened on a settled dashboard, and the menu opened as soon as the
// dashboard names the player, when the start-up requests are still queued ahead.
class FromQrShownToCheckedIn : public QrEntryFigures, public ::testing::WithParamInterface<bool> {};

TEST_P(FromQrShownToCheckedIn, MedianOfTen) {
  const bool settled = GetParam();
  const char* names[] = {"menu closed, reader drawn", "first camera picture shown", "code read",
                         "checked in (server, the 1 s wait, three paced requests)"};
  std::vector<std::vector<double>> marks(4);
  std::vector<double> total;
  for (int run = 0; run < 10; ++run) {
    ASSERT_NO_FATAL_FAILURE(StartOnDashboard(settled));
    ASSERT_NO_FATAL_FAILURE(Show("TVPRO-0001"));
    ASSERT_TRUE(Tap("Header", "menu"));
    ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(Tap("UserMenu", "qr"));
    ASSERT_TRUE(app->WaitFor("QRCodeReaderView", 20.0));
    marks[0].push_back(timer.nsecsElapsed() / 1e9);
    ASSERT_TRUE(WaitFor("QRCodeReaderView", "cameraWidth", 256.0, 20.0));  // the generated code's picture
    marks[1].push_back(timer.nsecsElapsed() / 1e9);
    ASSERT_TRUE(WaitFor("QRCodeReaderView", "phase", "waiting", 20.0));
    marks[2].push_back(timer.nsecsElapsed() / 1e9);
    ASSERT_TRUE(WaitFor("DashBoardScene", "shopName", kQrShopName, 20.0));
    marks[3].push_back(timer.nsecsElapsed() / 1e9);
    total.push_back(marks[3].back());
    EXPECT_EQ(app->Quit(), 0);
  }
  std::printf("QR shown -> checked in, %s: median %.3f s, min %.3f s, max %.3f s over %zu starts\n",
              settled ? "settled dashboard" : "straight after start", Median(total),
              *std::min_element(total.begin(), total.end()), *std::max_element(total.begin(), total.end()),
              total.size());
  double previous = 0;
  for (int i = 0; i < 4; ++i) {
    const double at = Median(marks[i]);
    std::printf("  %-58s at %.3f s (median), step %.3f s\n", names[i], at, at - previous);
    previous = at;
  }
}

INSTANTIATE_TEST_SUITE_P(QrEntry, FromQrShownToCheckedIn, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Settled" : "StraightAfterStart"; });

// Per thread of the app: name and user+system clock ticks so far.
std::map<std::string, std::pair<std::string, long>> ThreadTicks(qint64 pid) {
  std::map<std::string, std::pair<std::string, long>> out;
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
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
}

TEST_F(QrEntryFigures, CpuWhileTheReaderIsOpen) {
  std::filesystem::copy_file(std::string(TORV_SOURCE_DIR) + "/tests/fixtures/qr/blurred-unreadable.png",
                             camera.toStdString(), std::filesystem::copy_options::overwrite_existing);
  ASSERT_NO_FATAL_FAILURE(StartOnDashboard());
  const std::string mainTid = std::to_string(app->Pid());
  auto measure = [&](const char* what) {
    const auto before = ThreadTicks(app->Pid());
    QElapsedTimer timer;
    timer.start();
    QThread::msleep(5000);  // the app left alone: no drive commands while measuring
    const double seconds = timer.nsecsElapsed() / 1e9;
    const auto after = ThreadTicks(app->Pid());
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("%s, %.1f s:\n", what, seconds);
    for (const auto& [tid, t] : after) {
      auto b = before.find(tid);
      const double used = (t.second - (b == before.end() ? 0 : b->second.second)) / hz / seconds;
      if (used >= 0.005 || tid == mainTid) {
        std::printf("  %-16s %5.1f %% of a core%s\n", t.first.c_str(), used * 100, tid == mainTid ? " (main thread)" : "");
      }
    }
  };
  measure("baseline: dashboard, reader closed");
  ASSERT_TRUE(Tap("Header", "menu"));
  ASSERT_TRUE(WaitFor("UserMenu", "switchSlide", 1.0));
  ASSERT_TRUE(Tap("UserMenu", "qr"));
  ASSERT_TRUE(WaitFor("QRCodeReaderView", "phase", "scanning", 10.0));
  measure("reader open, scanning a 640x480 picture it cannot read");
  EXPECT_EQ(app->Quit(), 0);
}

}  // namespace
}  // namespace torv::e2e

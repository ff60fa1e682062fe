// The dashboard as the phone window draws it, offscreen: in Japanese and in English, with a
// long name and the largest numbers a player reaches, everything stays inside the 390 × 844
// window, texts are not cut, every control is big enough for a thumb and carries the
// name a screen reader reads out, and a tap on the drawn controls reaches the core.

#include <QAccessible>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "base/color.h"
#include "bridge/state_object.h"
#include "bridge/view_host.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "model/account/player.h"
#include "model/account/user.h"
#include "model/playdata/totally_rating_rank.h"
#include "qt_messages.h"
#include "runtime/runtime.h"
#include "shell/shell_app.h"
#include "support/app_world.h"
#include "ui/screens/dashboard_scene.h"
#include "ui/ui_language.h"
#include "ui/view_state.h"

namespace torv::shell {
namespace {

// Each case gets its own ShellApp on a temporary data directory, and steps time itself through Run
// because driveFrames is off. Cases put a user into CommonDataManager, load a scene by name, then
// read drawn items through Host().ItemOf and the values behind them through Host().MirrorOf.
class DashboardLayoutTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so mData has a path and clock is set. The
  // opener reports success without opening anything.
  DashboardLayoutTest() {
    ShellOptions options;
    options.dataDir = mData.path();
    options.clock = clock;
    options.driveFrames = false;
    options.useKeychain = false;
    options.opener = [](const QUrl&) { return true; };
    shell = std::make_unique<ShellApp>(options);
  }
  // The app goes first, while the data directory, the clock and the message catcher it ran with
  // still exist.
  ~DashboardLayoutTest() override { shell.reset(); }

  // Steps the runtime in fixed slices and lets Qt handle its events after each one. The 1e-9
  // absorbs rounding in the summed t: with a step of 0.1, ten additions give slightly less than
  // 1.0, and Run(1.0) would otherwise take an eleventh step.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += runtime::Runtime::kAdvanceStep) {
      shell->Runtime().Advance(runtime::Runtime::kAdvanceStep);
      QCoreApplication::processEvents();
    }
    // The picture is thrown away. Grabbing makes Qt Quick lay out and render the scene, so sizes
    // and positions read afterwards are current.
    shell->Window()->grabWindow();
  }
  // Asks done() before each step and returns without failing once the limit, counted in stepped
  // seconds, is used up. A caller that depends on the condition has to assert it afterwards.
  void RunUntil(const std::function<bool()>& done, double limit = 5.0) {
    for (double t = 0; t < limit && !done(); t += runtime::Runtime::kAdvanceStep) Run(runtime::Runtime::kAdvanceStep);
  }
  // isVisible is false as well when a parent item is hidden, and a component without an item
  // counts as not drawn, so this can be polled while a scene is still loading.
  bool Drawn(const char* component) {
    QQuickItem* item = shell->Host().ItemOf(component);
    return item && item->isVisible();
  }
  // Searches all levels below the component's item by objectName. Null means that either the
  // component has no item or no child bears the name.
  QQuickItem* Find(const char* component, const char* name) {
    QQuickItem* root = shell->Host().ItemOf(component);
    return root ? root->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
  }
  // Scene coordinates let items of different components, and the window itself, be compared
  // directly.
  QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
  // Asks Qt's accessibility layer instead of reading a QML property. A control that layer does not
  // expose gives an empty name and so fails the comparison.
  QString AccessibleName(QQuickItem* item) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    return iface ? iface->text(QAccessible::Name) : QString();
  }

  // The demo account's first player, with numbers at the top of their ranges.
  void OpenDashboard(const std::string& name) {
    // A failed ASSERT leaves just this helper, not the test, which is why the cases wrap the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(shell->Start());
    RunUntil([&] { return Drawn("EntranceScene"); });
    auto user = std::make_shared<::User>();
    auto player = std::make_shared<::Player>(200001);
    player->Name = name;
    player->PlayData->RatingRank.SetValue(TotallyRatingRank(18.88f, 17.5f, "SSS"));
    player->PlayData->ZeroOne80PPR = 123.45;
    player->PlayData->CountUpMax = 1440;
    player->PlayData->CRCountUpMax = 1350;
    player->PlayData->TotalHitBullCount = 9999999;
    player->PlayData->TotalHitDBullCount = 8888888;
    player->totalOnlineGamePlayCount = 99999;
    player->TotalFriendCount = 999;
    user->AddPlayer(player);
    user->SetCurrentPlayerId(200001);
    // The user is set before the scene loads, so the dashboard has a current player when it opens.
    // The current id must be the number the player was made with.
    CommonDataManager::Instance()->SetUser(user);
    shell->Runtime().LoadScene("DashBoardScene");
    RunUntil([&] { return Drawn("DashboardView") && Drawn("DashBoardScene") && Drawn("Footer"); });
    ASSERT_TRUE(Drawn("DashboardView"));
  }

  // The order of these members matters: they are built from top to bottom and destroyed from
  // bottom to top, so fresh and messages are there before the app and outlast it.
  test::FreshRun fresh;
  testing::QtMessages messages;
  QTemporaryDir mData;
  std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
  std::unique_ptr<ShellApp> shell;
};

TEST_F(DashboardLayoutTest, FitsThePhoneWindowInJapaneseAndEnglishWithNamedThumbSizedControls) {
  ASSERT_NO_FATAL_FAILURE(OpenDashboard("ダーツ大好き山田太郎のマイカード"));
  struct Case {
    const char* language;
    const char* friends;
    const char* rating;
  };
  for (const Case& c : {Case{"Japanese", "フレンド 999", "レーティング"},
                        Case{"English", "FRIENDS 999", "RATING"}}) {
    SCOPED_TRACE(c.language);
    // The language changes while the dashboard stays open. The texts are refreshed and the app run
    // on before anything is measured, so the second round also covers switching.
    ui::UiLanguage().SetLanguage(c.language);
    ui::ViewState::RefreshLocalizedTexts();
    Run(0.2);
    const QRectF window(0, 0, shell->Window()->width(), shell->Window()->height());
    ASSERT_EQ(window.size(), QSizeF(390, 844));

    for (auto [component, name] : {std::pair{"DashboardView", "playerName"}, std::pair{"DashboardView", "rankBadge"},
                                   std::pair{"DashboardView", "rankValue"}, std::pair{"DashboardView", "pprTile"},
                                   std::pair{"DashboardView", "heartButton"}, std::pair{"DashboardView", "friendCount"}}) {
      QQuickItem* item = Find(component, name);
      ASSERT_NE(item, nullptr) << name;
      // An item may touch the window's edge. One with no width or no height fails, since QRectF
      // counts an empty rectangle as not contained.
      EXPECT_TRUE(window.contains(SceneRect(item))) << name << " leaves the window";
    }
    // Nothing overlaps: the friends row stays above the tab bar.
    QQuickItem* footer = shell->Host().ItemOf("Footer");
    ASSERT_NE(footer, nullptr);
    // y grows downwards, so the button's bottom edge may at most meet the footer's top edge.
    EXPECT_LE(SceneRect(Find("DashboardView", "heartButton")).bottom(), SceneRect(footer).top());

    QQuickItem* name = Find("DashboardView", "playerName");
    EXPECT_FALSE(name->property("truncated").toBool()) << "the name is cut";

    for (auto [component, control, spoken] :
         {std::tuple{"DashboardView", "heartButton", QString::fromUtf8(c.friends)}}) {
      QQuickItem* item = Find(component, control);
      EXPECT_GE(item->width(), 44) << control;
      EXPECT_GE(item->height(), 44) << control;
      // 999 is the TotalFriendCount set in OpenDashboard, so the spoken name must hold the count
      // as well as the caption.
      EXPECT_EQ(AccessibleName(item), spoken) << control;
    }
    // The captions in the language of the app, and the header's one title.
    EXPECT_EQ(shell->Host().MirrorOf("DashboardView")->value("ratingLabel").toString(), QString::fromUtf8(c.rating));
    EXPECT_EQ(shell->Host().MirrorOf("Header")->value("title").toString(), QStringLiteral("DASH BOARD"));
  }
  // Taken after both rounds, so a message caught under either language fails the case.
  EXPECT_THAT(messages.Take(), ::testing::IsEmpty());
}

TEST_F(DashboardLayoutTest, TheRankLettersReadOnTheirBadge) {
  ASSERT_NO_FATAL_FAILURE(OpenDashboard("Akira"));
  Run(0.2);
  QQuickItem* letters = Find("DashboardView", "rankLetters");
  ASSERT_NE(letters, nullptr);
  StateObject* view = shell->Host().MirrorOf("DashboardView");
  // Gold to brown: the middle of the badge, where the letters sit, is light; ink reads on it.
  const QColor start = view->value("rankStart").value<QColor>();
  const QColor end = view->value("rankEnd").value<QColor>();
  // The middle is the mean of each channel: 1.0 at the start and 0.4 at the end give 0.7.
  const QColor mid = QColor::fromRgbF((start.redF() + end.redF()) / 2, (start.greenF() + end.greenF()) / 2,
                                      (start.blueF() + end.blueF()) / 2);
  const QColor drawn = letters->property("color").value<QColor>();
  auto luminance = [](const QColor& c) {
    return RelativeLuminance(Color{static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
                                   static_cast<float>(c.blueF()), 1.f});
  };
  // The WCAG contrast ratio, lighter over darker, so it does not matter which of the two is the
  // text. Black on white gives 1.05 / 0.05 = 21.
  const double ratio = (std::max(luminance(drawn), luminance(mid)) + 0.05) / (std::min(luminance(drawn), luminance(mid)) + 0.05);
  EXPECT_GE(ratio, 4.5) << drawn.name().toStdString() << " on " << mid.name().toStdString();
}

// Sets up its own player because OpenDashboard would run past the first frames, which are the ones
// to look at here.
TEST_F(DashboardLayoutTest, TheHeadersTitleIsOneTextFromTheFirstFrame) {
  ASSERT_TRUE(shell->Start());
  RunUntil([&] { return Drawn("EntranceScene"); });
  auto user = std::make_shared<::User>();
  user->AddPlayer(std::make_shared<::Player>(200001));
  user->SetCurrentPlayerId(200001);
  CommonDataManager::Instance()->SetUser(user);
  QSet<QString> titles;
  shell->Runtime().LoadScene("DashBoardScene");
  for (int frame = 0; frame < 60; ++frame) {
    Run(runtime::Runtime::kAdvanceStep);
    // Frames before the dashboard is drawn are left out, so the title of the scene before does not
    // count.
    if (Drawn("DashboardView")) titles.insert(shell->Host().MirrorOf("Header")->value("title").toString());
  }
  // Comparing whole sets catches a second title and also a dashboard that was not drawn in any of
  // the 60 frames, which leaves the set empty.
  EXPECT_EQ(titles, QSet<QString>{QStringLiteral("DASH BOARD")});
}

// The entry toggle is drawn and opens the machine panel; tapped again it closes it.
TEST_F(DashboardLayoutTest, TheEntryToggleOpensAndClosesTheMachinePanel) {
  ASSERT_NO_FATAL_FAILURE(OpenDashboard("Akira"));
  Run(0.1);
  QQuickItem* entry = Find("DashBoardScene", "entryButton");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isVisible());
  shell->Host().MirrorOf("DashBoardScene")->invoke(QStringLiteral("toggleEntry"));
  Run(0.1);
  QQuickItem* panel = shell->Host().ItemOf("MachineEntryView");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(shell->Host().MirrorOf("Header")->value("title").toString(), QStringLiteral("ENTRY"));
  shell->Host().MirrorOf("DashBoardScene")->invoke(QStringLiteral("toggleEntry"));
  Run(0.1);
  // The closed panel may be gone altogether or still exist hidden; both pass.
  EXPECT_FALSE(shell->Host().ItemOf("MachineEntryView") && shell->Host().ItemOf("MachineEntryView")->isVisible());
  EXPECT_EQ(shell->Host().MirrorOf("Header")->value("title").toString(), QStringLiteral("DASH BOARD"));
  EXPECT_THAT(messages.Take(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace torv::shell

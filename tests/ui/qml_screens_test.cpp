// Every QML component of the app, loaded offscreen against the real core screens: the walk
// goes through each screen and each dialog, toast and indicator, drawing frames as it goes,
// and any QML warning or error fails it (a misspelled field reads as undefined, which QML
// reports when it lands in a typed property). Every screen file is also read against the
// schema of the state it was drawn for, which catches what QML would only notice when the
// line runs (a tap's action, a field read in a branch not taken, a delegate role).

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTimer>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "bridge/image_provider.h"
#include "bridge/state_object.h"
#include "bridge/view_host.h"
#include "qml_binding_check.h"
#include "qt_messages.h"
#include "root/common_data_manager.h"
#include "services/checkin/torv_board.h"
#include "services/checkin/torv_pro.h"
#include "ui/screens/entry/entry_dialog.h"
#include "ui/screens/entry/machine_entry_view.h"
#include "ui/screens/entry/torv_board_entry_dialog.h"
#include "root/gm.h"
#include "net/session/native_net_manager.h"
#include "model/account/player.h"
#include "services/account/account_service.h"
#include "model/account/user.h"
#include "runtime/run_state.h"
#include "runtime/runtime.h"
#include "shell/shell_app.h"
#include "support/app_world.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/arriving_soon_scene.h"
#include "ui/screens/footer_view.h"
#include "ui/screens/header.h"
#include "ui/screens/shop/recommend_coupon_dialog.h"
#include "ui/screens/social/accept_friend_request_dialog.h"
#include "ui/screens/social/notification_message_received_view.h"
#include "model/account/friend.h"
#include "model/shop/coupon.h"
#include "records/friend_records.h"

namespace torv::shell {
namespace {

class QmlScreensTest : public ::testing::Test {
 protected:
  QmlScreensTest() {
    ShellOptions options;
    options.dataDir = mData.path();
    options.clock = clock;
    options.driveFrames = false;
    options.useKeychain = false;
    // A camera that shows a picture without a readable code: the reader stays open scanning.
    options.cameraFile = QStringLiteral(TORV_SOURCE_DIR "/tests/fixtures/qr/blurred-unreadable.png");
    options.opener = [this](const QUrl& url) {
      opened << url;
      return true;
    };
    shell = std::make_unique<ShellApp>(options);
  }
  ~QmlScreensTest() override { shell.reset(); }

  // Frames of the core with the window drawn after each, as the app would run them.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += runtime::Runtime::kAdvanceStep) {
      shell->Runtime().Advance(runtime::Runtime::kAdvanceStep);
      QCoreApplication::processEvents();
      NoteDrawn();
    }
    shell->Window()->grabWindow();  // renders, so image and text problems show too
    NoteSmallControls();
  }
  // Every control drawn (an item made of ButtonBase) is big enough for a thumb.
  void NoteSmallControls() {
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      if (item->property("accessibleRole").isValid() && (item->width() < 44 || item->height() < 44)) {
        small.insert(item->metaObject()->className() + std::string(" ") + item->property("accessibleName").toString().toStdString() +
                     " " + std::to_string(item->width()) + "x" + std::to_string(item->height()));
      }
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(shell->Window()->contentItem());
  }
  void RunUntil(const std::function<bool()>& done, double limit = 5.0) {
    for (double t = 0; t < limit && !done(); t += runtime::Runtime::kAdvanceStep) Run(runtime::Runtime::kAdvanceStep);
  }
  bool Drawn(const char* component) {
    QQuickItem* item = shell->Host().ItemOf(component);
    return item && item->isVisible();
  }
  StateObject* Mirror(const char* component) { return shell->Host().MirrorOf(component); }
  void NoteDrawn() {
    for (const auto& shown : shell->Host().ShownStates()) drawn.insert(QString::fromStdString(shown.state->Component()));
  }

  // Through every screen, dialog, toast and indicator the app has, drawing as it goes.
  void WalkEveryComponent() {
    ASSERT_TRUE(shell->Start());
    RunUntil([&] { return Drawn("EntranceScene"); });
    ASSERT_TRUE(Drawn("EntranceScene"));


    ui::Dialog::Instance()->Show("Can't reach the board.", std::string("Retry"), std::string("Cancel"));
    RunUntil([&] { return Mirror("Dialog")->value("panelScale").toDouble() > 0.99; });
    ui::Dialog::Instance()->Hide();
    ui::Dialog::Instance()->Show("Message only");
    Run(0.6);
    ui::Dialog::Instance()->Hide();
    ui::DialogManager::Instance()->ShowLoadingDialog(true);
    Run(0.3);
    ui::DialogManager::Instance()->HideLoadingDialog();
    ui::DialogManager::Instance()->ShowShopCheckInDialog("Bullseye Darts Bar", {});
    ui::DialogManager::Instance()->ShowShopCouponUpdateDialog("Triple Twenty");
    Run(0.8);
    EXPECT_TRUE(Drawn("ShopToast"));
    RunUntil([&] { return !Drawn("ShopToast"); }, 6.0);

    Mirror("EntranceScene")->invoke(QStringLiteral("createAccount"));
    RunUntil([&] { return Drawn("CreateAccountScene") && Mirror("Header")->value("visible").toBool(); });
    Mirror("Header")->invoke(QStringLiteral("back"));
    RunUntil([&] { return Drawn("EntranceScene"); });

    Mirror("EntranceScene")->invoke(QStringLiteral("login"));
    RunUntil([&] { return Drawn("LoginScene"); });
    Mirror("LoginScene")->invoke(QStringLiteral("forgetPassword"));
    RunUntil([&] { return Drawn("ForgetPasswordView"); });
    Run(0.1);
    Mirror("ForgetPasswordView")->invoke(QStringLiteral("close"));
    Run(0.1);

    // Signed in by hand (no server here): the dashboard with the footer, the user menu with
    // its panels, and an account edit screen.
    SignInByHand();
    ui::SceneTransitionManager::Instance()->ToDashBoard();
    RunUntil([&] { return Drawn("DashboardView") && Drawn("DashBoardScene") && Drawn("Footer"); });
    Run(0.1);
    WalkPlayData();
    // The machine panel in each of its contents, and the two entry dialogs.
    Mirror("DashBoardScene")->invoke(QStringLiteral("toggleEntry"));
    RunUntil([&] { return Drawn("MachineEntryView"); });
    auto* panel = shell->Runtime().FindObjectOfType<ui::MachineEntryView>();
    ASSERT_NE(panel, nullptr);
    auto pro = std::make_shared<TorvPro>(9001, "TORV PRO 1");
    pro->IsOnline = true;
    pro->EntryCount = 2;
    panel->ViewModel()->Machines.Add(pro);
    Run(0.1);
    panel->ViewModel()->Machines.Add(std::make_shared<TorvBoard>(2100303, "Akira's board"));
    Run(0.1);
    ui::DialogManager::Instance()->ShowEntryDialog()->ShowEntry("TORV PRO 1", {});
    RunUntil([&] { return Mirror("EntryDialog")->value("panelScale").toDouble() > 0.99; });
    Mirror("EntryDialog")->invoke(QStringLiteral("close"));
    Run(0.3);
    ui::DialogManager::Instance()->ShowTorvBoardEntryDialog(
        std::make_shared<ui::TorvBoardEntryDialogViewModel>(std::make_shared<TorvBoard>(2100303, "Akira's board")));
    RunUntil([&] { return Drawn("TorvBoardEntryDialog"); });
    Run(0.1);
    Mirror("TorvBoardEntryDialog")->invoke(QStringLiteral("close"));
    Run(0.1);
    panel->ViewModel()->Machines.Clear();
    Mirror("MachineEntryView")->invoke(QStringLiteral("close"));
    RunUntil([&] { return !Drawn("MachineEntryView"); });
    ui::SceneTransitionManager::Instance()->ToQRCodeReaderMachineEntry();
    RunUntil([&] { return Drawn("QRCodeReaderView") && Mirror("QRCodeReaderView")->value("cameraWidth").toDouble() > 0; });
    Mirror("QRCodeReaderView")->invoke(QStringLiteral("back"));
    RunUntil([&] { return !Drawn("QRCodeReaderView"); });
    Mirror("Header")->invoke(QStringLiteral("menu"));
    RunUntil([&] { return Drawn("UserMenu") && Mirror("UserMenu")->value("switchSlide").toDouble() > 0.99; });
    Mirror("UserMenu")->invoke(QStringLiteral("account"));
    Run(0.6);
    Mirror("UserMenu")->invoke(QStringLiteral("closeAccount"));
    Mirror("UserMenu")->invoke(QStringLiteral("help"));
    Run(0.6);
    Mirror("UserMenu")->invoke(QStringLiteral("close"));
    Run(0.6);
    Mirror("UserMenu")->invoke(QStringLiteral("close"));
    RunUntil([&] { return !Drawn("UserMenu"); });
    // The player editor, its adjust overlay and its dialogs.
    ui::SceneTransitionManager::Instance()->ToPlayerEditScene();
    RunUntil([&] { return Drawn("PlayerOperationView"); });
    Mirror("PlayerOperationView")->invoke(QStringLiteral("pickCard"));
    RunUntil([&] { return Drawn("AdjustPhotoView"); });
    Run(0.1);
    Mirror("AdjustPhotoView")->invoke(QStringLiteral("close"));
    RunUntil([&] { return !Drawn("AdjustPhotoView"); });
    Mirror("PlayerOperationView")->invoke(QStringLiteral("editName"), {QStringLiteral("Akira II")});
    // The draft brings the save area in.
    RunUntil([&] { return Mirror("PlayerOperationView")->value("saveAreaShown").toDouble() > 0.99; });
    Mirror("PlayerOperationView")->invoke(QStringLiteral("back"));
    RunUntil([&] { return Mirror("Dialog")->value("panelScale").toDouble() > 0.99; });
    Mirror("Dialog")->invoke(QStringLiteral("positive"));
    RunUntil([&] { return !Drawn("PlayerOperationView"); });
    ui::SceneTransitionManager::Instance()->ToMailEditScene();
    RunUntil([&] { return Drawn("AccountEditScene"); });
    Run(0.1);
    ui::Header::Instance()->Show("All controls", ui::LeftControlType::Menu,
                                 ui::RightControlType::Message | ui::RightControlType::QR);
    ui::Header::Instance()->SetHaveCheckedInBefore(true);
    Run(0.1);
    // The menu button's icon, after its spinner: the current player's icon arrives.
    {
      auto icon = std::make_shared<platform::Image>();
      icon->width = icon->height = 8;
      icon->pixels.assign(8 * 8 * 4, 160);
      CommonDataManager::Instance()->User()->CurrentPlayer()->SetIcon(icon);
    }
    RunUntil([&] { return !Mirror("Header")->value("menuIconLoading").toBool(); });

    // The coupon menu on the dashboard, with its recommendation pop-up; the shop messages,
    // the friends with a request waiting and its pop-up, a conversation and a chat notice.
    ui::SceneTransitionManager::Instance()->ToDashBoard();
    RunUntil([&] { return Drawn("DashboardView") && Drawn("Footer"); });
    if (auto* footer = shell->Runtime().FindObjectOfType<ui::FooterView>()) {
      footer->SetCheckedIn(true);
      footer->Select(ui::FooterMenu::Coupon);
    }
    RunUntil([&] { return Drawn("CouponMenu"); });
    ui::DialogManager::Instance()->ShowRecommendCouponDialog(std::make_shared<Coupon>(
        7, "", "A free drink", CouponType::FREE, 2, std::chrono::system_clock::now() + std::chrono::hours(24)));
    RunUntil([&] { return Drawn("RecommendCouponDialog") && Mirror("RecommendCouponDialog")->value("panelScale").toDouble() > 0.99; });
    ASSERT_TRUE(Drawn("RecommendCouponDialog"));
    Mirror("RecommendCouponDialog")->invoke(QStringLiteral("close"));
    RunUntil([&] { return !Drawn("RecommendCouponDialog"); });
    ui::SceneTransitionManager::Instance()->ToMessage();
    RunUntil([&] { return Drawn("MessageScene"); });
    ASSERT_TRUE(Drawn("MessageScene"));
    Mirror("MessageScene")->invoke(QStringLiteral("control"));
    Run(0.6);
    auto requester = std::make_shared<Friend>(300001);
    requester->Name = "Kai";
    CommonDataManager::Instance()->User()->CurrentPlayer()->AddApprovalPendingFriends(requester);
    ui::SceneTransitionManager::Instance()->ToFriendScene();
    RunUntil([&] { return Drawn("FriendScene") && Mirror("FriendScene")->value("pendingShown").toBool(); });
    Mirror("FriendScene")->invoke(QStringLiteral("addMenu"));
    Run(0.1);
    Mirror("FriendScene")->invoke(QStringLiteral("showCode"));
    Run(0.1);
    Mirror("FriendScene")->invoke(QStringLiteral("closeCode"));
    Mirror("FriendScene")->invoke(QStringLiteral("openPending"));
    Mirror("FriendScene")->invoke(QStringLiteral("openRequest"), {300001.0});
    RunUntil([&] { return Drawn("AcceptFriendRequestDialog") && Mirror("AcceptFriendRequestDialog")->value("panelScale").toDouble() > 0.99; });
    ASSERT_TRUE(Drawn("AcceptFriendRequestDialog"));
    Mirror("AcceptFriendRequestDialog")->invoke(QStringLiteral("close"));
    RunUntil([&] { return !Drawn("AcceptFriendRequestDialog"); });
    ui::SceneTransitionManager::Instance()->ToFriendMessageScene(300001);
    RunUntil([&] { return Drawn("FriendMessageScene"); });
    records::ChatMessageReceiveResponse line;
    line.data.sendId = 300001;
    line.data.content = "hello";
    line.data.nickname = "Kai";
    ui::DialogManager::Instance()->ShowReceiveMessage(line);
    RunUntil([&] { return Drawn("NotificationMessageReceivedView"); });
    Run(0.6);

    // The stand-in for screens still to come, which no scene opens any more.
    auto& soon = shell->Runtime().CreateObject("ArrivingSoon").AddComponent<ui::ArrivingSoonScene>(
        ui::LocalizedText("ComingSoonMessage"));
    Run(0.1);
    runtime::Destroy(soon.Object());
    Run(0.1);
  }

  // The play-data tab: every page with its panels and help views, then back to the dashboard.
  void WalkPlayData() {
    Mirror("Footer")->invoke(QStringLiteral("select"), QVariantList{1});
    RunUntil([&] { return Drawn("PlayDataView"); });
    auto* view = Mirror("PlayDataView");
    ASSERT_NE(view, nullptr);
    const char* panels[][2] = {{"ratingOpenList", "ratingCloseList"}, {"zoOpenList", "zoCloseList"},
                               {"crOpenList", "crCloseList"},         {"zoaOpenHelp", ""},
                               {"craOpenHelp", ""},                   {"", ""},
                               {"", "gameCloseHistory"}};
    for (int page = 0; page < 7; ++page) {
      view->invoke(QStringLiteral("selectPage"), QVariantList{page});
      Run(0.6);
      if (page == 5) view->invoke(QStringLiteral("hitAwardToggle"), QVariantList{true});
      if (page == 6) view->invoke(QStringLiteral("gameOpenHistory"), QVariantList{QStringLiteral("COUNT UP")});
      if (*panels[page][0] != 0) view->invoke(QString::fromLatin1(panels[page][0]));
      Run(0.6);
      if (*panels[page][1] != 0) view->invoke(QString::fromLatin1(panels[page][1]));
      if (page == 3 || page == 4) Mirror("Header")->invoke(QStringLiteral("back"));
      Run(0.6);
    }
    view->invoke(QStringLiteral("swipe"), QVariantList{0.5, 0.0});
    Run(0.6);
    Mirror("Footer")->invoke(QStringLiteral("select"), QVariantList{0});
    RunUntil([&] { return Drawn("DashboardView") && !Drawn("PlayDataView"); });
  }

  // A signed-in account with two players, as a sign-in would leave it.
  void SignInByHand() {
    auto user = std::make_shared<::User>();
    user->SetId("200001");
    user->mailAddress.SetValue("demo@torvcard.test");
    user->password.SetValue("secret-pass");
    for (int id : {200001, 200002}) {
      auto player = std::make_shared<Player>(id);
      player->Name = id == 200001 ? "Akira" : "Mika";
      player->TorvId = "TVDEMO00" + std::to_string(id - 200000);
      user->Players.Add(player);
    }
    user->SetCurrentPlayerId(200001);
    CommonDataManager::Instance()->SetUser(user);
    AccountService::Instance().onLogin.OnNext(user);
  }

  test::FreshRun fresh;  // the shell makes its own runtime; a fresh run around it
  testing::QtMessages messages;
  QTemporaryDir mData;
  std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
  std::unique_ptr<ShellApp> shell;
  QList<QUrl> opened;
  QSet<QString> drawn;
  std::set<std::string> small;
};

TEST_F(QmlScreensTest, EveryComponentLoadsWithoutAQmlWarning) {
  ASSERT_NO_FATAL_FAILURE(WalkEveryComponent());
  EXPECT_THAT(messages.Take(), ::testing::IsEmpty());
  EXPECT_THAT(small, ::testing::IsEmpty()) << "controls under 44 px";

  // The building blocks the screens are made of (buttons, marks, the theme) were loaded as
  // parts of them; each also loads alone, and no component file is left out of the walk.
  QQmlEngine& engine = shell->Engine();
  for (auto it = shell->Host().Components().begin(); it != shell->Host().Components().end(); ++it) {
    if (drawn.contains(it.key()) || it.key() == QLatin1String("Main")) continue;
    QQmlComponent component(&engine, it.value());
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << it.key().toStdString() << ": " << component.errorString().toStdString();
  }
  EXPECT_THAT(messages.Take(), ::testing::IsEmpty());
  for (const char* state : {"SplashScene", "EntranceScene", "ArrivingSoonScene", "Header", "Dialog", "LoadingDialog",
                            "ShopToast", "LoginScene", "ForgetPasswordView", "CreateAccountScene", "AccountEditScene",
                            "UserMenu", "Footer", "DashboardView", "DashBoardScene", "PlayerOperationView",
                            "AdjustPhotoView", "QRCodeReaderView", "MachineEntryView", "EntryDialog",
                            "TorvBoardEntryDialog", "CouponMenu", "RecommendCouponDialog", "MessageScene",
                            "FriendScene", "AcceptFriendRequestDialog", "FriendMessageScene",
                            "NotificationMessageReceivedView"}) {
    EXPECT_TRUE(drawn.contains(QLatin1String(state))) << state;
  }
}

TEST_F(QmlScreensTest, EveryViewBindingInTheScreenFilesIsDeclaredByItsState) {
  // The schema of every state the walk publishes, by component; a component drawn for states
  // of different shapes must fit each of them.
  std::map<std::string, std::vector<ui::ViewSchema>> schemas;
  auto note = [&](const ui::ViewState& state) {
    auto& known = schemas[state.Component()];
    ui::ViewSchema schema = state.Schema();
    if (std::find(known.begin(), known.end(), schema) == known.end()) known.push_back(std::move(schema));
  };
  rx::CompositeDisposable watching;
  ui::ViewDirectory::Subscribe([&](ui::ViewState& state, bool published) {
    if (published) note(state);
  }).AddTo(watching);
  ASSERT_NO_FATAL_FAILURE(WalkEveryComponent());

  std::set<std::string> checked;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TORV_SOURCE_DIR "/app/qml")) {
    if (entry.path().extension() != ".qml") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    if (!testing::BindsAView(text.str())) continue;
    const std::string component = entry.path().stem().string();
    checked.insert(component);
    const std::string file = std::filesystem::relative(entry.path(), TORV_SOURCE_DIR).string();
    auto found = schemas.find(component);
    if (found == schemas.end()) {
      ADD_FAILURE() << file << " binds a view, but the walk drew no state named " << component;
      continue;
    }
    for (const auto& schema : found->second) {
      EXPECT_THAT(testing::CheckQmlBindings(file, text.str(), schema), ::testing::IsEmpty());
    }
  }
  // And no state was drawn by a file the reading above missed.
  std::set<std::string> drawnStates;
  for (const auto& [component, shapes] : schemas) drawnStates.insert(component);
  EXPECT_EQ(checked, drawnStates);
}

TEST_F(QmlScreensTest, EveryTapTargetTellsAScreenReaderWhatItIs) {
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TORV_SOURCE_DIR "/app/qml")) {
    if (entry.path().extension() != ".qml") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    files[entry.path().stem().string()] = text.str();
    paths[entry.path().stem().string()] = std::filesystem::relative(entry.path(), TORV_SOURCE_DIR).string();
  }
  const std::set<std::string> buttons = testing::ButtonTypes(files);
  for (const char* control : {"PrimaryButton", "SecondaryButton", "TextButton", "MenuRow"}) {
    EXPECT_TRUE(buttons.count(control)) << control << " is not made of ButtonBase";
  }
  for (const auto& [component, qml] : files) {
    EXPECT_THAT(testing::CheckTapTargets(paths[component], qml, buttons), ::testing::IsEmpty());
  }
}

TEST_F(QmlScreensTest, TheLookComesFromTheThemeOnly) {
  // Colours and type sizes written into a screen would escape a change of the theme, and a
  // font family would undo the shell's choice of the regional cut.
  static const std::regex kHexColour(R"("#[0-9A-Fa-f]{3,8}")");
  static const std::regex kLiteralType(R"(font\.(pixelSize|pointSize)\s*:\s*[0-9])");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TORV_SOURCE_DIR "/app/qml")) {
    if (entry.path().extension() != ".qml" || entry.path().filename() == "Theme.qml") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string where = entry.path().filename().string() + ":" + std::to_string(number) + ": " + line;
      EXPECT_FALSE(std::regex_search(line, kHexColour)) << where;
      EXPECT_FALSE(std::regex_search(line, kLiteralType)) << where;
      EXPECT_EQ(line.find("font.family"), std::string::npos) << where;
    }
  }
}

TEST_F(QmlScreensTest, TheSignInFormWorksFromTheKeyboard) {
  ASSERT_TRUE(shell->Start());
  RunUntil([&] { return Drawn("EntranceScene"); });
  Mirror("EntranceScene")->invoke(QStringLiteral("login"));
  RunUntil([&] { return Drawn("LoginScene") && Mirror("Header")->value("backVisible").toBool(); });
  Run(0.1);
  QQuickWindow* window = shell->Window();
  window->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QQuickItem* login = shell->Host().ItemOf("LoginScene");
  auto part = [&](const char* name) { return login->findChild<QQuickItem*>(QString::fromLatin1(name)); };
  auto input = [&](const char* field) { return part(field)->property("input").value<QQuickItem*>(); };
  auto press = [&](Qt::Key key) {
    QTest::keyClick(window, key);
    Run(runtime::Runtime::kAdvanceStep);
  };

  // Tab walks the form in order: the fields, the button, the link.
  press(Qt::Key_Tab);
  EXPECT_EQ(window->activeFocusItem(), input("mailField"));
  for (char c : std::string("demo@torvcard.test")) QTest::keyClick(window, c);
  press(Qt::Key_Tab);
  EXPECT_EQ(window->activeFocusItem(), input("passwordField"));
  press(Qt::Key_Tab);
  EXPECT_EQ(window->activeFocusItem(), part("loginButton"));
  press(Qt::Key_Tab);
  EXPECT_EQ(window->activeFocusItem(), part("forgetPasswordButton"));

  // Space presses the focused link; Escape closes its panel and leaves the screen alone.
  press(Qt::Key_Space);
  RunUntil([&] { return Drawn("ForgetPasswordView"); });
  ASSERT_TRUE(Drawn("ForgetPasswordView"));
  press(Qt::Key_Escape);
  Run(0.2);
  EXPECT_FALSE(Drawn("ForgetPasswordView"));
  EXPECT_EQ(shell->Runtime().ActiveScene(), "LoginScene");
  // The keyboard is the form's again: Tab starts at its first field.
  Run(0.1);
  EXPECT_EQ(window->activeFocusItem(), login);
  press(Qt::Key_Tab);
  EXPECT_EQ(window->activeFocusItem(), input("mailField"));

  // Enter in a field sends the form as the button would: without a password that is the
  // form's error, in a dialog that Escape closes.
  input("passwordField")->forceActiveFocus();
  press(Qt::Key_Return);
  RunUntil([&] { return Mirror("Dialog")->value("panelScale").toDouble() > 0.99; });
  EXPECT_EQ(Mirror("Dialog")->value("message").toString().toStdString(), ui::ViewState::LookupText("NoPassword"));
  press(Qt::Key_Escape);
  RunUntil([&] { return !Mirror("Dialog")->value("visible").toBool(); });
  EXPECT_FALSE(Mirror("Dialog")->value("visible").toBool());
  EXPECT_EQ(shell->Runtime().ActiveScene(), "LoginScene");
  Run(0.1);
  EXPECT_EQ(window->activeFocusItem(), login);  // the form's keyboard again

  // And with the dialog gone, Escape is the header's back.
  press(Qt::Key_Escape);
  RunUntil([&] { return Drawn("EntranceScene"); });
  EXPECT_EQ(shell->Runtime().ActiveScene(), "EntranceScene");
  EXPECT_THAT(messages.Take(), ::testing::IsEmpty());
}

TEST_F(QmlScreensTest, ADragAcrossThePlayDataPagesFlicksToTheNextAndATitleTapGoesToItsPage) {
  ASSERT_TRUE(shell->Start());
  RunUntil([&] { return Drawn("EntranceScene"); });
  SignInByHand();
  ui::SceneTransitionManager::Instance()->ToDashBoard();
  RunUntil([&] { return Drawn("DashboardView") && Drawn("Footer"); });
  Mirror("Footer")->invoke(QStringLiteral("select"), QVariantList{1});
  RunUntil([&] { return Drawn("PlayDataView"); });
  Run(0.6);
  QQuickWindow* window = shell->Window();
  // A finger dragged from right to left over the middle of the page, in steps as a touch moves.
  const int y = window->height() / 2;
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(window->width() - 40, y));
  for (int x = window->width() - 60; x >= 60; x -= 20) {
    QTest::mouseMove(window, QPoint(x, y));
    Run(0.02);
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(60, y));
  Run(0.6);
  EXPECT_EQ(Mirror("PlayDataView")->value("pageIndex").toInt(), 1);
  EXPECT_DOUBLE_EQ(Mirror("PlayDataView")->value("strip").toDouble(), 1.0);

  // The title strip keeps the current title in the middle: the one to its right is the next.
  QQuickItem* screen = shell->Host().ItemOf("PlayDataView");
  ASSERT_NE(screen, nullptr);
  constexpr double kTitleStripMiddle = 24 + 56 + 44 / 2;  // the theme's safe top, header, half a title
  const QPointF right = screen->mapToScene(QPointF(screen->width() * 5 / 6, kTitleStripMiddle));
  QTest::mouseClick(window, Qt::LeftButton, {}, right.toPoint());
  Run(0.6);
  EXPECT_EQ(Mirror("PlayDataView")->value("pageIndex").toInt(), 2);
  EXPECT_THAT(messages.Take(), ::testing::IsEmpty());
}

TEST_F(QmlScreensTest, WhileAPlayerSwitchRunsTheSpinnerTurnsOnTheNewPlayersIcon) {
  ASSERT_TRUE(shell->Start());
  RunUntil([&] { return Drawn("EntranceScene"); });
  SignInByHand();
  ui::SceneTransitionManager::Instance()->ToDashBoard();
  RunUntil([&] { return Drawn("DashboardView") && Drawn("Footer"); });
  Mirror("Header")->invoke(QStringLiteral("menu"));
  RunUntil([&] { return Drawn("UserMenu") && Mirror("UserMenu")->value("switchSlide").toDouble() > 0.99; });
  QQuickItem* menu = shell->Host().ItemOf("UserMenu");
  // A repeater's items are the row's children in the item tree only.
  std::vector<QQuickItem*> items;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    items.push_back(item);
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(menu);
  auto named = [&](const QString& name) {
    std::vector<QQuickItem*> found;
    for (QQuickItem* item : items) {
      if (item->objectName() == name) found.push_back(item);
    }
    return found;
  };
  ASSERT_EQ(named(QStringLiteral("playerSlot200002")).size(), 1u);
  QQuickItem* mika = named(QStringLiteral("playerSlot200002")).front();
  ASSERT_NE(mika, nullptr);
  // No server here: the switch is never answered, and the spinner keeps turning.
  const QPointF centre = mika->mapToScene(QPointF(mika->width() / 2, mika->height() / 2));
  QTest::mouseClick(shell->Window(), Qt::LeftButton, {}, centre.toPoint());
  Run(0.2);
  ASSERT_TRUE(Mirror("UserMenu")->value("switching").toBool());
  // The switch redraws the list: the icons are new items.
  items.clear();
  walk(menu);
  ASSERT_EQ(named(QStringLiteral("playerSlot200002")).size(), 1u);
  mika = named(QStringLiteral("playerSlot200002")).front();
  std::vector<QQuickItem*> turning;
  for (QQuickItem* spinner : named(QStringLiteral("switchSpinner"))) {
    if (spinner->isVisible()) turning.push_back(spinner);
  }
  ASSERT_EQ(turning.size(), 1u);
  EXPECT_TRUE(mika->isAncestorOf(turning[0]));
  EXPECT_TRUE(mika->property("current").toBool());
  EXPECT_THAT(messages.Take(), ::testing::IsEmpty());
}

TEST_F(QmlScreensTest, TappingTheDrawnSignInButtonOpensTheSignInScreen) {
  ASSERT_TRUE(shell->Start());
  RunUntil([&] { return Drawn("EntranceScene"); });
  Run(0.1);
  auto* button = shell->Host().ItemOf("EntranceScene")->findChild<QQuickItem*>(QStringLiteral("loginButton"));
  ASSERT_NE(button, nullptr);
  QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
  QTest::mouseClick(shell->Window(), Qt::LeftButton, {}, centre.toPoint());
  QTest::mouseClick(shell->Window(), Qt::LeftButton, {}, centre.toPoint());
  EXPECT_FALSE(Mirror("EntranceScene")->value("loginEnabled").toBool());
  Run(0.2);
  EXPECT_EQ(shell->Runtime().ActiveScene(), "LoginScene");
  EXPECT_THAT(ui::SceneTransitionManager::Instance()->History(), ::testing::ElementsAre("SplashScene", "EntranceScene"));
  EXPECT_TRUE(Drawn("LoginScene"));
  EXPECT_THAT(messages.Take(), ::testing::IsEmpty());
}

// Each Quit button of the session failures ends the app: the event loop leaves with code 0.
TEST_F(QmlScreensTest, EachQuitButtonEndsTheEventLoop) {
  struct Case {
    const char* name;
    std::function<void(NativeNetManager&)> raise;
    const char* button;
  };
  const std::vector<Case> cases{
      {"restart", [](NativeNetManager& nm) { nm.onNeedRestart.Raise(); }, "positive"},
      {"signed in elsewhere", [](NativeNetManager& nm) { nm.onLoginedOther.Raise(); }, "positive"},
      {"forced upgrade", [](NativeNetManager& nm) { nm.onRequireUpgrade.Raise(); }, "positive"},
      {"server lost", [](NativeNetManager& nm) { nm.onFailedReconnectServerServer.Raise(); }, "negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.reset();
    fresh.Renew();
    ShellOptions options;
    options.dataDir = mData.path();
    options.clock = clock;
    options.driveFrames = false;
    options.useKeychain = false;
    shell = std::make_unique<ShellApp>(options);
    ASSERT_TRUE(shell->Start());
    RunUntil([&] { return Drawn("EntranceScene"); });
    NativeNetManager& nm = PavoFramework::GM::NM();
    Run(0.1);  // the request queue takes up the session it did not have yet
    c.raise(nm);
    RunUntil([&] { return Mirror("Dialog")->value("panelScale").toDouble() > 0.99; });
    EXPECT_FALSE(shell->QuitRequested());
    ASSERT_TRUE(Mirror("Dialog")->invoke(QString::fromLatin1(c.button)));
    // Core frames only: the exit the button posted waits for the event loop below.
    for (double t = 0; t < 1.0 && !shell->QuitRequested(); t += runtime::Runtime::kAdvanceStep) {
      shell->Runtime().Advance(runtime::Runtime::kAdvanceStep);
    }
    ASSERT_TRUE(shell->QuitRequested());
    // Only a guard against a hang: the posted exit comes on the loop's first turn.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    guard.stop();
  }
}

TEST_F(QmlScreensTest, AMisspelledFieldIsReported) {
  // The guard of the walk above: binding a field that the state does not have must reach the
  // message handler, or the walk would pass whatever the QML says.
  ASSERT_TRUE(shell->Start());
  Run(0.1);
  QQmlComponent component(&shell->Engine());
  component.setData("import QtQuick\nItem { required property var view; property string t: view.titel }", QUrl());
  std::unique_ptr<QObject> object(
      component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue<QObject*>(Mirror("Header"))}}));
  ASSERT_TRUE(object) << component.errorString().toStdString();
  EXPECT_THAT(messages.Take(), ::testing::Not(::testing::IsEmpty()));
}

TEST_F(QmlScreensTest, AStateWithoutItsComponentIsReported) {
  ASSERT_TRUE(shell->Start());
  Run(0.1);
  messages.Take();
  ui::ViewState orphan("NoSuchScreen");
  orphan.Publish();
  QStringList warnings = messages.Take();
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("NoSuchScreen"))) << warnings[0].toStdString();
  EXPECT_EQ(shell->Host().ItemOf("NoSuchScreen"), nullptr);
}

TEST_F(QmlScreensTest, ImagesReachQmlThroughTheProviderAndLeaveWithTheirScreen) {
  ASSERT_TRUE(shell->Start());
  RunUntil([&] { return Drawn("EntranceScene"); });
  QString url = Mirror("EntranceScene")->value("logo").toString();
  ASSERT_TRUE(url.startsWith(QStringLiteral("image://torv/shipped/")));
  QSize size;
  QImage logo = shell->Images()->requestImage(url.mid(QStringLiteral("image://torv/").size()), &size, {});
  EXPECT_GT(logo.width(), 100);
  EXPECT_EQ(size, logo.size());

  Mirror("EntranceScene")->invoke(QStringLiteral("login"));
  RunUntil([&] { return Drawn("LoginScene"); });
  // The entrance is gone, and so is its hold on the logo.
  EXPECT_EQ(shell->Images()->EntryCount(), 0);
}

// The entrance opens right after the start screen's fade: its pictures are decoded during the
// fade, off the main thread, and each once, although the screen asks for some of them at
// several sizes while it lays itself out.
TEST_F(QmlScreensTest, TheEntrancesPicturesAreDecodedDuringTheFadeOnceEach) {
  ASSERT_TRUE(shell->Start());
  RunUntil([&] { return shell->Images()->AheadCount() > 0; }, 0.2);
  EXPECT_TRUE(Drawn("SplashScene"));
  EXPECT_EQ(shell->Images()->AheadCount(), 5);

  RunUntil([&] { return Drawn("EntranceScene"); });
  ASSERT_TRUE(Drawn("EntranceScene"));
  Run(0.2);
  const StateObject* entrance = Mirror("EntranceScene");
  QStringList urls{entrance->value("avatar").toString()};
  auto* showcase = entrance->value("showcase").value<QAbstractItemModel*>();
  ASSERT_NE(showcase, nullptr);
  ASSERT_EQ(showcase->rowCount(), 3);
  const int background = showcase->roleNames().key("background");
  for (int row = 0; row < 3; ++row) urls << showcase->data(showcase->index(row, 0), background).toString();
  for (const QString& url : urls) {
    ASSERT_TRUE(url.startsWith(QStringLiteral("image://torv/"))) << url.toStdString();
    EXPECT_EQ(shell->Images()->DecodeCount(url.mid(QStringLiteral("image://torv/").size())), 1) << url.toStdString();
  }
  // Nothing decoded is held any more: the drawn sizes are Qt Quick's own.
  EXPECT_EQ(shell->Images()->AheadCount(), 0);
  EXPECT_EQ(shell->Images()->DecodedCount(), 0);
}

// One picture at several sizes in one turn is decoded once; the next turn decodes it anew, so
// nothing full-sized stays behind.
TEST_F(QmlScreensTest, APictureAskedAtSeveralSizesInOneTurnIsDecodedOnce) {
  ASSERT_TRUE(shell->Start());  // for the shipped files
  ImageProvider images;
  const QString id =
      images.Acquire(ui::ImageHandle::Shipped("CardBackground/Photo2.png")).mid(QStringLiteral("image://torv/").size());
  QSize size;
  EXPECT_EQ(images.requestImage(id, &size, QSize(-68, 0)).size(), QSize(1000, 630));
  EXPECT_EQ(images.requestImage(id, &size, QSize(406, 0)).size(), QSize(406, 256));
  EXPECT_EQ(images.requestImage(id, &size, QSize(100, 100)).size(), QSize(100, 63));
  EXPECT_EQ(size, QSize(1000, 630));
  EXPECT_EQ(images.DecodeCount(id), 1);
  EXPECT_EQ(images.DecodedCount(), 1);

  QCoreApplication::processEvents();
  EXPECT_EQ(images.DecodedCount(), 0);
  EXPECT_EQ(images.requestImage(id, &size, QSize(406, 0)).size(), QSize(406, 256));
  EXPECT_EQ(images.DecodeCount(id), 2);

  // Asked for ahead: decoded on another thread and handed over, not decoded again.
  QCoreApplication::processEvents();
  images.DecodeAhead(ui::ImageHandle::Shipped("CardBackground/Photo2.png"));
  EXPECT_EQ(images.AheadCount(), 1);
  EXPECT_EQ(images.DecodedCount(), 1);
  EXPECT_EQ(images.requestImage(id, &size, QSize(406, 0)).size(), QSize(406, 256));
  EXPECT_EQ(images.DecodeCount(id), 3);
  EXPECT_EQ(images.AheadCount(), 0);
}

}  // namespace
}  // namespace torv::shell

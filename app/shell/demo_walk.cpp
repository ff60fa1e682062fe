/*
 * Drives the app through a scripted tour, saving screenshots on the way. The constructor fills a
 * list of steps, each a condition with an optional action; nothing is run until Start connects
 * Poll to the frame driver. Poll checks the current step each frame, runs its action once the
 * condition holds and gives up after too many frames. Conditions read the views' mirrored state;
 * actions tap views, feed in beacons, photos and pushes, or grab the window. Two environment
 * variables choose between a short tour of the entrance forms and the signed-in tour, in English
 * and then Japanese.
 */
#include <cmath>

#include "shell/demo_walk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <QQuickItem>
#include <QQuickWindow>

#include "bridge/frame_driver.h"
#include "bridge/item_list_model.h"
#include "bridge/state_object.h"
#include "bridge/view_host.h"
#include "platform/qt_photo_gallery.h"
#include "base/log.h"
#include "shell/shell_app.h"
#include "api/api_caller.h"
#include "api/push_streams.h"
#include "model/account/friend.h"
#include "records/friend_records.h"
#include "platform/platform.h"
#include "ui/dialog.h"
#include "ui/screens/dashboard_scene.h"
#include "ui/dialog_manager.h"
#include "ui/ui_language.h"
#include "ui/view_state.h"

namespace torv::shell {

namespace {
// A step that has not come about after this many frames (10 s at 30 fps) fails the walk.
constexpr int kStepFrameLimit = 300;
}  // namespace

DemoWalk::DemoWalk(ShellApp& app, QString outDir, QObject* parent) : QObject(parent), mApp(app), mOut(outDir) {
  // Makes the output folder itself, with any missing parents, because Shot saves straight into it
  // and a failed save ends the walk.
  mOut.mkpath(QStringLiteral("."));

  // Being visible is not enough here, since the logo may still be nearly transparent: at an alpha
  // of 0.5 the step goes on waiting, at 0.9 it takes the shot.
  Add("the start screen's logo", [this] { return Drawn("SplashScene") && Number("SplashScene", "logoAlpha") > 0.85; },
      [this] { Shot("01-splash.png"); });
  Add("the entrance screen", [this] { return Drawn("EntranceScene"); });
  WaitFrames(6);
  // WaitFrames adds a step without an action, so the shot after a wait needs a step of its own.
  // Its condition holds at once, and it runs one frame after the wait is over.
  Add("", [] { return true; }, [this] { Shot("02-entrance.png"); });

  Add("", [] { return true; }, [] {
    // The texts are looked up when the step runs, not while the list is being built, so they
    // follow the language in force at that moment.
    auto& lan = ui::UiLanguage();
    ui::Dialog::Instance()->Show(lan.CheckLanguageData("server_connect_error"), lan.CheckLanguageData("ReTry"),
                                 lan.CheckLanguageData("Cancel2"));
  });
  // The dialog grows into place, and the shot waits for the end of that: a scale of 0.9 is still
  // too early, 0.996 is taken.
  Add("the dialog grown", [this] { return Number("Dialog", "panelScale") > 0.995; }, [this] {
    Shot("03-dialog.png");
    ui::Dialog::Instance()->Hide();
  });
  // The busy indicator is asked for only after the dialog has gone, which keeps the two out of one
  // picture.
  Add("the dialog closed", [this] { return !Flag("Dialog", "visible"); },
      [] { ui::DialogManager::Instance()->ShowLoadingDialog(true); });
  Add("the busy indicator", [this] { return Drawn("LoadingDialog"); });
  WaitFrames(8);
  Add("", [] { return true; }, [this] {
    Shot("04-loading.png");
    ui::DialogManager::Instance()->HideLoadingDialog();
    ui::DialogManager::Instance()->ShowShopCheckInDialog("Bullseye Darts Bar", {});
  });
  // The toast slides upwards to its place, so a smaller value means further along: at -20 the step
  // waits, at -30 it takes the shot. A toast that does not exist yet reads as 0 and waits too.
  Add("the shop toast in place", [this] { return Drawn("ShopToast") && Number("ShopToast", "panelY") < -29.5; },
      [this] { Shot("05-shop-toast.png"); });
  // Without this wait the toast could still lie over the next screens and show up in their shots.
  Add("the shop toast gone", [this] { return !Drawn("ShopToast"); });

  const QString mail = qEnvironmentVariable("TORVCARD_DEMO_MAIL");
  const QString password = qEnvironmentVariable("TORVCARD_DEMO_PASSWORD");
  if (mail.isEmpty() || password.isEmpty()) {
    // Without an account to sign in with, the two forms as a fresh install shows them.
    Add("", [] { return true; }, [this] { Tap("EntranceScene", "createAccount"); });
    Add("the account creation screen", [this] { return Drawn("CreateAccountScene") && Flag("Header", "visible"); });
    WaitFrames(4);
    Add("", [] { return true; }, [this] {
      // Shot grabs the window before it returns, so the tap after it cannot change the saved
      // picture. The steps below that take a shot and then move on in one action count on the same
      // order.
      Shot("06-create-account.png");
      Tap("Header", "back");
    });
    Add("back on the entrance screen", [this] { return Drawn("EntranceScene"); }, [this] { Tap("EntranceScene", "login"); });
    Add("the sign-in screen", [this] { return Drawn("LoginScene") && Flag("Header", "visible"); });
    WaitFrames(4);
    Add("", [] { return true; }, [this] { Shot("07-login.png"); });
    return;
  }
  // This adds the steps and returns; none has run yet. The language change below therefore takes
  // its place in the list after the whole English pass, not before it.
  AddSignedInWalk(QStringLiteral("en"), mail, password);
  Add("", [] { return true; }, [] {
    // The language is a stored choice; screens drawn from now on read Japanese.
    ui::UiLanguage().SetLanguage("Japanese");
    ui::ViewState::RefreshLocalizedTexts();
  });
  // The second pass can follow directly because the first one ends signed out on the entrance
  // screen, which is where a pass begins.
  AddSignedInWalk(QStringLiteral("ja"), mail, password);
}

// Appends one whole pass, from the entrance screen through sign-in and sign-out to a guest start
// and back to the entrance screen. The helpers below are captured by copy in the steps, because
// the steps run long after this method has returned and a reference to a local would then dangle.
void DemoWalk::AddSignedInWalk(const QString& suffix, const QString& mail, const QString& password) {
  // The suffix keeps the passes from overwriting each other's files: 11-login becomes
  // 11-login-en.png in one pass and 11-login-ja.png in the other.
  auto shot = [this, suffix](const char* name) { Shot(QStringLiteral("%1-%2.png").arg(QLatin1String(name), suffix)); };
  auto settle = [this] { WaitFrames(8); };
  // Makes a condition for one of the user menu's sliding panels, such as switchSlide or helpSlide.
  // Only the pointer to the field name is kept, so the name has to be a string literal or
  // something else that outlives the walk.
  auto slid = [this](const char* field) {
    return [this, field] { return Drawn("UserMenu") && Number("UserMenu", field) > 0.999; };
  };
  // Visibility alone would let a tap or a shot come while the dialog is still growing.
  auto dialogUp = [this] { return Flag("Dialog", "visible") && Number("Dialog", "panelScale") > 0.995; };

  Add("the entrance screen", [this] { return Drawn("EntranceScene"); }, [this] { Tap("EntranceScene", "createAccount"); });
  Add("the account creation screen", [this] { return Drawn("CreateAccountScene") && Flag("Header", "visible"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("10-create-account");
    Tap("Header", "back");
  });
  Add("back on the entrance screen", [this] { return Drawn("EntranceScene"); }, [this] { Tap("EntranceScene", "login"); });
  Add("the sign-in screen", [this] { return Drawn("LoginScene") && Flag("Header", "visible"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("11-login");
    Tap("LoginScene", "forgetPassword");
  });
  Add("the reset-mail panel", [this] { return Drawn("ForgetPasswordView"); },
      [this, mail] { Tap("ForgetPasswordView", "editMailAddress", {mail}); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("12-forget-password");
    Tap("ForgetPasswordView", "close");
  });

  // A mistyped password first: the server's answer, then the button back.
  Add("the reset-mail panel closed", [this] { return !Drawn("ForgetPasswordView"); }, [this, mail, password] {
    Tap("LoginScene", "editMailAddress", {mail});
    Tap("LoginScene", "editPassword", {password + QStringLiteral("x")});
    Tap("LoginScene", "login");
  });
  // The message is checked as well as the dialog, so the shot does not show an empty panel.
  Add("the refusal", [this, dialogUp] { return dialogUp() && !Text("Dialog", "message").isEmpty(); },
      [this, shot] {
        shot("13-login-refused");
        Tap("Dialog", "positive");
      });
  // Both have to hold before the second attempt: the button accepts taps again and the refusal is
  // gone. The mail address was typed in before the first attempt, so only the password is entered
  // again.
  Add("the sign-in button back", [this] { return Flag("LoginScene", "loginEnabled") && !Flag("Dialog", "visible"); },
      [this, password] {
        Tap("LoginScene", "editPassword", {password});
        Tap("LoginScene", "login");
      });
  // The numbers come a moment after the screen: the shot waits for the player's rating.
  Add("the signed-in screen with its numbers", [this] {
    // An empty rating and 0.00 both count as not loaded yet, while 9.41 lets the walk go on. The
    // demo account therefore needs a rating other than 0.00, or this step runs into its time
    // limit.
    return Drawn("Footer") && Flag("Header", "menuVisible") && Drawn("DashboardView") &&
           !Text("DashboardView", "rankValue").isEmpty() && Text("DashboardView", "rankValue") != QStringLiteral("0.00");
  });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("14-signed-in-footer");
    Tap("Footer", "select", {1});
  });
  // Every play-data page once its slide and its animations have settled, the panels that
  // slide over them and the two help views.
  Add("the play-data screen", [this] { return Drawn("PlayDataView") && Flag("Header", "menuVisible"); });
  // The position in this array is the page number handed to selectPage, so the names have to stay
  // in the order of the pages. Entry 2, for example, is the file for page 2.
  const char* pages[] = {"30-playdata-rating", "31-playdata-01", "32-playdata-cricket", "33-playdata-01-analysis",
                         "34-playdata-cricket-analysis", "35-playdata-awards", "36-playdata-games"};
  // The bound has to match the number of names above. Each turn adds its own steps and captures
  // the page number by value, so the steps do not share one counter.
  for (int page = 0; page < 7; ++page) {
    Add("", [] { return true; }, [this, page] { Tap("PlayDataView", "selectPage", {page}); });
    // The strip's position is fractional while it slides, so it is compared with a tolerance. For
    // page 2, a strip at 2.4 waits and one at 2.0005 passes.
    Add("a play-data page", [this, page] { return std::abs(Number("PlayDataView", "strip") - page) < 1e-3; });
    WaitFrames(30);
    // The name's pointer is copied out of the array here, because the array is local and gone by
    // the time the step runs.
    Add("", [] { return true; }, [shot, name = pages[page]] { shot(name); });
  }
  // Adds the steps for one panel: select its page and open it, wait on the given field, let it
  // settle, take the shot and close it again. The next panel starts from the play-data screen, so
  // the closing tap has to lead back there.
  auto panel = [this, shot, settle](int page, const char* open, const QVariantList& args, const char* field,
                                    const char* name, const char* close) {
    Add("", [] { return true; }, [this, page, open, args] {
      Tap("PlayDataView", "selectPage", {page});
      Tap("PlayDataView", open, args);
    });
    Add("a play-data panel", [this, field] { return Number("PlayDataView", field) > 0.999 || Flag("PlayDataView", field); });
    settle();
    Add("", [] { return true; }, [this, shot, name, close] {
      shot(name);
      // A panel with no close action of its own is left through the header's back button.
      if (*close != 0) Tap("PlayDataView", close);
      else Tap("Header", "back");
    });
  };
  panel(0, "ratingOpenList", {}, "ratingListSlide", "37-playdata-rank-table", "ratingCloseList");
  panel(1, "zoOpenList", {}, "zoListSlide", "38-playdata-01-games", "zoCloseList");
  panel(3, "zoaOpenHelp", {}, "zoaHelpOpen", "39-playdata-01-help", "");
  panel(4, "craOpenHelp", {}, "craHelpOpen", "40-playdata-cricket-help", "");
  Add("", [] { return true; }, [this] { Tap("PlayDataView", "selectPage", {6}); });
  WaitFrames(20);
  Add("", [] { return true; }, [this] { Tap("PlayDataView", "gameOpenHistory", {QStringLiteral("COUNT UP")}); });
  // The cached history first, then the server's: the shot waits for the fetched one.
  Add("the count-up history", [this] { return Number("PlayDataView", "historySlide") > 0.999 && !Flag("LoadingDialog", "visible"); });
  WaitFrames(20);
  Add("", [] { return true; }, [this, shot] {
    shot("41-playdata-history");
    Tap("PlayDataView", "gameCloseHistory");
    Tap("Footer", "select", {0});
  });
  Add("the dashboard again", [this] { return Drawn("DashboardView") && !Drawn("PlayDataView"); });
  settle();
  Add("", [] { return true; }, [this] { Tap("Header", "menu"); });
  Add("the user menu", slid("switchSlide"), [this, shot] {
    shot("15-user-menu");
    // The reader is optional: the tap is made only when the menu offers it. The next two steps
    // allow for both cases, so the walk also gets through when there is nothing to scan with.
    if (Flag("UserMenu", "qrVisible")) Tap("UserMenu", "qr");
  });
  // The QR reader with what the camera shows (make demo's camera file: a code out of focus,
  // so the reader stays scanning), then back to the menu.
  // The reader opens at once; the menu slides away beneath it first.
  Add("the QR reader scanning", [this] {
    // When the menu offers no reader, the first clause lets the step pass at once. Otherwise the
    // reader must be scanning, with a camera width above zero so that the shot shows a picture and
    // not an empty frame, and the menu must have slid away.
    return !Flag("UserMenu", "qrVisible") ||
           (Drawn("QRCodeReaderView") && Text("QRCodeReaderView", "phase") == QStringLiteral("scanning") &&
            Number("QRCodeReaderView", "cameraWidth") > 0 && !Drawn("UserMenu"));
  });
  settle();
  Add("", [] { return true; }, [this, shot] {
    // Skips the shot and the back tap when the reader was not opened, since a back tap is meant
    // for the reader alone.
    if (!Drawn("QRCodeReaderView")) return;
    shot("15a-qr-reader");
    Tap("QRCodeReaderView", "back");
  });
  // The machine panel: no machine, walking into the cafe (one machine), then the bar (three,
  // one of them offline) by the beacon file make demo hands the app, a refusal and the entry
  // dialog; walking out again.
  auto walkTo = [](const char* line) {
    // Replaces the whole beacon file with the given text, so the beacons written before are out of
    // range from then on. The variable is tested here as well as below, because the step after the
    // first machine-panel shot is added whether or not it is set.
    const QString path = qEnvironmentVariable("TORVCARD_BEACONS");
    if (path.isEmpty()) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(line);
  };
  // Makes a condition that also acts. If a recommendation or an answerable dialog is in the way,
  // it closes it and returns false, so the panel is judged on a later frame, once that has gone.
  // Poll calls it on each frame, so the taps wait until the pop-up is fully grown.
  auto content = [this](const char* which) {
    return [this, which] {
      // A check-in brings the shop's recommendation; it is closed to get on.
      if (Drawn("RecommendCouponDialog")) {
        if (Number("RecommendCouponDialog", "panelScale") > 0.995) Tap("RecommendCouponDialog", "close");
        return false;
      }
      // Only a dialog with a positive button is answered here. Any other visible dialog keeps the
      // condition false until it goes away.
      if (Flag("Dialog", "visible") && Number("Dialog", "panelScale") > 0.995 && Flag("Dialog", "positiveVisible")) {
        Tap("Dialog", "positive");
        return false;
      }
      // In a shop, the recommendation is waited for too, so that it is not left to pop up over
      // a later screen.
      const bool inShop = QLatin1String(which) != QLatin1String("none");
      // The last clause asks for recommendationDecided only when a shop is expected:
      // content("one") waits for it, content("none") does not, as no recommendation is due outside
      // a shop.
      return Drawn("MachineEntryView") && Text("MachineEntryView", "content") == QLatin1String(which) &&
             !Flag("Dialog", "visible") && !Drawn("ShopToast") && (!inShop || Flag("DashBoardScene", "recommendationDecided"));
    };
  };
  Add("back from the reader", [this] { return !Drawn("QRCodeReaderView") && Flag("Header", "menuVisible") && !Drawn("UserMenu"); },
      [this] { Tap("DashBoardScene", "toggleEntry"); });
  Add("the machine panel", content("none"));
  settle();
  Add("", [] { return true; }, [shot, walkTo] {
    shot("15b-entry-none");
    walkTo("8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 202 12\n");
  });
  // Decided while the list is built. Without a beacon file the steps for the shops are left out
  // altogether; they would otherwise wait for machines that cannot turn up and fail the walk.
  const bool walking = !qEnvironmentVariable("TORVCARD_BEACONS").isEmpty();
  if (walking) {
    Add("one machine", content("one"));
    settle();
    Add("", [] { return true; }, [shot, walkTo] {
      shot("15c-entry-one");
      walkTo("8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n");
    });
    Add("the bar's machines", content("many"));
    settle();
    Add("", [] { return true; }, [this, shot] {
      shot("15d-entry-many");
      // The mirror and its list are fetched when the step runs, and either may be missing, so both
      // are checked before use.
      StateObject* panel = mApp.Host().MirrorOf("MachineEntryView");
      ItemListModel* rows = panel ? panel->ListModel("machines") : nullptr;
      // The third row is the one expected to be refused. With fewer rows nothing is tapped, and
      // the following step is left waiting for a dialog.
      if (rows && rows->rowCount() > 2) Tap("MachineEntryView", "tapMachine", {rows->get(2).value("id")});
    });
    Add("the refusal", dialogUp, [this, shot] {
      shot("15e-entry-refused");
      Tap("Dialog", "background");
    });
    Add("", [this] { return !Flag("Dialog", "visible"); }, [this] {
      StateObject* panel = mApp.Host().MirrorOf("MachineEntryView");
      ItemListModel* rows = panel ? panel->ListModel("machines") : nullptr;
      // The first machine is tapped with the identifier from its own row, and this time the entry
      // dialog is expected.
      if (rows && rows->rowCount() > 0) Tap("MachineEntryView", "tapMachine", {rows->get(0).value("id")});
    });
    Add("the entry dialog", [this] { return Drawn("EntryDialog") && Number("EntryDialog", "panelScale") > 0.995; },
        [this, shot, walkTo] {
          shot("15f-entry-dialog");
          Tap("EntryDialog", "close");
          walkTo("");
        });
    // Home, in front of the demo account's own board.
    Add("walked out of the bar", content("none"),
        [walkTo] { walkTo("8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 303 21\n"); });
    Add("the home board", [this, content] {
      // The cafe also shows a single machine, so the content alone would not tell the two places
      // apart; the kind of machine does. content("one") makes the condition and the second pair of
      // brackets calls it at once, including its closing of pop-ups.
      return content("one")() && Text("MachineEntryView", "oneKind") == QLatin1String("TorvBoard");
    }, [this] { Tap("MachineEntryView", "beaconEntry"); });
    Add("the board entry dialog", [this] { return Drawn("TorvBoardEntryDialog"); });
    settle();
    Add("", [] { return true; }, [this, shot, walkTo] {
      shot("15g-board-entry-dialog");
      Tap("TorvBoardEntryDialog", "close");
      walkTo("");
    });
    Add("walked out", [this, content] { return !Drawn("TorvBoardEntryDialog") && content("none")(); });
  }
  // Stands outside the beacon block because the machine panel was opened in either case and has to
  // be closed before the menu can be used.
  Add("", [] { return true; }, [this] { Tap("MachineEntryView", "close"); });
  Add("the dashboard again", [this] { return !Drawn("MachineEntryView") && Flag("Header", "menuVisible"); },
      [this] { Tap("Header", "menu"); });
  Add("the user menu once more", slid("switchSlide"));
  Add("", [] { return true; }, [this] {
    // The second player of the list, as a tap on its icon.
    StateObject* menu = mApp.Host().MirrorOf("UserMenu");
    ItemListModel* players = menu ? menu->ListModel("players") : nullptr;
    // An account with a single player is left as it is. The next step asks only that no switch is
    // running and the icons can be tapped, not which player is chosen.
    if (players && players->rowCount() > 1) Tap("UserMenu", "switchPlayer", {players->get(1).value("playerId")});
  });
  Add("the player switched", [this] { return Flag("UserMenu", "iconsEnabled") && !Flag("UserMenu", "switching"); });
  settle();
  Add("", [] { return true; }, [shot] { shot("16-user-menu-switched"); });
  // This expects the user menu to be open and leaves it open again, so the account tap that
  // follows finds it.
  AddPlayerEditorWalk(shot);
  Add("", [] { return true; }, [this] { Tap("UserMenu", "account"); });
  Add("the account panel", slid("accountSlide"), [this, shot] {
    shot("17-account");
    Tap("UserMenu", "closeAccount");
    Tap("UserMenu", "help");
  });
  Add("the help panel", slid("helpSlide"), [this, shot] {
    shot("18-help");
    Tap("UserMenu", "closeHelp");
    Tap("UserMenu", "editMailAddress");
  });
  Add("the mail-address edit", [this] { return Drawn("AccountEditScene") && Flag("Header", "backVisible"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("19-mail-edit");
    Tap("Header", "back");
  });
  Add("back on the signed-in screen", [this] { return Drawn("Footer") && Flag("Header", "menuVisible"); },
      [this] { Tap("Header", "menu"); });
  Add("the user menu again", slid("switchSlide"), [this] { Tap("UserMenu", "editPassword"); });
  Add("the password edit", [this] { return Drawn("AccountEditScene") && Flag("Header", "backVisible"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("20-password-edit");
    Tap("Header", "back");
  });
  Add("back on the signed-in screen", [this] { return Drawn("Footer") && Flag("Header", "menuVisible"); });
  AddShopAndSocialWalk(shot);
  Add("back on the signed-in screen", [this] { return Drawn("Footer") && Flag("Header", "menuVisible"); },
      [this] { Tap("Header", "menu"); });
  Add("the user menu for sign-out", slid("switchSlide"), [this] { Tap("UserMenu", "signOut"); });
  Add("the sign-out question", dialogUp, [this, shot] {
    shot("21-sign-out");
    Tap("Dialog", "positive");
  });

  // A guest start, its menu and its upgrade form, and the guest's sign-out.
  Add("the entrance after sign-out", [this] { return Drawn("EntranceScene") && !Flag("Header", "visible"); },
      [this] { Tap("EntranceScene", "createAccount"); });
  Add("the account creation screen", [this] { return Drawn("CreateAccountScene"); },
      [this] { Tap("CreateAccountScene", "createLater"); });
  Add("the guest signed in", [this] { return Drawn("Footer") && Flag("Header", "menuVisible"); },
      [this] { Tap("Header", "menu"); });
  Add("the guest's menu", slid("switchSlide"), [this, shot] {
    shot("22-guest-menu");
    Tap("UserMenu", "createAccount");
  });
  Add("the guest upgrade", [this] { return Drawn("AccountEditScene") && Flag("Header", "backVisible"); });
  settle();
  // The upgrade goes on to the first player's editor, with no way back, then to the dashboard.
  Add("", [] { return true; }, [this, shot, suffix] {
    shot("23-guest-register");
    // The address is put together as the step runs, from the pass's suffix and the current time in
    // milliseconds, so a pass does not try to register the address of an earlier one.
    Tap("AccountEditScene", "editMailAddress", {QStringLiteral("upgraded.%1.%2@torvcard.test").arg(suffix).arg(QDateTime::currentMSecsSinceEpoch())});
    Tap("AccountEditScene", "editPassword", {QStringLiteral("demo-upgrade-1")});
    Tap("AccountEditScene", "editConfirmPassword", {QStringLiteral("demo-upgrade-1")});
    Tap("AccountEditScene", "create");
  });
  Add("the upgrade's message", dialogUp, [this] { Tap("Dialog", "positive"); });
  Add("the first player's editor", [this] { return Drawn("PlayerOperationView") && !Flag("Dialog", "visible"); },
      [this] { Tap("PlayerOperationView", "editName", {QStringLiteral("Rookie")}); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("24-first-player");
    Tap("PlayerOperationView", "save");
  });
  Add("back on the signed-in screen", [this] {
    return !Drawn("PlayerOperationView") && Drawn("Footer") && Flag("Header", "menuVisible") && !Flag("Dialog", "visible");
  }, [this] { Tap("Header", "menu"); });
  Add("the guest's menu for sign-out", slid("switchSlide"), [this] { Tap("UserMenu", "signOut"); });
  Add("the guest sign-out question", dialogUp, [this] { Tap("Dialog", "positive"); });
  Add("the entrance after the guest left", [this] { return Drawn("EntranceScene") && !Flag("Header", "visible"); });
}

// Answers the open photo pick with a picture drawn here, which spares the walk a photo file of its
// own. The flag chooses between the card's picture and the icon's; they differ in colours and in
// where the target lies.
void DemoWalk::PickDemoPhoto(bool card) {
  // The process number in the folder's name keeps two walks running side by side from writing the
  // same files. The folder is chosen once and kept for later picks.
  if (mPhotoDir.isEmpty()) mPhotoDir = QDir::temp().filePath(QStringLiteral("torvcard-demo-photos-%1").arg(QCoreApplication::applicationPid()));
  QDir().mkpath(mPhotoDir);
  const QString path = QDir(mPhotoDir).filePath(card ? QStringLiteral("card.jpg") : QStringLiteral("icon.jpg"));
  // Each picture is drawn once; the second pass finds the file and delivers it again.
  if (!QFile::exists(path)) {
    // A dartboard-ish target on a warm gradient: something a crop visibly moves.
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 1600, 1200);
    sky.setColorAt(0, card ? QColor(30, 90, 140) : QColor(200, 70, 40));
    sky.setColorAt(1, card ? QColor(10, 20, 40) : QColor(250, 190, 60));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int ring = 0; ring < 6; ++ring) {
      painter.setBrush(ring % 2 ? QColor(20, 20, 20) : QColor(240, 230, 210));
      painter.setPen(Qt::NoPen);
      // The radii run 420, 350, 280, 210, 140 and 70. The largest ring has to come first, because
      // each later one is painted over the middle of those before it.
      const int r = 420 - ring * 70;
      // The icon's target sits in the middle of the 1600 by 1200 picture, the card's 300 pixels to
      // the right of it.
      painter.drawEllipse(QPoint(card ? 1100 : 800, 600), r, r);
    }
    // Painting has to be finished before the image is saved, and the painter would otherwise stay
    // active until the end of the block.
    painter.end();
    image.save(path, "JPG", 90);
  }
  // DeliverFile does nothing unless a pick is open. The callers therefore run this only after the
  // photo view reports that it is picking.
  if (QtPhotoGallery* gallery = mApp.Gallery()) gallery->DeliverFile(path);
}

// Adds the steps for editing a player and for making a new one, from an open user menu back to an
// open user menu. Both editors are left through the discard question. The shot function comes in
// by reference, but the steps capture a copy, which they need once this call has returned.
void DemoWalk::AddPlayerEditorWalk(const std::function<void(const char*)>& shot) {
  auto settle = [this] { WaitFrames(8); };
  auto dialogUp = [this] { return Flag("Dialog", "visible") && Number("Dialog", "panelScale") > 0.995; };
  auto menuOpen = [this] { return Drawn("UserMenu") && Number("UserMenu", "switchSlide") > 0.999; };

  Add("", [] { return true; }, [this] { Tap("UserMenu", "editPlayer"); });
  Add("the player editor", [this] { return Drawn("PlayerOperationView") && !Drawn("UserMenu"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("16a-player-edit");
    Tap("PlayerOperationView", "pickIcon");
  });
  // The photo view being drawn does not mean the pick has begun; the picture can be delivered only
  // when picking is set.
  Add("the icon's photo picker", [this] { return Drawn("AdjustPhotoView") && Flag("AdjustPhotoView", "picking"); },
      [this] { PickDemoPhoto(false); });
  Add("the picked photo", [this] { return Flag("AdjustPhotoView", "hasPicture"); }, [this] {
    Tap("AdjustPhotoView", "rotate");
    Tap("AdjustPhotoView", "zoom", {1.6});
    Tap("AdjustPhotoView", "move", {40.0, -20.0});
  });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("16b-adjust-icon");
    Tap("AdjustPhotoView", "decide");
  });
  Add("the editor with the new icon", [this] { return !Drawn("AdjustPhotoView"); },
      [this] { Tap("PlayerOperationView", "pickCard"); });
  Add("the card's photo picker", [this] { return Drawn("AdjustPhotoView") && Flag("AdjustPhotoView", "picking"); },
      [this] { PickDemoPhoto(true); });
  Add("the picked card photo", [this] { return Flag("AdjustPhotoView", "hasPicture"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("16c-adjust-card");
    Tap("AdjustPhotoView", "decide");
  });
  // The save area moves in after a change, so the shot waits for it to be fully shown as well as
  // for the photo view to close.
  Add("the editor with the new card and its save area", [this] {
    return !Drawn("AdjustPhotoView") && Number("PlayerOperationView", "saveAreaShown") > 0.999;
  });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("16d-player-edit-photos");
    Tap("PlayerOperationView", "delete");
  });
  // The question is only photographed. It is answered with the negative button, because the player
  // is still needed by the rest of the walk.
  Add("the delete question", dialogUp, [this, shot] {
    shot("16e-delete-question");
    Tap("Dialog", "negative");
  });
  Add("the delete question answered", [this] { return !Flag("Dialog", "visible"); },
      [this] { Tap("PlayerOperationView", "back"); });
  Add("the discard question", dialogUp, [this, shot] {
    shot("16f-discard-question");
    Tap("Dialog", "positive");
  });
  Add("the editor closed", [this] { return !Drawn("PlayerOperationView") && !Flag("Dialog", "visible"); },
      [this] { Tap("Header", "menu"); });
  Add("the user menu for a new player", menuOpen, [this] { Tap("UserMenu", "addPlayer"); });
  Add("the new player's editor", [this] { return Drawn("PlayerOperationView") && !Drawn("UserMenu"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("16g-player-new");
    Tap("PlayerOperationView", "editTorvId", {QStringLiteral("TVNEWCARD01")});
    Tap("PlayerOperationView", "editName", {QStringLiteral("ABCDEFGHIJKLMNOPQ")});
    // The name entered above has 17 letters, and the next step expects the save to be refused for
    // it. If the save were accepted, no dialog would come and the walk would stop there.
    Tap("PlayerOperationView", "save");
  });
  Add("the name refusal", dialogUp, [this, shot] {
    shot("16h-name-too-long");
    Tap("Dialog", "positive");
  });
  Add("the refusal answered", [this] { return !Flag("Dialog", "visible"); }, [this] { Tap("PlayerOperationView", "back"); });
  Add("the discard question", dialogUp, [this] { Tap("Dialog", "positive"); });
  Add("the new player's editor closed", [this] { return !Drawn("PlayerOperationView") && !Flag("Dialog", "visible"); },
      [this] { Tap("Header", "menu"); });
  Add("the user menu again", menuOpen);
}

// Adds the steps through coupons, shop messages, friends and chat. It starts on a signed-in screen
// with the menu closed and ends on the dashboard. The shop part is added only with a beacon file,
// while the friends part is added in either case.
void DemoWalk::AddShopAndSocialWalk(const std::function<void(const char*)>& shot) {
  auto settle = [this] { WaitFrames(8); };
  // Back to the account's main player, whose friends the demo world has.
  Add("", [] { return true; }, [this] { Tap("Header", "menu"); });
  Add("the user menu", [this] { return Drawn("UserMenu") && Number("UserMenu", "switchSlide") > 0.999; }, [this] {
    StateObject* menu = mApp.Host().MirrorOf("UserMenu");
    ItemListModel* players = menu ? menu->ListModel("players") : nullptr;
    // The first row is taken to be the main player, which undoes the switch to the second row made
    // earlier in the pass.
    if (players && players->rowCount() > 0) Tap("UserMenu", "switchPlayer", {players->get(0).value("playerId")});
  });
  Add("the main player", [this] { return Flag("UserMenu", "iconsEnabled") && !Flag("UserMenu", "switching"); },
      [this] { Tap("UserMenu", "close"); });
  Add("the user menu closed", [this] { return !Drawn("UserMenu"); });
  const QString beacons = qEnvironmentVariable("TORVCARD_BEACONS");
  if (!beacons.isEmpty()) {
    // Walking into the bar: its beacon, the check-in toast, then the recommended coupon.
    Add("", [] { return true; }, [beacons] {
      // Each pass walks in as on a new day, so the recommendation shows again.
      auto& preferences = platform::Platform::Preferences();
      // Removed before the beacon is written, so the remembered coupons are already gone when the
      // check-in happens.
      preferences.DeleteKey(ui::kRecommendedCouponsKey);
      preferences.Save();
      QFile file(beacons);
      if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write("8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n");
    });
    Add("the recommended coupon", [this] {
      return Drawn("RecommendCouponDialog") && Number("RecommendCouponDialog", "panelScale") > 0.995;
    });
    settle();
    Add("", [] { return true; }, [this, shot] {
      shot("50-recommended-coupon");
      Tap("RecommendCouponDialog", "use");
    });
    Add("the coupon menu's shops", [this] { return Drawn("CouponMenu") && Rows("CouponMenu", "shops") > 0; });
    settle();
    Add("", [] { return true; }, [this, shot] {
      shot("51-coupon-shops");
      // The shop is looked up by name, because its identifier is known only once the list has
      // arrived. If the name is missing, the tap carries an empty value and the next step is left
      // waiting.
      Tap("CouponMenu", "openShop", {Row("CouponMenu", "shops", "name", QStringLiteral("Bullseye Bar Shibuya")).value("shopId")});
    });
    Add("the bar's coupons", [this] { return Text("CouponMenu", "level") == QLatin1String("coupons") && Rows("CouponMenu", "coupons") > 0; });
    settle();
    Add("", [] { return true; }, [this, shot] {
      shot("52-coupons");
      // Takes the first coupon with confirmShown set, as the next step waits for the confirm level
      // and another coupon might not lead there.
      Tap("CouponMenu", "openCoupon", {Row("CouponMenu", "coupons", "confirmShown", true).value("couponId")});
    });
    Add("the opened coupon", [this] { return Text("CouponMenu", "level") == QLatin1String("confirm"); });
    settle();
    Add("", [] { return true; }, [this, shot] {
      shot("53-coupon-opened");
      Tap("CouponMenu", "use");
    });
    Add("the question before a use", [this] { return Flag("Dialog", "visible") && Number("Dialog", "panelScale") > 0.995; });
    Add("", [] { return true; }, [this, shot] {
      shot("54-coupon-confirm");
      // The use is declined, since the second pass goes through the same coupons again. The two
      // back taps then lead out of the opened coupon and its list before the footer is used.
      Tap("Dialog", "negative");
      Tap("CouponMenu", "back");
      Tap("CouponMenu", "back");
      Tap("Footer", "select", {0});
    });
    Add("the dashboard with its message button", [this] { return !Drawn("CouponMenu") && Flag("Header", "messageVisible") && !Flag("Dialog", "visible"); },
        [this] { Tap("Header", "message"); });
    Add("the shop messages", [this] { return Drawn("MessageScene") && Rows("MessageScene", "shops") > 0; });
    settle();
    Add("", [] { return true; }, [this, shot] {
      shot("55-shop-messages");
      Tap("MessageScene", "openShop", {Row("MessageScene", "shops", "name", QStringLiteral("Bullseye Bar Shibuya")).value("shopId")});
    });
    Add("one shop's messages", [this] { return Flag("MessageScene", "messagesVisible") && Rows("MessageScene", "messages") > 0; });
    settle();
    Add("", [] { return true; }, [this, shot] {
      shot("56-shop-message-list");
      // The first tap returns from the messages to the shops, and the second brings in the edit
      // controls, which belong to the shop list.
      Tap("Header", "back");
      Tap("MessageScene", "control");
    });
    Add("the edit controls", [this] { return Number("MessageScene", "editSlide") > 0.995; });
    Add("", [] { return true; }, [this, shot] {
      shot("57-shop-messages-edit");
      // With the edit controls out, the same control is expected to lead on to the hidden shops.
      Tap("MessageScene", "control");
    });
    Add("the hidden shops", [this] { return Flag("MessageScene", "hiddenVisible"); });
    settle();
    Add("", [] { return true; }, [this, shot] {
      shot("58-hidden-shops");
      Tap("Header", "back");
    });
    Add("", [this] { return !Flag("MessageScene", "hiddenVisible"); }, [this] { Tap("Header", "back"); });
    Add("back on the dashboard", [this] { return Drawn("DashboardView") && Flag("DashboardView", "friendsShown"); },
        [beacons] {
          QFile file(beacons);
          if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write("");
        });
    Add("out of the bar", [this] { return Drawn("DashBoardScene") && Text("DashBoardScene", "shopName").isEmpty(); });
    // A check-out message may or may not come, and no condition can tell a late one from none at
    // all. A fixed wait of 20 frames gives it time to appear before the next step looks for it.
    WaitFrames(20);
    // A check-out message, if one came, closes with a tap beside it.
    Add("", [] { return true; }, [this] {
      if (Flag("Dialog", "visible")) Tap("Dialog", "background");
    });
    Add("no message left", [this] { return !Flag("Dialog", "visible"); });
  }

  // The friends, one friend's card, a request waiting, a conversation and a chat notice.
  auto yui = std::make_shared<int>(0);
  Add("", [this] { return Drawn("DashboardView") && Flag("DashboardView", "friendsShown"); },
      [this] { Tap("DashboardView", "heart"); });
  Add("the friend list", [this] { return Drawn("FriendScene") && Rows("FriendScene", "friends") >= 3; });
  WaitFrames(30);  // the icons
  Add("", [] { return true; }, [this, shot] {
    shot("59-friends");
    Tap("FriendScene", "addMenu");
  });
  Add("the add menu", [this] { return Flag("FriendScene", "addMenuVisible"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("59a-friend-add-menu");
    Tap("FriendScene", "showCode");
  });
  Add("the own code", [this] { return Flag("FriendScene", "ownCodeVisible"); });
  settle();
  Add("", [] { return true; }, [this, shot, yui] {
    shot("59b-own-code");
    Tap("FriendScene", "closeCode");
    *yui = Row("FriendScene", "friends", "name", QStringLiteral("Yui")).value("friendId").toInt();
    // The identifier is known only now that the list is loaded, while the later steps that need it
    // were built long ago. The shared integer carries it to them, and stays 0 if the friend is not
    // in the list.
    Tap("FriendScene", "openFriend", {*yui});
  });
  // The friend's card from the server: averages and friend count, not the zeros before it.
  Add("a friend's card", [this] {
    return Flag("FriendScene", "detailVisible") && Text("FriendScene", "cardFriendCount") != QStringLiteral("0");
  });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("60-friend-detail");
    Tap("FriendScene", "settings");
  });
  Add("the settings balloon", [this] { return Number("FriendScene", "settingsScale") > 0.995; });
  Add("", [] { return true; }, [this, shot] {
    shot("61-friend-settings");
    Tap("FriendScene", "settings");
    Tap("FriendScene", "remove");
  });
  Add("the removal question", [this] { return Flag("Dialog", "visible") && Number("Dialog", "panelScale") > 0.995; });
  Add("", [] { return true; }, [this, shot] {
    shot("62-friend-remove");
    Tap("Dialog", "negative");
    Tap("FriendScene", "message");
  });
  Add("the conversation", [this] { return Drawn("FriendMessageScene") && Rows("FriendMessageScene", "messages") > 0; },
      [this] { Tap("FriendMessageScene", "edit", {QStringLiteral("Shall we play a round of cricket at the bar tonight? I have a new set of darts to try.")}); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("63-conversation");
    Tap("FriendMessageScene", "send");
  });
  // The input going empty is taken as the sign that the line was sent; a line that stays in the
  // field ends in a time-out.
  Add("the line sent", [this] { return Text("FriendMessageScene", "input").isEmpty(); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("64-conversation-sent");
    Tap("Header", "back");
  });
  Add("the friend list again", [this] { return Drawn("FriendScene") && Rows("FriendScene", "friends") >= 3; }, [this] {
    // A request as the server pushes one: from the stranger bot, the player after the friend bots.
    int last = 0;
    StateObject* state = mApp.Host().MirrorOf("FriendScene");
    ItemListModel* friends = state ? state->ListModel("friends") : nullptr;
    // Finds the highest identifier among the friends, and the sender below gets the next one:
    // friends 11, 12 and 13 give 14. Without a list the loop does not run and the sender gets 1.
    for (int i = 0; friends && i < friends->rowCount(); ++i) last = std::max(last, friends->get(i).value("friendId").toInt());
    if (auto* api = APICaller::Instance()) {
      auto kai = std::make_shared<Friend>(last + 1);
      kai->Name = "Kai";
      kai->TorvId = "TVBOTKAI01";
      kai->Rank = Rank::BB;
      kai->Rating = 9.4f;
      kai->Country = CountryCode::Japan;
      // Goes into the same stream that carries the server's pushes, so the notice appears by the
      // app's usual path.
      api->Pushes().OnFriendRequestedSent.OnNext(kai);
    }
  });
  // The flag is needed beside the position, because Number gives 0 for a view that is not there,
  // and that alone would already pass as being in place.
  Add("the request notice", [this] { return Flag("FriendScene", "noticeVisible") && Number("FriendScene", "noticeY") < 0.005; });
  Add("", [] { return true; }, [this, shot] {
    shot("65-friend-request-notice");
    Tap("FriendScene", "openPending");
  });
  Add("the requests", [this] { return Flag("FriendScene", "pendingVisible") && Rows("FriendScene", "pending") > 0; });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("66-friend-requests");
    Tap("FriendScene", "openRequest", {Row("FriendScene", "pending", "name", QStringLiteral("Kai")).value("friendId")});
  });
  Add("the request pop-up", [this] {
    return Drawn("AcceptFriendRequestDialog") && Number("AcceptFriendRequestDialog", "panelScale") > 0.995;
  });
  Add("", [] { return true; }, [this, shot] {
    shot("67-accept-request");
    Tap("AcceptFriendRequestDialog", "close");
  });
  Add("", [this] { return !Drawn("AcceptFriendRequestDialog"); }, [this] {
    // One tap leaves the request list and the other the friend screen, which leads to the
    // dashboard the next step waits for.
    Tap("Header", "back");
    Tap("Header", "back");
  });
  Add("the dashboard again", [this] { return Drawn("DashboardView") && !Text("DashboardView", "playerName").isEmpty(); });
  // The panel shows its numbers as it is enabled; the scene follows chat pushes from its Start,
  // a frame later.
  WaitFrames(3);
  Add("", [] { return true; }, [yui] {
    // A line as the server pushes one, from the friend written to above.
    if (auto* api = APICaller::Instance()) {
      records::ChatMessageReceiveResponse line;
      line.ret = 1;
      // The sender is read through the shared integer at this moment, after the friend list step
      // has filled it in.
      line.data.sendId = *yui;
      line.data.content = "See you at eight!";
      line.data.type = 1;
      line.data.nickname = "Yui";
      api->Pushes().OnChatMessageReceive.OnNext(line);
    }
  });
  Add("the chat notice", [this] {
    return Drawn("NotificationMessageReceivedView") &&
           Number("NotificationMessageReceivedView", "anchorY") < -449.0;
  });
  Add("", [] { return true; }, [shot] { shot("68-chat-notice"); });
  // The walk goes on to the user menu from here, and a notice still on the screen could cover its
  // shots.
  Add("the notice gone", [this] { return !Drawn("NotificationMessageReceivedView"); });
}

// Finds the first row whose column equals the value. An unknown component, a missing list or no
// match gives an empty map, and reading a column from that yields an invalid value and no error.
QVariantMap DemoWalk::Row(const char* component, const char* list, const char* column, const QVariant& value) const {
  StateObject* state = mApp.Host().MirrorOf(component);
  ItemListModel* rows = state ? state->ListModel(list) : nullptr;
  for (int i = 0; rows && i < rows->rowCount(); ++i) {
    const QVariantMap row = rows->get(i);
    if (row.value(QLatin1String(column)) == value) return row;
  }
  return {};
}

// A component or list that does not exist counts as 0 rows, so a condition such as more than 0
// also waits for the view to be made.
int DemoWalk::Rows(const char* component, const char* list) const {
  StateObject* state = mApp.Host().MirrorOf(component);
  ItemListModel* rows = state ? state->ListModel(list) : nullptr;
  return rows ? rows->rowCount() : 0;
}

// Steps run in the order they are added. The functions are kept in the list and called much later,
// so whatever they capture must still exist then.
void DemoWalk::Add(QString name, std::function<bool()> ready, std::function<void()> then) {
  mSteps.push_back({std::move(name), std::move(ready), std::move(then)});
}

// Adds a step that passes after being asked a number of times, once per frame: with 8, the first
// seven calls return false and the eighth returns true. These frames count towards the step's time
// limit too, so a wait has to stay well below it.
void DemoWalk::WaitFrames(int frames) {
  auto left = std::make_shared<int>(frames);
  // The counter is shared through a pointer, so it goes on counting correctly even if the function
  // object is copied. It is used up afterwards, which is fine as a step is passed only once.
  Add("", [left] { return --*left <= 0; });
}

void DemoWalk::Start() {
  // The walk looks at every frame, so frames run throughout it.
  mApp.Driver()->SetKeepRunning(true);
  // From here on the walk is driven by finished frames, so the constructor must have filled the
  // list before this is called.
  connect(mApp.Driver(), &FrameDriver::frameDone, this, &DemoWalk::Poll);
}

// A component without an item counts as not drawn. Qt's isVisible also takes hidden parents into
// account, but not opacity, so fading views need a check of their own number as well.
bool DemoWalk::Drawn(const char* component) const {
  QQuickItem* item = mApp.Host().ItemOf(component);
  return item && item->isVisible();
}

// A missing component or field reads as 0.0. Conditions that wait for a value to rise above a
// limit therefore wait by themselves, while one satisfied by 0 needs a second check.
double DemoWalk::Number(const char* component, const char* field) const {
  StateObject* state = mApp.Host().MirrorOf(component);
  return state ? state->value(QLatin1String(field)).toDouble() : 0.0;
}

// A missing component reads as false. A negated check, such as the dialog not being visible,
// therefore also holds before the component has been made.
bool DemoWalk::Flag(const char* component, const char* field) const {
  StateObject* state = mApp.Host().MirrorOf(component);
  return state && state->value(QLatin1String(field)).toBool();
}

// Calls the action on the component's mirrored state and sends no pointer event, so it works
// whatever lies on top. With no such component the tap is silently lost and shows up only as a
// later step timing out.
void DemoWalk::Tap(const char* component, const char* action, const QVariantList& args) {
  if (StateObject* state = mApp.Host().MirrorOf(component)) state->invoke(QLatin1String(action), args);
}

// A missing component gives an empty string, the same as a field without text, so conditions that
// wait for text cover both.
QString DemoWalk::Text(const char* component, const char* field) const {
  StateObject* state = mApp.Host().MirrorOf(component);
  return state ? state->value(QLatin1String(field)).toString() : QString();
}

// Grabs the window as it stands and saves it in the output folder. A failure is reported through
// finished and ends the walk, though the rest of the running action is still carried out.
void DemoWalk::Shot(const QString& file) {
  QImage image = mApp.Window()->grabWindow();
  QString path = mOut.filePath(file);
  if (image.isNull() || !image.save(path)) {
    mFailed = true;
    emit finished(false, QStringLiteral("could not write ") + path);
    return;
  }
  mWritten << path;
}

// Runs once per finished frame and is the only place where steps are tested and carried out. mNext
// is the current step, and mStepFrames counts the frames it has been waiting.
void DemoWalk::Poll() {
  // After a failure the frame signal is still connected, so later frames are turned away here and
  // the failure is not followed by a success.
  if (mFailed) return;
  // Each way through the body returns, so one frame deals with one step at most. The code below
  // the loop is reached on the frame after the last step.
  while (mNext < mSteps.size()) {
    Step& step = mSteps[mNext];
    if (!step.ready()) {
      // The 300th frame without success still waits, and the 301st ends the walk. The count starts
      // again at 0 with each step, so the limit holds for a single step and not for the whole
      // walk.
      if (++mStepFrames > kStepFrameLimit) {
        // What the screen showed instead, for whoever looks into the failure.
        mApp.Window()->grabWindow().save(mOut.filePath(QStringLiteral("timed-out.png")));
        mFailed = true;
        emit finished(false, QStringLiteral("timed out waiting for ") + step.name);
      }
      return;
    }
    mStepFrames = 0;
    // Moved on before the action runs, so the step counts as done whatever its action does. The
    // action must not add steps, since step refers into the list.
    ++mNext;
    // Steps that only wait have no action, and calling an empty function would throw.
    if (step.then) step.then();
    if (mFailed) return;
    // One step per frame, so what a step did is drawn before the next one looks.
    return;
  }
  // Disconnected before the result is announced, so success is reported once and no further frame
  // reaches Poll.
  disconnect(mApp.Driver(), &FrameDriver::frameDone, this, &DemoWalk::Poll);
  // Gives back what Start asked for, and the driver may rest again when nothing changes.
  mApp.Driver()->SetKeepRunning(false);
  emit finished(true, {});
}

}  // namespace torv::shell

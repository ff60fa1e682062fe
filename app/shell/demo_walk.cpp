#include "shell/demo_walk.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include "bridge/frame_driver.h"
#include "bridge/item_list_model.h"
#include "bridge/state_object.h"
#include "bridge/view_host.h"
#include "base/log.h"
#include "shell/shell_app.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/ui_language.h"
#include "ui/view_state.h"

namespace torv::shell {

namespace {
// A step that has not come about after this many frames (10 s at 30 fps) fails the walk.
constexpr int kStepFrameLimit = 300;
}  // namespace

DemoWalk::DemoWalk(ShellApp& app, QString outDir, QObject* parent) : QObject(parent), mApp(app), mOut(outDir) {
  mOut.mkpath(QStringLiteral("."));

  Add("the start screen's logo", [this] { return Drawn("SplashScene") && Number("SplashScene", "logoAlpha") > 0.85; },
      [this] { Shot("01-splash.png"); });
  Add("the entrance screen", [this] { return Drawn("EntranceScene"); });
  WaitFrames(6);
  Add("", [] { return true; }, [this] { Shot("02-entrance.png"); });

  Add("", [] { return true; }, [] {
    auto& lan = ui::UiLanguage();
    ui::Dialog::Instance()->Show(lan.CheckLanguageData("server_connect_error"), lan.CheckLanguageData("ReTry"),
                                 lan.CheckLanguageData("Cancel2"));
  });
  Add("the dialog grown", [this] { return Number("Dialog", "panelScale") > 0.995; }, [this] {
    Shot("03-dialog.png");
    ui::Dialog::Instance()->Hide();
  });
  Add("the dialog closed", [this] { return !Flag("Dialog", "visible"); },
      [] { ui::DialogManager::Instance()->ShowLoadingDialog(true); });
  Add("the busy indicator", [this] { return Drawn("LoadingDialog"); });
  WaitFrames(8);
  Add("", [] { return true; }, [this] {
    Shot("04-loading.png");
    ui::DialogManager::Instance()->HideLoadingDialog();
    ui::DialogManager::Instance()->ShowShopCheckInDialog("Bullseye Darts Bar", {});
  });
  Add("the shop toast in place", [this] { return Drawn("ShopToast") && Number("ShopToast", "panelY") < -29.5; },
      [this] { Shot("05-shop-toast.png"); });
  Add("the shop toast gone", [this] { return !Drawn("ShopToast"); });

  const QString mail = qEnvironmentVariable("TORVCARD_DEMO_MAIL");
  const QString password = qEnvironmentVariable("TORVCARD_DEMO_PASSWORD");
  if (mail.isEmpty() || password.isEmpty()) {
    // Without an account to sign in with, the two forms as a fresh install shows them.
    Add("", [] { return true; }, [this] { Tap("EntranceScene", "createAccount"); });
    Add("the account creation screen", [this] { return Drawn("CreateAccountScene") && Flag("Header", "visible"); });
    WaitFrames(4);
    Add("", [] { return true; }, [this] {
      Shot("06-create-account.png");
      Tap("Header", "back");
    });
    Add("back on the entrance screen", [this] { return Drawn("EntranceScene"); }, [this] { Tap("EntranceScene", "login"); });
    Add("the sign-in screen", [this] { return Drawn("LoginScene") && Flag("Header", "visible"); });
    WaitFrames(4);
    Add("", [] { return true; }, [this] { Shot("07-login.png"); });
    return;
  }
  AddSignedInWalk(QStringLiteral("en"), mail, password);
  Add("", [] { return true; }, [] {
    // The language is a stored choice; screens drawn from now on read Japanese.
    ui::UiLanguage().SetLanguage("Japanese");
    ui::ViewState::RefreshLocalizedTexts();
  });
  AddSignedInWalk(QStringLiteral("ja"), mail, password);
}

void DemoWalk::AddSignedInWalk(const QString& suffix, const QString& mail, const QString& password) {
  auto shot = [this, suffix](const char* name) { Shot(QStringLiteral("%1-%2.png").arg(QLatin1String(name), suffix)); };
  auto settle = [this] { WaitFrames(8); };
  auto slid = [this](const char* field) {
    return [this, field] { return Drawn("UserMenu") && Number("UserMenu", field) > 0.999; };
  };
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
  Add("the refusal", [this, dialogUp] { return dialogUp() && !Text("Dialog", "message").isEmpty(); },
      [this, shot] {
        shot("13-login-refused");
        Tap("Dialog", "positive");
      });
  Add("the sign-in button back", [this] { return Flag("LoginScene", "loginEnabled") && !Flag("Dialog", "visible"); },
      [this, password] {
        Tap("LoginScene", "editPassword", {password});
        Tap("LoginScene", "login");
      });
  // The numbers come a moment after the screen: the shot waits for the player's rating.
  Add("the signed-in screen with its numbers", [this] {
    return Drawn("Footer") && Flag("Header", "menuVisible") && Drawn("DashboardView") &&
           !Text("DashboardView", "rankValue").isEmpty() && Text("DashboardView", "rankValue") != QStringLiteral("0.00");
  });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("14-signed-in-footer");
    Tap("Header", "menu");
  });
  Add("the user menu", slid("switchSlide"), [shot] { shot("15-user-menu"); });
  Add("", [] { return true; }, [this] {
    // The second player of the list, as a tap on its icon.
    StateObject* menu = mApp.Host().MirrorOf("UserMenu");
    ItemListModel* players = menu ? menu->ListModel("players") : nullptr;
    if (players && players->rowCount() > 1) Tap("UserMenu", "switchPlayer", {players->get(1).value("playerId")});
  });
  Add("the player switched", [this] { return Flag("UserMenu", "iconsEnabled") && !Flag("UserMenu", "switching"); });
  settle();
  Add("", [] { return true; }, [this, shot] {
    shot("16-user-menu-switched");
    Tap("UserMenu", "account");
  });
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
  Add("", [] { return true; }, [this, shot] {
    shot("23-guest-register");
    Tap("Header", "back");
  });
  Add("back on the guest's screen", [this] { return Drawn("Footer") && Flag("Header", "menuVisible"); },
      [this] { Tap("Header", "menu"); });
  Add("the guest's menu for sign-out", slid("switchSlide"), [this] { Tap("UserMenu", "signOut"); });
  Add("the guest sign-out question", dialogUp, [this] { Tap("Dialog", "positive"); });
  Add("the entrance after the guest left", [this] { return Drawn("EntranceScene") && !Flag("Header", "visible"); });
}

void DemoWalk::Add(QString name, std::function<bool()> ready, std::function<void()> then) {
  mSteps.push_back({std::move(name), std::move(ready), std::move(then)});
}

void DemoWalk::WaitFrames(int frames) {
  auto left = std::make_shared<int>(frames);
  Add("", [left] { return --*left <= 0; });
}

void DemoWalk::Start() {
  // The walk looks at every frame, so frames run throughout it.
  mApp.Driver()->SetKeepRunning(true);
  connect(mApp.Driver(), &FrameDriver::frameDone, this, &DemoWalk::Poll);
}

bool DemoWalk::Drawn(const char* component) const {
  QQuickItem* item = mApp.Host().ItemOf(component);
  return item && item->isVisible();
}

double DemoWalk::Number(const char* component, const char* field) const {
  StateObject* state = mApp.Host().MirrorOf(component);
  return state ? state->value(QLatin1String(field)).toDouble() : 0.0;
}

bool DemoWalk::Flag(const char* component, const char* field) const {
  StateObject* state = mApp.Host().MirrorOf(component);
  return state && state->value(QLatin1String(field)).toBool();
}

void DemoWalk::Tap(const char* component, const char* action, const QVariantList& args) {
  if (StateObject* state = mApp.Host().MirrorOf(component)) state->invoke(QLatin1String(action), args);
}

QString DemoWalk::Text(const char* component, const char* field) const {
  StateObject* state = mApp.Host().MirrorOf(component);
  return state ? state->value(QLatin1String(field)).toString() : QString();
}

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

void DemoWalk::Poll() {
  if (mFailed) return;
  while (mNext < mSteps.size()) {
    Step& step = mSteps[mNext];
    if (!step.ready()) {
      if (++mStepFrames > kStepFrameLimit) {
        mFailed = true;
        emit finished(false, QStringLiteral("timed out waiting for ") + step.name);
      }
      return;
    }
    mStepFrames = 0;
    ++mNext;
    if (step.then) step.then();
    if (mFailed) return;
    // One step per frame, so what a step did is drawn before the next one looks.
    return;
  }
  disconnect(mApp.Driver(), &FrameDriver::frameDone, this, &DemoWalk::Poll);
  mApp.Driver()->SetKeepRunning(false);
  emit finished(true, {});
}

}  // namespace torv::shell

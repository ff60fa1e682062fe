#include "shell/demo_walk.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include "bridge/frame_driver.h"
#include "bridge/state_object.h"
#include "bridge/view_host.h"
#include "base/log.h"
#include "shell/shell_app.h"
#include "ui/dialog.h"
#include "ui/dialog_manager.h"
#include "ui/ui_language.h"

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
  Add("the shop toast gone", [this] { return !Drawn("ShopToast"); }, [this] { Tap("EntranceScene", "createAccount"); });
  Add("the account creation screen", [this] { return Drawn("ArrivingSoonScene") && Flag("Header", "visible"); });
  WaitFrames(4);
  Add("", [] { return true; }, [this] {
    Shot("06-create-account.png");
    Tap("Header", "back");
  });
  Add("back on the entrance screen", [this] { return Drawn("EntranceScene"); }, [this] { Tap("EntranceScene", "login"); });
  Add("the sign-in screen", [this] { return Drawn("ArrivingSoonScene") && Flag("Header", "visible"); });
  WaitFrames(4);
  Add("", [] { return true; }, [this] { Shot("07-login.png"); });
}

void DemoWalk::Add(QString name, std::function<bool()> ready, std::function<void()> then) {
  mSteps.push_back({std::move(name), std::move(ready), std::move(then)});
}

void DemoWalk::WaitFrames(int frames) {
  auto left = std::make_shared<int>(frames);
  Add("", [left] { return --*left <= 0; });
}

void DemoWalk::Start() {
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

void DemoWalk::Tap(const char* component, const char* action) {
  if (StateObject* state = mApp.Host().MirrorOf(component)) state->invoke(QLatin1String(action));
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
  emit finished(true, {});
}

}  // namespace torv::shell

#include "shell/shell_app.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "bridge/frame_driver.h"
#include "bridge/image_provider.h"
#include "bridge/view_host.h"
#include "base/deployment_settings.h"
#include "base/log.h"
#include "root/gm.h"
#include "model/playdata/cached_data_service.h"
#include "net/transport/byte_util.h"
#include "platform/app_paths.h"
#include "platform/curl_http_client.h"
#include "platform/file_camera_source.h"
#include "platform/qt_camera_source.h"
#include "platform/json_file_preferences.h"
#include "platform/keychain_secure_store.h"
#include "platform/local_file_system.h"
#include "platform/platform.h"
#include "platform/qt_device_info.h"
#include "platform/qt_photo_gallery.h"
#include "device/photo_gallery.h"
#include "runtime/runtime.h"
#include "shell/beacon_wiring.h"
#include "shell/registration.h"
#include "net/transport/bridge_socket.h"
#include "scenes/api_reactions_ui.h"
#include "scenes/app_scenes.h"
#include "ui/picture_ahead.h"
#include "ui/ui_language.h"
#include "ui/view_state.h"

#ifndef TORV_APP_VERSION
#define TORV_APP_VERSION "0.0.0"
#endif

namespace torv::shell {

namespace {
// What the root manager asks of the phone has no meaning in a desktop window: the core's
// frames are paced by the shell's timer, not by vertical sync, and a desktop neither
// suspends the app in the background nor dims its screen on it.
class DesktopShellControls final : public PavoFramework::IShellControls {
 public:
  void SetVSyncCount(int) override {}
  void SetRunInBackground(bool) override {}
  void SetScreenNeverSleeps(bool) override {}
};
DesktopShellControls& DesktopControls() {
  static DesktopShellControls controls;
  return controls;
}
}  // namespace

void ShellApp::InstallCamera() {
  if (!mOptions.cameraFile.isEmpty()) {
    auto file = std::make_unique<platform::FileCameraSource>(mOptions.cameraFile.toStdString());
    Log::i("camera: pictures from " + file->Path() + (file->HasCamera() ? "" : " (not there: no camera)"));
    mCamera = std::move(file);
  } else {
    mCamera = std::make_unique<QtCameraSource>();
  }
  platform::Platform::InstallCamera(mCamera.get());
}

ShellApp::ShellApp(ShellOptions options, QObject* parent) : QObject(parent), mOptions(std::move(options)) {}

ShellApp::~ShellApp() {
  if (mDriver) mDriver->Stop();
  // Screens withdraw their states as the runtime goes; the host must not be told after it
  // is gone, and the window goes with the engine.
  mHost.reset();
  ui::PictureAhead::Install(nullptr);
  device::PhotoGalleries::Uninstall(mGallery.get());
  mGallery.reset();
  mBeacons.reset();
  mRuntime.reset();
  // The reader stops the camera as the runtime ends its objects: the camera goes after it.
  platform::Platform::InstallCamera(nullptr);
  mCamera.reset();
  // The session went with the runtime; what it had queued to send still goes out before the
  // process ends.
  TBNetCore::BridgeSocket::WaitForDisposals();
  mEngine.reset();
  ui::UiApiReactions::SetQuitAction({});
  PavoFramework::GM::SetShellControls(nullptr);
  ui::ViewState::SetTextLookup({});
  platform::Platform::InstallSecureStore(nullptr);
  platform::Platform::InstallHttp(nullptr);
}

QString ShellApp::FontFamilyFor(int systemLanguage) {
  switch (static_cast<platform::SystemLanguage>(systemLanguage)) {
    case platform::SystemLanguage::Korean: return QStringLiteral("Noto Sans CJK KR");
    case platform::SystemLanguage::Chinese:
    case platform::SystemLanguage::ChineseSimplified: return QStringLiteral("Noto Sans CJK SC");
    case platform::SystemLanguage::ChineseTraditional: return QStringLiteral("Noto Sans CJK TC");
    default: return QStringLiteral("Noto Sans CJK JP");
  }
}

void ShellApp::InstallPlatform() {
  AppPaths paths = AppPaths::Resolve(mOptions.dataDir, mOptions.assetsDir);
  mDataDir = paths.data;
  mAssetsDir = paths.assets;
  mPreferences = std::make_unique<platform::JsonFilePreferences>(QDir(mDataDir).filePath("preferences.json").toStdString());
  mFiles = std::make_unique<platform::LocalFileSystem>(mDataDir.toStdString(), mAssetsDir.toStdString());
  mDevice = std::make_unique<QtDeviceInfo>(mDataDir, TORV_APP_VERSION, mOptions.opener);
  platform::Platform::Install(mPreferences.get(), mFiles.get(), mDevice.get());
  mHttp = std::make_unique<platform::CurlHttpClient>();
  platform::Platform::InstallHttp(mHttp.get());
  if (mOptions.useKeychain) {
    mKeychain = std::make_unique<KeychainSecureStore>(QStringLiteral("TORV CARD"));
    platform::Platform::InstallSecureStore(mKeychain.get());
  }
  // Earlier versions kept the password in the preference file; it moves out before anything
  // reads the sign-in.
  CachedDataService::Instance().MigrateClearTextPassword();
}

void ShellApp::LoadDeployment() {
  std::string path = mOptions.deploymentPath.isEmpty() ? DefaultDeploymentPath() : mOptions.deploymentPath.toStdString();
  auto loaded = LoadDeploymentSettings(path);
  if (!loaded) {
    // The start and entrance screens work without a backend; what needs one says so later.
    Log::e("deployment settings not loaded from " + path + ": " + loaded.error);
    return;
  }
  DeploymentSettings::Install(*loaded.settings);
  // The socket codec keeps its own copy of the salt and the mask values: without them every
  // digest and every mask the server checks would be wrong on the first connection.
  TBNetCore::ByteUtil::Configure(*loaded.settings);
}

void ShellApp::WireApplicationState() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive) {
      mRuntime->NotifyApplicationFocus(state == Qt::ApplicationActive);
    }
  });
  connect(app, &QCoreApplication::aboutToQuit, this, [this] {
    mRuntime->NotifyApplicationQuit();
    platform::Platform::Preferences().Save();
  });
}

void ShellApp::Quit() {
  if (mQuitRequested) return;
  mQuitRequested = true;
  Log::i("quit requested");
  QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool ShellApp::Start() {
  InstallPlatform();
  LoadDeployment();

  QGuiApplication::setFont(QFont(FontFamilyFor(static_cast<int>(mDevice->Language()))));

  PavoFramework::GM::SetShellControls(&DesktopControls());

  // A Quit button ends the app: the event loop leaves once the tap's own frame is over, and
  // the run then ends as on any other exit (preferences saved, the session's sends drained).
  ui::UiApiReactions::SetQuitAction([this] { Quit(); });

  mRuntime = std::make_unique<runtime::Runtime>(mOptions.clock);
  runtime::Runtime::SetCurrent(mRuntime.get());
  ui::ViewState::SetTextLookup(ui::UiLanguage().TextLookup());

  RegisterQmlModules();
  mEngine = std::make_unique<QQmlApplicationEngine>();
  mEngine->addImportPath(QStringLiteral("qrc:/"));
  mImages = new ImageProvider;
  mEngine->addImageProvider(QLatin1String(ImageProvider::kName), mImages);
  ui::PictureAhead::Install([images = mImages](const ui::ImageHandle& picture) { images->DecodeAhead(picture); });
  mEngine->load(QUrl(QStringLiteral("qrc:/TorvCard/Main/Main.qml")));
  if (mEngine->rootObjects().isEmpty()) {
    Log::e("the main window could not be loaded");
    return false;
  }
  mWindow = qobject_cast<QQuickWindow*>(mEngine->rootObjects().first());
  auto* stage = mWindow ? mWindow->findChild<QQuickItem*>(QStringLiteral("stage")) : nullptr;
  if (!stage) {
    Log::e("the main window has no stage");
    return false;
  }
  mHost = std::make_unique<ViewHost>(*mEngine, *stage, mImages);
  mGallery = std::make_unique<QtPhotoGallery>(*mEngine, mWindow);
  device::PhotoGalleries::Install(mGallery.get());

  CreateBeaconCore(*mRuntime);
  InstallCamera();
  ui::RegisterAppScenes(*mRuntime);
  mRuntime->LoadScene(ui::kFirstSceneName);
  mBeacons = StartBeaconHost(mOptions.beaconsFile);
  WireApplicationState();

  if (mOptions.driveFrames) {
    mDriver = std::make_unique<FrameDriver>(*mRuntime);
    // HTTP transfers move on once per frame, on the main thread, after the core's frame.
    mDriver->SetAfterFrame([] {
      if (platform::Platform::HasHttp()) platform::Platform::Http().Pump();
    });
    // Transfers move only when pumped, so frames keep running while one is in flight.
    mDriver->SetFrameDemand([] { return platform::Platform::HasHttp() && platform::Platform::Http().ActiveCount() > 0; });
    mDriver->Start();
  }
  return true;
}

}  // namespace torv::shell

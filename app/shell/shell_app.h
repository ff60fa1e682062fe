#pragma once
// The running app: the platform adapters installed, the deployment settings loaded, the core
// runtime started on the first scene and driven at its frame rate, and the window drawing
// the published view states. main() builds one; the UI test builds one offscreen.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace torv::runtime {
class Runtime;
class Clock;
}
namespace torv::platform {
class CurlHttpClient;
class JsonFilePreferences;
class LocalFileSystem;
class IBeacon;
class ICameraSource;
}

class QQmlApplicationEngine;
class QQuickWindow;
class QQuickItem;

namespace torv::shell {

class FrameDriver;
class ImageProvider;
class KeychainSecureStore;
class QtDeviceInfo;
class ViewHost;

struct ShellOptions {
  QString dataDir;         // empty: AppPaths' choice
  QString assetsDir;       // empty: AppPaths' choice
  QString deploymentPath;  // empty: the default deployment settings file
  // Tests drive frames themselves (with a manual clock) and keep secrets in memory.
  std::shared_ptr<runtime::Clock> clock;
  bool driveFrames = true;
  bool useKeychain = true;
  // Where the browser and mail program are reached; empty: the desktop's handler.
  std::function<bool(const class QUrl&)> opener;
  // A file whose lines are the beacons in range, read every second; empty: the Bluetooth radio.
  QString beaconsFile;
  // A PNG picture or a folder of them played as the camera (a machine without one).
  QString cameraFile;
};

class ShellApp : public QObject {
  Q_OBJECT

 public:
  explicit ShellApp(ShellOptions options, QObject* parent = nullptr);
  ~ShellApp() override;

  // Installs everything and loads the first scene; false (with the reason logged) when the
  // window could not be made.
  bool Start();

  runtime::Runtime& Runtime() { return *mRuntime; }
  QQuickWindow* Window() const { return mWindow; }
  QQmlApplicationEngine& Engine() { return *mEngine; }
  ViewHost& Host() { return *mHost; }
  ImageProvider* Images() const { return mImages; }
  FrameDriver* Driver() const { return mDriver.get(); }
  const QString& DataDir() const { return mDataDir; }

  // Ends the app with exit code 0: the Qt event loop leaves on its next turn. What a Quit
  // button runs; later calls do nothing more.
  void Quit();
  bool QuitRequested() const { return mQuitRequested; }

  // The family of Noto Sans CJK for the device language (JP, KR, SC or TC).
  static QString FontFamilyFor(int systemLanguage);

 private:
  void InstallPlatform();
  void InstallCamera();
  void LoadDeployment();
  void WireApplicationState();

  ShellOptions mOptions;
  QString mDataDir;
  QString mAssetsDir;
  std::unique_ptr<platform::JsonFilePreferences> mPreferences;
  std::unique_ptr<platform::LocalFileSystem> mFiles;
  std::unique_ptr<QtDeviceInfo> mDevice;
  std::unique_ptr<KeychainSecureStore> mKeychain;
  std::unique_ptr<platform::CurlHttpClient> mHttp;
  std::unique_ptr<runtime::Runtime> mRuntime;
  std::unique_ptr<platform::IBeacon> mBeacons;
  std::unique_ptr<platform::ICameraSource> mCamera;
  std::unique_ptr<QQmlApplicationEngine> mEngine;
  ImageProvider* mImages = nullptr;  // owned by the engine
  QQuickWindow* mWindow = nullptr;
  std::unique_ptr<ViewHost> mHost;
  std::unique_ptr<FrameDriver> mDriver;
  bool mQuitRequested = false;
};

}  // namespace torv::shell

#pragma once
// The real programs for end-to-end tests: a devserver with the demo seed on loopback ports it
// picks, and the real torvcard binary offscreen against it, driven line by line through its
// --drive channel (the same bridge QML uses). Each run gets its own folder, deployment
// settings with a fresh key and salt, database and app data.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QStringList>
#include <memory>
#include <optional>

#include "base/deployment_settings.h"

namespace torv::e2e {

// How a devserver is started: by default on ports it picks, seeded with the demo account,
// with fresh deployment settings.
struct DevServerStart {
  int httpPort = 0;    // 0: picked
  int socketPort = 0;  // 0: picked
  // Without the seed an existing database keeps its demo password (seeding sets a new one).
  bool seedDemo = true;
  // The key and salt of another server, so an app set up for that one talks to this one.
  std::optional<DeploymentSettings> settings;
};

// A loopback port nothing listens on right now.
int FreeLoopbackPort();

class DevServerProcess {
 public:
  // Starts the devserver and waits (bounded) until it reports its addresses.
  explicit DevServerProcess(const QString& folder, const DevServerStart& start = {});
  ~DevServerProcess();

  bool Started() const { return mHttpPort > 0 && mSocketPort > 0; }
  int HttpPort() const { return mHttpPort; }
  int SocketPort() const { return mSocketPort; }
  const DeploymentSettings& Settings() const { return mSettings; }
  QString DatabasePath() const;
  // The demo account's player ids, when seeded.
  const QStringList& DemoPlayerIds() const { return mPlayerIds; }
  // Runs one admin command against this server ("play", "sessions", ...); its output.
  QString Admin(const QStringList& args);
  const QString& DeploymentPath() const { return mDeployment; }
  const QString& DemoMail() const { return mMail; }
  const QString& DemoPassword() const { return mPassword; }
  // Everything the server printed so far.
  QString Output();
  // The same, for a command whose outcome is all that matters (other-login MAIL, restart,
  // ...): false when it failed or hung; its output joins Output().
  bool AdminOk(const QStringList& args);

 private:
  struct AdminRun {
    QString output;
    bool succeeded = false;
  };
  AdminRun RunAdmin(const QStringList& args) const;

  QProcess mProcess;
  QString mFolder;
  DeploymentSettings mSettings;
  QString mDeployment;
  QString mOutput;
  QString mMail;
  QString mPassword;
  QStringList mPlayerIds;
  int mHttpPort = 0;
  int mSocketPort = 0;
};

// A private session bus with an unlocked throw-away keyring on it, as a desktop session has:
// an app started inside it keeps its password in a real keychain, across its restarts.
class KeyringSession {
 public:
  explicit KeyringSession(const QString& folder);
  ~KeyringSession();

  bool Started() const { return !mAddress.isEmpty(); }
  const QString& BusAddress() const { return mAddress; }
  // What went wrong when it did not start.
  const QString& Problem() const { return mProblem; }

 private:
  QProcess mBus;
  QProcess mKeyring;
  QString mAddress;
  QString mProblem;
};

class AppProcess {
 public:
  // With a keyring, the app's keychain is that keyring; without one it has none.
  AppProcess(const QString& folder, const QString& deploymentPath, const KeyringSession* keyring = nullptr);
  ~AppProcess();

  bool Running() const { return mProcess.state() == QProcess::Running; }
  qint64 Pid() const { return mProcess.processId(); }
  // Sends one command and waits (bounded) for its answer; {"ok":false,"why":...} on time-out.
  QJsonObject Send(QJsonObject command, int timeoutMs = 15000);
  bool WaitFor(const QString& view, double seconds = 15.0);
  // Until the view is drawn with the field at this value (bounded).
  bool WaitFor(const QString& view, const QString& field, const QJsonValue& value, double seconds = 15.0);
  // Until the view is no longer drawn (bounded).
  bool WaitForGone(const QString& view, double seconds = 15.0);
  // Whether the view is drawn now. The question goes through the drive channel, which the
  // app answers between frames after everything it was already doing: use it once the event
  // that would have drawn (or withdrawn) the view is known to have happened, not a wait.
  bool Drawn(const QString& view);
  // Invokes a declared action; false when the app refused it.
  bool Tap(const QString& view, const QString& action, const QJsonArray& args = {});
  QJsonValue Value(const QString& view, const QString& field);
  QJsonObject Invoke(const QString& view, const QString& action, const QJsonArray& args);
  QJsonObject Get(const QString& view, const QString& field);

  // Asks the app to quit and waits for it; the exit code, or -1 when it did not end in time.
  // What the app shows now, as one line for a failure's message.
  std::string Shown();
  int Quit();
  // Waits (bounded) for the app to end by itself; its exit code, or -1 when it is still
  // running or crashed.
  int WaitForExit(int timeoutMs);
  // What the app wrote to standard error (its log and Qt's warnings).
  QString Errors();

 private:
  QProcess mProcess;
  QByteArray mPending;
  QString mErrors;
  int mNextId = 1;
};

// A phone that signed in on an earlier install: the mail address and the password in its
// preference file, as that install left them (the app moves the password into the keychain).
void StoreSignInAsEarlierInstall(const QString& dataDir, const QString& mail, const QString& password);

// A folder for one test run, removed afterwards.
struct RunFolder {
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }
};

// The frame of most end-to-end tests: a run folder and a devserver with the demo seed in it
// (SetUp), the app started against it when the test says (StartApp), and the app's standard
// error printed when the test failed.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // How SetUp starts the devserver.
  virtual DevServerStart ServerStart() const { return {}; }

  // Starts the app (with the keyring as its keychain, if given); with `untilEntrance`, until
  // the entrance screen is drawn, as a fresh install starts.
  void StartApp(bool untilEntrance = true, const KeyringSession* keyring = nullptr);

  bool WaitFor(const QString& view, const QString& field, const QJsonValue& value, double seconds = 15.0) {
    return app->WaitFor(view, field, value, seconds);
  }
  bool Tap(const QString& view, const QString& action, const QJsonArray& args = {}) { return app->Tap(view, action, args); }
  QJsonValue Value(const QString& view, const QString& field) { return app->Value(view, field); }
  // From the entrance: the sign-in screen with the mail address and the password filled in,
  // and with `submit` its sign-in button tapped.
  void SignInFromEntrance(const QString& mail, const QString& password, bool submit = true);
  // The rows of a view's list now.
  QJsonArray Rows(const QString& view, const QString& list);
  // The first row whose column holds the value, once the list has one (bounded); empty when
  // none came.
  QJsonObject WaitForRow(const QString& view, const QString& list, const QString& column, const QJsonValue& value,
                         double seconds = 10.0);
  // Until no row's column holds the value (bounded).
  bool WaitForNoRow(const QString& view, const QString& list, const QString& column, const QJsonValue& value,
                    double seconds = 10.0);

  RunFolder folder;
  std::unique_ptr<DevServerProcess> server;
  std::unique_ptr<AppProcess> app;
};

// The demo shop's beacon as a line of the beacon file, and the shop's name.
inline const QByteArray kDemoShopBeacon = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n";
inline const QString kDemoShopName = QStringLiteral("Bullseye Bar Shibuya");

// The demo account's sign-in stored as an earlier install left it, its password in a keyring
// of the run's own, so the app signs in by itself once StartSignedIn starts it.
class StoredSignInAppTest : public AppTest {
 protected:
  void SetUp() override;
  // Starts the app; with `inRange`, the beacon file holds it from the start and the app
  // follows that file. Returns once the dashboard's scene is there.
  void StartSignedIn(const std::optional<QByteArray>& inRange = std::nullopt);
  void WriteBeacons(const QByteArray& text);

  std::unique_ptr<KeyringSession> keyring;
  QString beacons = folder.Path("beacons.txt");
};

// A stored sign-in against a devserver that can go away and come back: on ports fixed for
// the test, with the same database, key and demo password when it is started again.
class ServerOutageAppTest : public StoredSignInAppTest {
 protected:
  DevServerStart ServerStart() const override { return ports; }
  void StopServer();
  void StartServerAgain();

  const DevServerStart ports{.httpPort = FreeLoopbackPort(), .socketPort = FreeLoopbackPort(), .seedDemo = true, .settings = {}};

 private:
  std::optional<DeploymentSettings> mSettings;
};

}  // namespace torv::e2e

/*
 * Runs the devserver, a private D-Bus session with a keyring, and the app as child processes, and
 * lets tests drive the app from outside. The server comes first: it prints the ports it got, and
 * its deployment file is then rewritten so that an app started afterwards finds it. Commands go to
 * the app as one JSON line each on standard input, and Send picks the answer with the same id out
 * of its standard output; the helpers for tapping, reading and waiting are built on that. The
 * fixtures keep database, media, app data and keyring under one folder, which is how a restarted
 * server finds its earlier data.
 */
#include "e2e/app_driver.h"

#include <cstdio>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/test_deployment.h"

namespace torv::e2e {

namespace {

// Has the shape of an answer from the app, so callers that read "ok" see false without a separate
// error path.
QJsonObject Failure(const QString& why) { return {{"ok", false}, {"why", why}}; }

// The deployment settings both programs read; the addresses point at the devserver once its
// port is known (port 1 until then: nothing listens there).
void WriteDeployment(const QString& path, const DeploymentSettings& s, int httpPort) {
  const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(httpPort);
  QJsonObject json{
      {"apiBaseAddress", base + "Torvboard/inter/"},
      {"fileServerBaseAddress", base + "files/"},
      {"privacyPolicyAddress", base + "Torvboard/privacy"},
      {"androidStorePage", base + "store/android"},
      {"iosStorePage", base + "store/ios"},
      {"supportEmail", QString::fromStdString(s.supportEmail)},
      {"androidMarketCode", QString::fromStdString(s.androidMarketCode)},
      {"appleMarketCode", QString::fromStdString(s.appleMarketCode)},
      {"sharedKey", QString::fromStdString(s.sharedKey)},
      {"messageSalt", QString::fromStdString(s.messageSalt)},
      {"maskThreshold", static_cast<qint64>(s.maskThreshold)},
      {"maskMultiplier", static_cast<qint64>(s.maskMultiplier)},
  };
  QFile file(path);
  // Truncate matters because the file is written a second time once the port is known.
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  // Narrows access before the shared key and the salt are written into the file.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(QJsonDocument(json).toJson());
}

}  // namespace

// Binds to port 0 so that the system picks a free port, reads the number back and closes the
// socket again, which leaves the port for a server to bind. Returns 0 when a step fails.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    // The port is in network byte order: the bytes 0x1F 0x90 mean 8080 on any machine.
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// Starts the server and reads its output until the lines with both ports, and with the demo
// account if one is seeded, have appeared. If the server ends or 20 seconds pass first, it returns
// with ports and account not filled in; what was printed stays in mOutput for the failure message.
DevServerProcess::DevServerProcess(const QString& folder, const DevServerStart& start)
    : mFolder(folder), mSettings(start.settings ? *start.settings : torv::test::MakeTestDeploymentSettings()) {
  QDir().mkpath(folder);
  mDeployment = QDir(folder).filePath(QStringLiteral("deployment.json"));
  WriteDeployment(mDeployment, mSettings, start.httpPort > 0 ? start.httpPort : 1);
  QDir(folder).mkpath(QStringLiteral("media"));
  // Error text lands in mOutput too, and reading the one channel keeps both from filling up.
  mProcess.setProcessChannelMode(QProcess::MergedChannels);
  QStringList args{"--config", mDeployment,
                   "--db",     DatabasePath(),
                   "--media",  QDir(folder).filePath("media"),
                   "--http",   QStringLiteral("127.0.0.1:%1").arg(start.httpPort),
                   "--socket", QStringLiteral("127.0.0.1:%1").arg(start.socketPort)};
  if (start.seedDemo) args << "--seed" << "demo";
  mProcess.start(QStringLiteral(TORV_DEVSERVER_BIN), args);
  const QRegularExpression http(QStringLiteral("^  http +127\\.0\\.0\\.1:(\\d+)"), QRegularExpression::MultilineOption);
  const QRegularExpression socketLine(QStringLiteral("^  socket +127\\.0\\.0\\.1:(\\d+)"), QRegularExpression::MultilineOption);
  // For example "(players: 4 5 6)" captures " 4 5 6"; splitting it without empty parts drops the
  // leading blank and gives three ids.
  const QRegularExpression demo(QStringLiteral("^demo account: (\\S+) / (\\S+)  \\(players:([ 0-9]*)\\)"),
                                QRegularExpression::MultilineOption);
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired() && mProcess.state() != QProcess::NotRunning) {
    // At least 1 ms, even if the deadline runs out between the loop's test and this line.
    mProcess.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    // Output can arrive in pieces, so the patterns are matched against all of it so far, not just
    // the newest part.
    mOutput += QString::fromUtf8(mProcess.readAll());
    const auto portMatch = http.match(mOutput);
    const auto socketMatch = socketLine.match(mOutput);
    const auto demoMatch = demo.match(mOutput);
    if (portMatch.hasMatch() && socketMatch.hasMatch() && (demoMatch.hasMatch() || !start.seedDemo)) {
      if (demoMatch.hasMatch()) {
        mMail = demoMatch.captured(1);
        mPassword = demoMatch.captured(2);
        mPlayerIds = demoMatch.captured(3).split(' ', Qt::SkipEmptyParts);
      }
      mHttpPort = portMatch.captured(1).toInt();
      mSocketPort = socketMatch.captured(1).toInt();
      WriteDeployment(mDeployment, mSettings, mHttpPort);
      return;
    }
  }
}

QString DevServerProcess::DatabasePath() const { return QDir(mFolder).filePath(QStringLiteral("devserver.sqlite")); }

QString DevServerProcess::Admin(const QStringList& args) { return RunAdmin(args).output; }

// Runs the same program as a separate short-lived process on this server's database file. One that
// takes longer than 15 seconds is killed and counts as failed, with the output it had produced.
DevServerProcess::AdminRun DevServerProcess::RunAdmin(const QStringList& args) const {
  QProcess admin;
  admin.setProcessChannelMode(QProcess::MergedChannels);
  admin.start(QStringLiteral(TORV_DEVSERVER_BIN), QStringList{"admin", "--db", DatabasePath()} + args);
  if (!admin.waitForFinished(15000)) {
    admin.kill();
    admin.waitForFinished(5000);
    return {QString::fromUtf8(admin.readAll()), false};
  }
  // An exit code means something only after a normal exit, so a crash is ruled out first.
  return {QString::fromUtf8(admin.readAll()), admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0};
}

// Asks the server to end and gives it 10 seconds before killing it. The last wait makes sure the
// process is gone, since a following server may use the same database and ports.
DevServerProcess::~DevServerProcess() {
  if (mProcess.state() != QProcess::NotRunning) {
    mProcess.terminate();
    if (!mProcess.waitForFinished(10000)) mProcess.kill();
    mProcess.waitForFinished(5000);
  }
}

QString DevServerProcess::Output() {
  mOutput += QString::fromUtf8(mProcess.readAll());
  return mOutput;
}

bool DevServerProcess::AdminOk(const QStringList& args) {
  const AdminRun run = RunAdmin(args);
  // Kept with the server's own output, so a failure message that prints Output() also tells why
  // the admin command failed.
  mOutput += run.output;
  return run.succeeded;
}

// Starts the bus, reads its address, starts the keyring on it and polls until the secret service
// answers. mAddress is set only at the very end; the other ways out leave a reason in mProblem.
KeyringSession::KeyringSession(const QString& folder) {
  const QString home = QDir(folder).filePath(QStringLiteral("keyring"));
  QDir().mkpath(home + QStringLiteral("/data"));
  QDir().mkpath(home + QStringLiteral("/run"));
  QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // With --nofork the bus stays this object's child, so the destructor can end it; its address
  // comes on standard output.
  mBus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
  if (!mBus.waitForStarted(5000)) {
    mProblem = QStringLiteral("dbus-daemon did not start");
    return;
  }
  // One budget of 10 seconds for both the address here and the polling at the end.
  QDeadlineTimer deadline(10000);
  QByteArray printed;
  while (!printed.contains('\n') && !deadline.hasExpired()) {
    mBus.waitForReadyRead(100);
    printed += mBus.readAllStandardOutput();
  }
  const QString address = QString::fromUtf8(printed).trimmed();
  if (address.isEmpty()) {
    mProblem = QStringLiteral("dbus-daemon printed no address");
    return;
  }

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  // Keeps the keyring's files in the test folder, away from those of the person running the test.
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
  mKeyring.setProcessEnvironment(env);
  // The keyring is made with this throw-away password and unlocked at once.
  mKeyring.start(QStringLiteral("gnome-keyring-daemon"), {"--foreground", "--unlock", "--components=secrets"});
  if (!mKeyring.waitForStarted(5000)) {
    mProblem = QStringLiteral("gnome-keyring-daemon did not start");
    return;
  }
  mKeyring.write("torvcard");
  mKeyring.waitForBytesWritten(2000);  // no event loop here to write it otherwise
  // The daemon reads the password up to the end of its input, so it unlocks only after this.
  mKeyring.closeWriteChannel();

  // Ready once the secret service owns its name on the bus.
  while (!deadline.hasExpired()) {
    QProcess ask;
    ask.setProcessEnvironment(env);
    ask.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                            "string:org.freedesktop.secrets"});
    ask.waitForFinished(2000);
    if (ask.readAllStandardOutput().contains("boolean true")) {
      mAddress = address;
      return;
    }
    QThread::msleep(50);
  }
  // Adds the daemon's output and whether it still runs, which tells a slow start from one that
  // ended.
  mProblem = QStringLiteral("the secret service did not appear on the bus ") + address + QStringLiteral(": ") +
             QString::fromUtf8(mKeyring.readAllStandardError() + mKeyring.readAllStandardOutput()) +
             (mKeyring.state() == QProcess::Running ? QStringLiteral(" (running)") : QStringLiteral(" (ended)"));
}

KeyringSession::~KeyringSession() {
  // The keyring goes first, as it is a client of the bus.
  for (QProcess* process : {&mKeyring, &mBus}) {
    if (process->state() == QProcess::NotRunning) continue;
    process->terminate();
    if (!process->waitForFinished(3000)) {
      process->kill();
      process->waitForFinished(3000);
    }
  }
}

AppProcess::AppProcess(const QString& folder, const QString& deploymentPath, const KeyringSession* keyring) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (keyring && keyring->Started()) {
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring->BusAddress());
  } else {
    // No keychain: the machine's own session (if any) stays out of the test.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  }
  // No display and no graphics hardware are needed this way.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  // English texts, whatever the machine's language: the checks read them.
  env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
  const QString xdg = QDir(folder).filePath(QStringLiteral("xdg"));
  QDir().mkpath(xdg);
  QFile::setPermissions(xdg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), xdg);
  mProcess.setProcessEnvironment(env);
  // The folder given as --data is the one StoreSignInAsEarlierInstall fills for the stored sign-in
  // tests; the two paths must stay the same.
  mProcess.start(QStringLiteral(TORV_APP_BIN),
                 {"--deployment", deploymentPath, "--data", QDir(folder).filePath("app"), "--assets",
                  QStringLiteral(TORV_SOURCE_DIR "/assets"), "--drive"});
  mProcess.waitForStarted(10000);
}

// Kills at once; a test that cares how the app ends calls Quit or WaitForExit before this.
AppProcess::~AppProcess() {
  if (mProcess.state() != QProcess::NotRunning) {
    mProcess.kill();
    mProcess.waitForFinished(5000);
  }
}

// Writes one command and reads until its answer comes, the app ends or the time is up; the last
// two give a Failure. Ids pair answers with commands: if command 7 timed out and its answer
// arrives while 8 is waiting, it is dropped and the reading goes on.
QJsonObject AppProcess::Send(QJsonObject command, int timeoutMs) {
  const int id = mNextId++;
  command.insert("id", id);
  // Compact JSON has no line breaks, so one command is exactly one line.
  mProcess.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
  QDeadlineTimer deadline(timeoutMs);
  while (true) {
    // Takes complete lines only. A half-read line stays in mPending until the rest arrives, and
    // lines after the answer stay for the next call.
    for (qsizetype end = mPending.indexOf('\n'); end >= 0; end = mPending.indexOf('\n')) {
      const QByteArray line = mPending.left(end);
      mPending.remove(0, end + 1);
      static const QByteArray kMark = QByteArrayLiteral("@drive ");
      // Other text the app prints on standard output is skipped.
      if (!line.startsWith(kMark)) continue;
      const QJsonObject answer = QJsonDocument::fromJson(line.mid(kMark.size())).object();
      if (answer.value("id").toInt() == id) return answer;
    }
    // Tested after the lines are parsed, so an answer that came in just before the app ended is
    // still found.
    if (deadline.hasExpired() || mProcess.state() == QProcess::NotRunning) {
      return Failure(QStringLiteral("no answer to ") + command.value("op").toString());
    }
    // This wait also sends the command out, since QProcess writes its buffer while waiting and no
    // event loop runs here.
    mProcess.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    mPending += mProcess.readAllStandardOutput();
    // Read as we go, so a chatty app never blocks on a full pipe.
    mErrors += QString::fromUtf8(mProcess.readAllStandardError());
  }
}

// The app itself does the waiting. Send gets 5 seconds more, 25000 ms for a wait of 20, so that
// the app's own "no" arrives before Send gives up.
bool AppProcess::WaitFor(const QString& view, double seconds) {
  return Send({{"op", "wait"}, {"view", view}, {"seconds", seconds}}, static_cast<int>(seconds * 1000) + 5000)
      .value("ok")
      .toBool();
}

bool AppProcess::WaitFor(const QString& view, const QString& field, const QJsonValue& value, double seconds) {
  return Send({{"op", "wait"}, {"view", view}, {"field", field}, {"value", value}, {"seconds", seconds}},
              static_cast<int>(seconds * 1000) + 5000)
      .value("ok")
      .toBool();
}

bool AppProcess::WaitForGone(const QString& view, double seconds) {
  return Send({{"op", "wait"}, {"view", view}, {"gone", true}, {"seconds", seconds}}, static_cast<int>(seconds * 1000) + 5000)
      .value("ok")
      .toBool();
}

bool AppProcess::Tap(const QString& view, const QString& action, const QJsonArray& args) {
  return Invoke(view, action, args).value("ok").toBool();
}

QJsonValue AppProcess::Value(const QString& view, const QString& field) { return Get(view, field).value("value"); }

// Leaves mail address and password as plain JSON in the app's data folder. Call it before the app
// starts; it replaces an existing preferences file.
void StoreSignInAsEarlierInstall(const QString& dataDir, const QString& mail, const QString& password) {
  QDir().mkpath(dataDir);
  QFile prefs(QDir(dataDir).filePath("preferences.json"));
  if (!prefs.open(QIODevice::WriteOnly)) return;
  prefs.write(QJsonDocument(QJsonObject{{"mailAddress", mail}, {"password", password}}).toJson(QJsonDocument::Compact));
}

QJsonObject AppProcess::Invoke(const QString& view, const QString& action, const QJsonArray& args) {
  return Send({{"op", "invoke"}, {"view", view}, {"action", action}, {"args", args}});
}

QJsonObject AppProcess::Get(const QString& view, const QString& field) {
  return Send({{"op", "get"}, {"view", view}, {"field", field}});
}

std::string AppProcess::Shown() {
  return QJsonDocument(Send({{"op", "shown"}})).toJson(QJsonDocument::Compact).toStdString();
}

// The answer is ignored and only the exit counts. Gives -1 both when the app is still running
// after 15 seconds and when it crashed.
int AppProcess::Quit() {
  Send({{"op", "quit"}});
  if (!mProcess.waitForFinished(15000)) return -1;
  return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
}

// Asks about this moment and does not wait, so after an action first wait for something that shows
// it is done.
bool AppProcess::Drawn(const QString& view) {
  const QJsonObject answer = Send({{"op", "shown"}});
  return answer.value("shown").toArray().contains(view);
}

void AppTest::SetUp() {
  ASSERT_TRUE(folder.dir.isValid());
  server = std::make_unique<DevServerProcess>(folder.dir.path(), ServerStart());
  ASSERT_TRUE(server->Started()) << server->Output().toStdString();
  ASSERT_FALSE(server->DemoPassword().isEmpty());
}

void StoredSignInAppTest::SetUp() {
  AppTest::SetUp();
  // A failed ASSERT in the base returns only from the base's SetUp, so this one has to stop by
  // itself.
  if (HasFatalFailure()) return;
  keyring = std::make_unique<KeyringSession>(folder.Path("session"));
  ASSERT_TRUE(keyring->Started()) << keyring->Problem().toStdString();
  StoreSignInAsEarlierInstall(folder.Path("app"), server->DemoMail(), server->DemoPassword());
}

void ServerOutageAppTest::StopServer() {
  // Copied before the server object goes, so that the next one runs with the same keys.
  mSettings = server->Settings();
  server.reset();
}

// Brings the server back on the same folder and ports, so a running app reaches it at the address
// it already has. The demo is not seeded again; the accounts are still in the database.
void ServerOutageAppTest::StartServerAgain() {
  ASSERT_TRUE(mSettings) << "the server was not stopped";
  ASSERT_GT(ports.httpPort, 0);
  ASSERT_NE(ports.httpPort, ports.socketPort);
  server = std::make_unique<DevServerProcess>(
      folder.dir.path(),
      DevServerStart{.httpPort = ports.httpPort, .socketPort = ports.socketPort, .seedDemo = false, .settings = mSettings});
  ASSERT_TRUE(server->Started()) << server->Output().toStdString();
}

// With submit false the form is left filled in for the test to send. A failed ASSERT ends only
// this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void AppTest::SignInFromEntrance(const QString& mail, const QString& password, bool submit) {
  ASSERT_TRUE(Tap("EntranceScene", "login"));
  ASSERT_TRUE(app->WaitFor("LoginScene"));
  ASSERT_TRUE(Tap("LoginScene", "editMailAddress", {mail}));
  ASSERT_TRUE(Tap("LoginScene", "editPassword", {password}));
  if (submit) {
    ASSERT_TRUE(Tap("LoginScene", "login"));
  }
}

void StoredSignInAppTest::WriteBeacons(const QByteArray& text) {
  QFile file(beacons);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

void StoredSignInAppTest::StartSignedIn(const std::optional<QByteArray>& inRange) {
  if (inRange) {
    ASSERT_NO_FATAL_FAILURE(WriteBeacons(*inRange));
    // The app inherits this from the test's own environment, so it must be set before StartApp and
    // is removed right after, or later apps would get it too.
    qputenv("TORVCARD_BEACONS", beacons.toUtf8());
  }
  // Does not wait for the entrance, because a stored sign-in leads to the dashboard.
  StartApp(false, keyring.get());
  qunsetenv("TORVCARD_BEACONS");
  ASSERT_TRUE(app->WaitFor("DashBoardScene", 20.0)) << app->Errors().toStdString();
}

QJsonArray AppTest::Rows(const QString& view, const QString& list) {
  return app->Send({{"op", "rows"}, {"view", view}, {"list", list}}).value("rows").toArray();
}

// Returns the matching row, or an empty object when none appeared in time.
QJsonObject AppTest::WaitForRow(const QString& view, const QString& list, const QString& column, const QJsonValue& value,
                                double seconds) {
  return app
      ->Send({{"op", "wait"}, {"view", view}, {"list", list}, {"column", column}, {"value", value}, {"seconds", seconds}},
             static_cast<int>(seconds * 1000) + 5000)
      .value("row")
      .toObject();
}

bool AppTest::WaitForNoRow(const QString& view, const QString& list, const QString& column, const QJsonValue& value,
                           double seconds) {
  return app
      ->Send({{"op", "wait"},
              {"view", view},
              {"list", list},
              {"column", column},
              {"value", value},
              {"gone", true},
              {"seconds", seconds}},
             static_cast<int>(seconds * 1000) + 5000)
      .value("ok")
      .toBool();
}

void AppTest::TearDown() {
  // The app is null when SetUp failed before starting it.
  if (HasFailure() && app) std::fprintf(stderr, "app's standard error:\n%s\n", qPrintable(app->Errors()));
}

void AppTest::StartApp(bool untilEntrance, const KeyringSession* keyring) {
  // The new app starts before the old one is destroyed, and both use the same data folder, so end
  // a running app before calling this again.
  app = std::make_unique<AppProcess>(folder.dir.path(), server->DeploymentPath(), keyring);
  ASSERT_TRUE(app->Running());
  if (untilEntrance) {
    ASSERT_TRUE(app->WaitFor("EntranceScene"));
  }
}

// Waits without asking the app to quit, for tests where it ends by another way. An app that has
// already ended is fine.
int AppProcess::WaitForExit(int timeoutMs) {
  if (mProcess.state() != QProcess::NotRunning && !mProcess.waitForFinished(timeoutMs)) return -1;
  return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
}

QString AppProcess::Errors() {
  mErrors += QString::fromUtf8(mProcess.readAllStandardError());
  return mErrors;
}

}  // namespace torv::e2e

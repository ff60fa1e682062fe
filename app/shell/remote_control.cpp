/*
 * Lets another program drive the app through JSON objects, one per line, on standard input, with
 * marked answers on standard output. Complete lines are cut from a buffer, parsed and dispatched
 * by their "op". Most operations are answered before the next line is handled; "wait" and
 * "connect" answer later, from a timer or a service event, so answers can arrive in another order
 * than their commands. A driver that overlaps commands needs an "id" in each to match them up.
 */
#include "shell/remote_control.h"

#include <unistd.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

#include "bridge/frame_driver.h"
#include "bridge/item_list_model.h"
#include "bridge/state_object.h"
#include "bridge/view_host.h"
#include "net/session/server_connection_service.h"
#include "platform/qt_photo_gallery.h"
#include "runtime/rx/disposable.h"
#include "shell/frame_recorder.h"
#include "shell/shell_app.h"

namespace torv::shell {

namespace {

// The common shape of a refusal; the `why` text is for the driver to show.
QJsonObject Failure(const QString& why) { return {{"ok", false}, {"why", why}}; }

}  // namespace

RemoteControl::RemoteControl(ShellApp& app, QObject* parent) : QObject(parent), mApp(app) {
  mInput = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
  connect(mInput.get(), &QSocketNotifier::activated, this, &RemoteControl::ReadInput);
}

RemoteControl::~RemoteControl() = default;

// Connects the timing handlers at the first "frameTimes" request, so that first answer carries
// empty lists and later ones have samples. The guard keeps repeated requests from connecting
// twice, which would record each frame double.
void RemoteControl::WatchFrames() {
  if (mWatching) return;
  mWatching = true;
  mFrameClock.start();
  constexpr std::size_t kKept = 4096;
  auto keep = [](std::vector<double>& into, double ms) {
    // At 4096 samples the oldest goes first, so a driver that rarely asks gets the latest frames
    // and memory stays bounded.
    if (into.size() >= kKept) into.erase(into.begin());
    into.push_back(ms);
  };
  // The core's frame: from the driver's tick to its end, with the bridge's updates it caused.
  auto tickStart = std::make_shared<qint64>(-1);
  // Both handlers hold the same shared stamp; a plain captured integer would be a separate copy in
  // each lambda.
  connect(mApp.Driver(), &FrameDriver::frameStarted, this, [this, tickStart] { *tickStart = mFrameClock.nsecsElapsed(); });
  connect(mApp.Driver(), &FrameDriver::frameDone, this, [this, tickStart, keep] {
    // Nanoseconds to milliseconds: 2,500,000 ns is kept as 2.5.
    if (*tickStart >= 0) keep(mCoreMs, (mFrameClock.nsecsElapsed() - *tickStart) / 1e6);
  });
  // The window's frame: from synchronising the scene to the swap.
  if (QQuickWindow* window = mApp.Window()) {
    connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { mRenderStart = mFrameClock.nsecsElapsed(); },
            Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, [this, keep] {
      if (mRenderStart >= 0) keep(mRenderMs, (mFrameClock.nsecsElapsed() - mRenderStart) / 1e6);
      // Cleared after each swap, so a swap without a new synchronise before it adds no sample.
      mRenderStart = -1;
    }, Qt::DirectConnection);
  }
}

// Makes one read per activation, since a second could block the event loop when nothing more has
// arrived. A chunk may end in the middle of a line or hold several lines, so the bytes go through
// mBuffer, which keeps an unfinished line for the next activation.
void RemoteControl::ReadInput() {
  char chunk[4096];
  const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
  // Zero is the end of the input and a negative count a failed read; both end the app. The
  // notifier is switched off first because a closed input stays readable and would keep firing.
  if (got <= 0) {
    // The driver went away: nobody is left to drive the app, so it ends like a closed window.
    mInput->setEnabled(false);
    QGuiApplication::quit();
    return;
  }
  mBuffer.append(chunk, static_cast<int>(got));
  // With one and a half commands in the buffer, the first pass handles the whole one and the half
  // stays until its newline arrives.
  for (qsizetype end = mBuffer.indexOf('\n'); end >= 0; end = mBuffer.indexOf('\n')) {
    const QByteArray line = mBuffer.left(end).trimmed();
    mBuffer.remove(0, end + 1);
    if (!line.isEmpty()) Handle(line);
  }
}

void RemoteControl::Handle(const QByteArray& line) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  // Valid JSON of another kind, such as an array, is refused too. No command object exists here,
  // so the answer carries no id.
  if (!document.isObject()) {
    Answer(Failure(QStringLiteral("not a JSON object: ") + error.errorString()), {});
    return;
  }
  const QJsonObject command = document.object();
  const QString op = command.value("op").toString();
  if (op == QLatin1String("wait")) {
    Wait(command);
    return;
  }
  if (op == QLatin1String("connect")) {
    Connect(command);
    return;
  }
  Answer(Run(command), command);
  // Quitting comes after the answer is written and flushed, so the driver still receives it.
  if (op == QLatin1String("quit")) QGuiApplication::quit();
}

// Carries out the operations that can be answered at once. Those that need no view come first; the
// rest share one lookup of the view's mirror.
QJsonObject RemoteControl::Run(const QJsonObject& command) {
  const QString op = command.value("op").toString();
  ViewHost& host = mApp.Host();
  if (op == QLatin1String("shown")) {
    QJsonArray shown;
    for (const auto& entry : host.ShownStates()) {
      // A shown state without a mirror is left out of the list.
      if (entry.mirror) shown.append(entry.mirror->Component());
    }
    return {{"ok", true}, {"shown", shown}};
  }
  if (op == QLatin1String("quit")) return {{"ok", true}};
  if (op == QLatin1String("disconnect")) {
    ServerConnectionService::Instance().DisconnectServer();
    return {{"ok", true}};
  }
  if (op == QLatin1String("pick")) {
    // The file a person would choose in the open photo picker, which headless cannot be clicked.
    QtPhotoGallery* gallery = mApp.Gallery();
    if (!gallery || !gallery->Picking()) return Failure(QStringLiteral("no photo picker is open"));
    const QString path = command.value("path").toString();
    // An empty or missing path cancels the picker instead of delivering a file.
    const bool taken = path.isEmpty() ? gallery->Cancel() : gallery->DeliverFile(path);
    return taken ? QJsonObject{{"ok", true}} : Failure(QStringLiteral("the picker did not take the file"));
  }
  // Figures: {"op":"frames","action":"start"} records the window's frames until
  // {"op":"frames","action":"stop"}, which answers with the intervals and render times (ms).
  if (op == QLatin1String("frames")) {
    // The recorder is made at first use and kept. Any action other than "start" counts as a stop,
    // and a stop before any start gives empty lists.
    if (!mFrames) mFrames = std::make_unique<FrameRecorder>(*mApp.Window());
    if (command.value("action").toString() == QLatin1String("start")) {
      mFrames->Start();
      return {{"ok", true}};
    }
    QJsonObject answer = mFrames->Stop();
    answer.insert("ok", true);
    return answer;
  }
  if (op == QLatin1String("screenshot")) {
    const QString path = command.value("path").toString();
    if (path.isEmpty()) return Failure(QStringLiteral("screenshot needs a path"));
    const QImage image = mApp.Window()->grabWindow();
    if (image.isNull() || !image.save(path)) return Failure(QStringLiteral("could not write ") + path);
    return {{"ok", true}};
  }

  if (op == QLatin1String("frameTimes")) {
    WatchFrames();
    QJsonArray core, render;
    for (double ms : mCoreMs) core.append(ms);
    for (double ms : mRenderMs) render.append(ms);
    // Emptied after copying, so each answer covers only the frames since the previous request.
    mCoreMs.clear();
    mRenderMs.clear();
    return {{"ok", true}, {"core", core}, {"render", render}};
  }

  const std::string view = command.value("view").toString().toStdString();
  StateObject* mirror = host.MirrorOf(view);
  // This check precedes the operation names below, so an unknown op without a drawn view is
  // reported as a view that is not drawn.
  if (!mirror) return Failure(QStringLiteral("%1 is not drawn").arg(QString::fromStdString(view)));

  if (op == QLatin1String("get")) {
    const QString field = command.value("field").toString();
    // Checked separately so that a missing field is an error rather than a null value.
    if (!mirror->contains(field)) return Failure(QStringLiteral("no field ") + field);
    return {{"ok", true}, {"value", QJsonValue::fromVariant(mirror->value(field))}};
  }
  if (op == QLatin1String("rows")) {
    ItemListModel* model = mirror->ListModel(command.value("list").toString().toStdString());
    if (!model) return Failure(QStringLiteral("no list ") + command.value("list").toString());
    QJsonArray rows;
    for (int row = 0; row < model->rowCount(); ++row) rows.append(QJsonObject::fromVariantMap(model->get(row)));
    return {{"ok", true}, {"rows", rows}};
  }
  if (op == QLatin1String("invoke")) {
    // Through the mirror, exactly as a tap in QML arrives.
    const bool taken = mirror->invoke(command.value("action").toString(), command.value("args").toArray().toVariantList());
    return taken ? QJsonObject{{"ok", true}} : Failure(QStringLiteral("the state refused the call"));
  }
  return Failure(QStringLiteral("unknown op ") + op);
}

// Polls every 20 ms from the event loop instead of blocking, so the app keeps drawing and further
// commands are read meanwhile. Without "seconds" the limit is 10 s; 2.5 gives 2500 ms.
void RemoteControl::Wait(const QJsonObject& command) {
  const QString view = command.value("view").toString();
  const double seconds = command.value("seconds").toDouble(10.0);
  auto deadline = std::make_shared<QDeadlineTimer>(static_cast<qint64>(seconds * 1000.0));
  auto* timer = new QTimer(this);
  timer->setInterval(20);
  // With a field, also until the field holds the value given.
  const QString field = command.value("field").toString();
  const QJsonValue want = command.value("value");
  // With "gone", until the view is no longer drawn (a pop-up that removed itself).
  const bool gone = command.value("gone").toBool(false);
  // With a list and a column instead, until a row of the list holds the value in that column
  // (with "gone", until none does); the answer carries the row.
  const QString list = command.value("list").toString();
  const QString column = command.value("column").toString();
  auto check = [this, timer, view, deadline, command, field, want, gone, list, column] {
    // Looked up afresh on each tick, because the view may appear or vanish between two ticks and a
    // kept pointer could dangle.
    StateObject* mirror = mApp.Host().MirrorOf(view.toStdString());
    QJsonObject answer{{"ok", true}};
    bool holds = false;
    if (!list.isEmpty()) {
      QJsonObject found;
      // An undrawn view or unknown list counts as having no rows, so with "gone" the wait is met
      // at once.
      ItemListModel* model = mirror ? mirror->ListModel(list.toStdString()) : nullptr;
      for (int row = 0; model && row < model->rowCount() && found.isEmpty(); ++row) {
        const QJsonObject candidate = QJsonObject::fromVariantMap(model->get(row));
        // JSON comparison is strict about type: the number 3 does not match the string "3".
        if (candidate.value(column) == want) found = candidate;
      }
      holds = gone ? found.isEmpty() : !found.isEmpty();
      if (!found.isEmpty()) answer.insert("row", found);
    } else {
      // Without a list, "gone" looks only at the view itself and ignores any field given.
      holds = gone ? mirror == nullptr
                   : mirror && (field.isEmpty() || QJsonValue::fromVariant(mirror->value(field)) == want);
    }
    // The condition is tested before the deadline, so one that comes true by the last tick still
    // succeeds.
    if (holds) {
      // Deleted later rather than here, since this lambda runs inside the timer's own signal.
      timer->deleteLater();
      Answer(answer, command);
    } else if (deadline->hasExpired()) {
      timer->deleteLater();
      Answer(Failure(view + (gone ? QStringLiteral(" was still drawn")
                             : field.isEmpty() ? QStringLiteral(" was not drawn in time")
                                             : QStringLiteral(" did not show ") + field + QStringLiteral(" in time"))),
             command);
    }
  };
  connect(timer, &QTimer::timeout, this, check);
  timer->start();
}

void RemoteControl::Connect(const QJsonObject& command) {
  // The whole road a real start takes: routes from the gateway, the socket, the server's
  // challenge answered with the salted digest, masked frames both ways, "connect.success".
  const double seconds = command.value("seconds").toDouble(15.0);
  struct Pending {
    bool answered = false;
    torv::rx::CompositeDisposable subscriptions;
  };
  // Shared by the three possible outcomes, success, failure and timeout, so that whichever comes
  // first gives the only answer.
  auto pending = std::make_shared<Pending>();
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  auto finish = [this, pending, timer, command](QJsonObject answer) {
    // Later outcomes stop here, before a second answer is written.
    if (pending->answered) return;
    pending->answered = true;
    pending->subscriptions.Dispose();
    timer->stop();
    timer->deleteLater();
    Answer(std::move(answer), command);
  };
  ServerConnectionService& service = ServerConnectionService::Instance();
  // Subscribed before ConnectToServer is called, so an event raised during that call is not
  // missed.
  pending->subscriptions.Add(service.OnConnected.Subscribe([finish](const torv::rx::Unit&) { finish({{"ok", true}}); }));
  pending->subscriptions.Add(service.OnConnectedFailed.Subscribe(
      [finish](const torv::rx::Unit&) { finish(Failure(QStringLiteral("the server could not be reached"))); }));
  connect(timer, &QTimer::timeout, this,
          [finish] { finish(Failure(QStringLiteral("the server did not accept the connection in time"))); });
  timer->start(static_cast<int>(seconds * 1000.0));
  service.ConnectToServer();
}

void RemoteControl::Answer(QJsonObject answer, const QJsonObject& command) {
  // Echoed unchanged, whatever its JSON type, and left out when the command had none.
  if (command.contains("id")) answer.insert("id", command.value("id"));
  // Start-up log lines share standard output; the mark tells a driver which lines answer it.
  const QByteArray text = QByteArrayLiteral("@drive ") + QJsonDocument(answer).toJson(QJsonDocument::Compact);
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
  std::fputc('\n', stdout);
  // Output to a pipe is normally held in a buffer; without the flush a driver could wait for an
  // answer already written.
  std::fflush(stdout);
}

}  // namespace torv::shell

/*
 * Waits on a window's swapped frames until a named screen is visible and, if a condition was
 * given, its state meets it, then emits the process's age and resident memory. Each swap queues a
 * Check on the probe, and the first that passes sets mDone, so one probe reports at most once.
 * Both figures come from Linux's /proc at that moment, with -1 for one that could not be read.
 */
#include "shell/startup_probe.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <unistd.h>

#include "bridge/state_object.h"
#include "bridge/view_host.h"

namespace torv::shell {

StartupProbe::StartupProbe(QQuickWindow& window, ViewHost& host, QString component, Ready ready, QObject* parent)
    : QObject(parent), mWindow(window), mHost(host), mComponent(std::move(component)), mReady(std::move(ready)) {
  // frameSwapped comes from the render thread with a threaded render loop.
  connect(&mWindow, &QQuickWindow::frameSwapped, this, &StartupProbe::Check, Qt::QueuedConnection);
}

StartupProbe::Ready StartupProbe::RatingShown() {
  return [](const StateObject& state) {
    const QString rating = state.value(QStringLiteral("rankValue")).toString();
    return !rating.isEmpty() && rating != QStringLiteral("0.00");
  };
}

StartupProbe::Ready StartupProbe::LogoShown() {
  return [](const StateObject& state) { return state.value(QStringLiteral("logoAlpha")).toDouble() >= 0.99; };
}

double StartupProbe::SecondsSinceLaunch() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  QFile uptime(QStringLiteral("/proc/uptime"));
  if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) return -1;
  QByteArray s = stat.readAll();
  // Fields after the command name, which is in parentheses and may hold spaces.
  int close = s.lastIndexOf(')');
  if (close < 0) return -1;
  // Skipping the parenthesis and the space after it makes fields[0] the line's third field.
  QList<QByteArray> fields = s.mid(close + 2).split(' ');
  // Field 22 of the line (start time in clock ticks) is the 20th after the name.
  if (fields.size() < 20) return -1;
  double startTicks = fields[19].toDouble();
  double now = uptime.readAll().split(' ').value(0).toDouble();
  // Both times count from boot: at 100 ticks a second, a start of 5000 and an uptime of 62.5 give
  // 12.5 s.
  return now - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long StartupProbe::ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // For "VmRSS:   1234 kB" this drops the label and padding, then takes 1234.
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

void StartupProbe::Check() {
  if (mDone) return;
  QQuickItem* item = mHost.ItemOf(mComponent.toStdString());
  if (!item || !item->isVisible()) return;
  if (mReady) {
    const StateObject* state = mHost.MirrorOf(mComponent.toStdString());
    if (!state || !mReady(*state)) return;
  }
  // Set before the signal, so a slot that runs the event loop cannot trigger a second measurement.
  mDone = true;
  emit measured(SecondsSinceLaunch(), ResidentKiB());
}

}  // namespace torv::shell

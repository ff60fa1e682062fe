#pragma once
// Measures the cold start: the time from the process's launch to the first frame that shows
// the entrance screen, and the resident memory at that moment. Read from /proc, so the
// figures include loading the program and its libraries.

#include <QObject>
#include <QString>
#include <functional>

class QQuickWindow;

namespace torv::shell {

class ViewHost;
class StateObject;

class StartupProbe : public QObject {
  Q_OBJECT

 public:
  // `ready`, when given, must also hold for the screen's state (say, its numbers have come).
  using Ready = std::function<bool(const StateObject& state)>;
  StartupProbe(QQuickWindow& window, ViewHost& host, QString component = QStringLiteral("EntranceScene"),
               Ready ready = {}, QObject* parent = nullptr);

  // For the dashboard's panel: the player's rating has come from the server.
  static Ready RatingShown();
  // For the start screen: the logo's fade is over (within its last frame or two).
  static Ready LogoShown();

  // Seconds since this process started, from the kernel's start time.
  static double SecondsSinceLaunch();
  // The resident set size in kibibytes, or -1 when unknown.
  static long ResidentKiB();

 signals:
  void measured(double seconds, long residentKiB);

 private:
  void Check();

  QQuickWindow& mWindow;
  ViewHost& mHost;
  QString mComponent;
  Ready mReady;
  bool mDone = false;
};

}  // namespace torv::shell

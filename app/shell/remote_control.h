#pragma once
// Lets another program drive the running app through the same bridge QML uses: it reads one
// JSON command per line on standard input and answers each with one JSON line on standard
// output, marked "@drive " (start-up log lines share the stream). End-to-end tests start the real binary with --drive and sign in, tap and read the
// screens this way, so what they check is what a person would see and touch.
//
//   {"op":"shown"}                                     → {"ok":true,"shown":["Header","EntranceScene"]}
//   {"op":"wait","view":"EntranceScene","seconds":10}  → {"ok":true} once it is drawn, or ok false
//   {"op":"wait","view":"LoginScene","field":"loginEnabled","value":true,"seconds":10}
//                                                      → {"ok":true} once it is drawn with that value
//   {"op":"get","view":"EntranceScene","field":"loginText"}            → {"ok":true,"value":"Login"}
//   {"op":"rows","view":"X","list":"players"}          → {"ok":true,"rows":[{...}, ...]}
//   {"op":"invoke","view":"EntranceScene","action":"login","args":[]}  → {"ok":true}
//   {"op":"screenshot","path":"/tmp/a.png"}            → {"ok":true}
//   {"op":"connect","seconds":15}                      → {"ok":true} once the server accepted the
//                                                        connection, or ok false (refused, gave up
//                                                        or not in time)
//   {"op":"disconnect"}                                → {"ok":true}
//   {"op":"frameTimes"}                                → {"ok":true,"core":[ms...],"render":[ms...]}:
//                                                        the frames since the last ask (the core's
//                                                        work per frame, the window's render per
//                                                        frame), for figures
//   {"op":"wait","view":"X","gone":true,"seconds":5}   → {"ok":true} once X is no longer drawn
//   {"op":"quit"}                                      → {"ok":true}, then the app quits
//
// Every answer carries the command's "id" back when it had one. A command that cannot be
// carried out answers ok false with a "why"; the app goes on.

#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QElapsedTimer>
#include <QTimer>
#include <vector>
#include <memory>

namespace torv::shell {

class FrameRecorder;

class ShellApp;

class RemoteControl : public QObject {
  Q_OBJECT

 public:
  explicit RemoteControl(ShellApp& app, QObject* parent = nullptr);
  ~RemoteControl() override;

 private:
  void ReadInput();
  void Handle(const QByteArray& line);
  QJsonObject Run(const QJsonObject& command);
  void Wait(const QJsonObject& command);
  void Connect(const QJsonObject& command);
  void Answer(QJsonObject answer, const QJsonObject& command);

  void WatchFrames();

  ShellApp& mApp;
  std::unique_ptr<QSocketNotifier> mInput;
  // The last few thousand frame times, taken by "frameTimes".
  std::vector<double> mCoreMs;
  std::vector<double> mRenderMs;
  QElapsedTimer mFrameClock;
  qint64 mRenderStart = -1;
  bool mWatching = false;
  QByteArray mBuffer;
  std::unique_ptr<FrameRecorder> mFrames;
};

}  // namespace torv::shell

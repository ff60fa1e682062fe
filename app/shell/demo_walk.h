#pragma once
// The scripted walk of `make demo`: it goes through every screen that exists, the way a user
// would (the taps go through the same actions the buttons invoke), shows the dialog, the
// busy indicator and a shop toast over the entrance screen, and writes one PNG per screen.
// Later screens add their steps here.

#include <QDir>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace torv::shell {

class ShellApp;

class DemoWalk : public QObject {
  Q_OBJECT

 public:
  DemoWalk(ShellApp& app, QString outDir, QObject* parent = nullptr);

  void Start();
  const QStringList& Written() const { return mWritten; }

 signals:
  // ok false: a step did not come about in time; `why` names it.
  void finished(bool ok, const QString& why);

 private:
  struct Step {
    QString name;                  // what the step waits for, for the failure message
    std::function<bool()> ready;   // polled after each frame
    std::function<void()> then;    // runs once ready
  };
  void Add(QString name, std::function<bool()> ready, std::function<void()> then = {});
  void Shot(const QString& file);
  void WaitFrames(int frames);
  void Poll();
  double Number(const char* component, const char* field) const;
  bool Flag(const char* component, const char* field) const;
  bool Drawn(const char* component) const;
  void Tap(const char* component, const char* action);

  ShellApp& mApp;
  QDir mOut;
  std::vector<Step> mSteps;
  std::size_t mNext = 0;
  int mStepFrames = 0;
  QStringList mWritten;
  bool mFailed = false;
};

}  // namespace torv::shell

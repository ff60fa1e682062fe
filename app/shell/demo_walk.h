#pragma once
// The scripted walk of `make demo`: it goes through every screen that exists, the way a user
// would (the taps go through the same actions the buttons invoke), shows the dialog, the
// busy indicator and a shop toast over the entrance screen, and writes one PNG per screen.
// With the demo account given (TORVCARD_DEMO_MAIL and TORVCARD_DEMO_PASSWORD, which
// `make demo` reads from the devserver it starts) it signs in and walks the account screens,
// the user menu and sign-out, once in English and once in Japanese (the stored language
// choice). Later screens add their steps here.

#include <QDir>
#include <QObject>
#include <QString>
#include <QVariantList>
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
  void Tap(const char* component, const char* action, const QVariantList& args = {});
  QString Text(const char* component, const char* field) const;
  // The account screens, the user menu and sign-out, with files ending in `suffix`.
  void AddSignedInWalk(const QString& suffix, const QString& mail, const QString& password);
  // The player editor in its edit and creation variants, both adjust overlays and the
  // editor's dialogs, from an open user menu back to an open user menu.
  void AddPlayerEditorWalk(const std::function<void(const char*)>& shot);
  // Hands the open photo picker a photo of its own making, as a person picking one would.
  void PickDemoPhoto(bool card);
  // Into the demo bar (its beacon into the beacon file, when the walk has one), its coupons and
  // messages, then the friends and a conversation.
  void AddShopAndSocialWalk(const std::function<void(const char*)>& shot);
  // The first row of a view's list whose column holds the value; an empty map when none.
  QVariantMap Row(const char* component, const char* list, const char* column, const QVariant& value) const;
  int Rows(const char* component, const char* list) const;

  ShellApp& mApp;
  QDir mOut;
  std::vector<Step> mSteps;
  std::size_t mNext = 0;
  int mStepFrames = 0;
  QStringList mWritten;
  bool mFailed = false;
  QString mPhotoDir;
};

}  // namespace torv::shell

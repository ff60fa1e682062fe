/*
 * Lets the user pick one image through a QML file dialog and hands the result to a callback.
 * PickImage keeps the callback in mDone, and its being set is what marks a pick as open. A choice,
 * a cancel or a delivered file closes the dialog first and then answers through Finish.
 */
#include "platform/qt_photo_gallery.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>
#include <cstring>
#include <memory>

#include "base/log.h"
#include "platform/photo_file_reader.h"

namespace torv::shell {

namespace {
device::PickedPhoto Refused(const char* key) {
  device::PickedPhoto picked;
  picked.refusal = key;
  return picked;
}
const char* kDialogQml = R"qml(import QtQuick
import QtQuick.Dialogs
FileDialog {
    fileMode: FileDialog.OpenFile
    nameFilters: ["Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"]
}
)qml";
}  // namespace

QtPhotoGallery::QtPhotoGallery(QQmlEngine& engine, QQuickWindow* window, QObject* parent)
    : QObject(parent), mEngine(engine), mWindow(window) {}

QtPhotoGallery::~QtPhotoGallery() {
  // Dropped first, so tearing the gallery down does not call back into its user.
  mDone = nullptr;
  CloseDialog();
}

device::PickedPhoto QtPhotoGallery::ReadPhoto(const QString& path, int maxSize) { return ReadPhotoFile(path, maxSize); }

void QtPhotoGallery::PickImage(int maxSize, std::function<void(device::PickedPhoto)> done) {
  if (mDone) {
    device::PickedPhoto cancelled;
    cancelled.cancelled = true;
    Finish(std::move(cancelled));
  }
  mDone = std::move(done);
  mMaxSize = maxSize;
  QQmlComponent component(&mEngine);
  component.setData(kDialogQml, QUrl(QStringLiteral("qrc:/TorvCard/PhotoPicker.qml")));
  // The picker's own QML implementation finds its window through its parent item, so it is
  // made inside the window's content from the start.
  QObject* dialog = component.beginCreate(mEngine.rootContext());
  if (!dialog) {
    Log::e("the file picker could not be made: " + component.errorString().toStdString());
    Finish(Refused("PhotoNoGallery"));
    return;
  }
  // beginCreate holds completion back until completeCreate, which leaves room to set the parent in
  // between.
  if (mWindow) dialog->setParent(mWindow->contentItem());
  component.completeCreate();
  mDialog = dialog;
  connect(dialog, SIGNAL(accepted()), this, SLOT(OnAccepted()));
  connect(dialog, SIGNAL(rejected()), this, SLOT(OnRejected()));
  QMetaObject::invokeMethod(dialog, "open");
}

void QtPhotoGallery::OnAccepted() {
  // The address has to be read before CloseDialog, which clears mDialog.
  const QUrl url = mDialog ? mDialog->property("selectedFile").toUrl() : QUrl();
  CloseDialog();
  Finish(ReadPhoto(url.toLocalFile(), mMaxSize));
}

void QtPhotoGallery::OnRejected() {
  CloseDialog();
  device::PickedPhoto cancelled;
  cancelled.cancelled = true;
  Finish(std::move(cancelled));
}

bool QtPhotoGallery::DeliverFile(const QString& path) {
  if (!mDone) return false;
  CloseDialog();
  Finish(ReadPhoto(path, mMaxSize));
  return true;
}

bool QtPhotoGallery::Cancel() {
  if (!mDone) return false;
  OnRejected();
  return true;
}

void QtPhotoGallery::CloseDialog() {
  if (!mDialog) return;
  QObject* dialog = mDialog.data();
  mDialog.clear();
  // Cut off before closing, so a signal sent while the dialog closes does not arrive as a second
  // answer.
  disconnect(dialog, nullptr, this, nullptr);
  QMetaObject::invokeMethod(dialog, "close");
  // Deferred because this can run inside the dialog's own accepted or rejected signal.
  dialog->deleteLater();
}

void QtPhotoGallery::Finish(device::PickedPhoto picked) {
  // mDone is emptied before the call, so the callback may start another pick without losing it.
  auto done = std::move(mDone);
  mDone = nullptr;
  if (done) done(std::move(picked));
}

}  // namespace torv::shell

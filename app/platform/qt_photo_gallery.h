#pragma once
// The desktop's photo gallery: the system's file picker (Qt Quick Dialogs FileDialog, images
// only) over the app's window, and Qt's image readers for PNG and JPEG, with the EXIF
// orientation applied and the picture scaled down while it is read. A file too large to be a
// photo, or one that does not read as a picture, is refused with the text that says so.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "device/photo_gallery.h"

class QQmlEngine;
class QQuickWindow;

namespace torv::shell {

class QtPhotoGallery final : public QObject, public device::IPhotoGallery {
  Q_OBJECT

 public:
  QtPhotoGallery(QQmlEngine& engine, QQuickWindow* window, QObject* parent = nullptr);
  ~QtPhotoGallery() override;

  void PickImage(int maxSize, std::function<void(device::PickedPhoto)> done) override;
  // Answers the open pick with this file, as if it had been chosen in the picker (a headless
  // run cannot click a dialog); false when no pick is open.
  bool DeliverFile(const QString& path);
  // Ends the open pick as a cancel; false when none is open.
  bool Cancel();
  bool Picking() const { return static_cast<bool>(mDone); }

  // Reads a photo file as the gallery hands it on: at most `maxSize` pixels on its longer side.
  static device::PickedPhoto ReadPhoto(const QString& path, int maxSize);

 private slots:
  void OnAccepted();
  void OnRejected();

 private:
  void CloseDialog();
  void Finish(device::PickedPhoto picked);

  QQmlEngine& mEngine;
  QPointer<QQuickWindow> mWindow;
  QPointer<QObject> mDialog;
  std::function<void(device::PickedPhoto)> mDone;
  int mMaxSize = 1024;
};

}  // namespace torv::shell

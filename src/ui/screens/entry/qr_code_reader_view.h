#pragma once
// The QR reader overlay: the camera picture with a frame to aim at, a back button, and while
// the server is asked about a decoded code, a busy line. What a decoded text means is the
// view model's (machine entry, adding a friend); when it is done the overlay closes and a
// message says so. Without permission or without a camera the overlay closes at once.
//
// Drawn by the shell from its ViewState (component "QRCodeReaderView", layer Overlay).
// Fields:
//   headerTitle      text    the title ("QR Camera")
//   phase            text    "permission" (asking), "scanning", "waiting" (a code was read, the
//                            server is asked), "failed" (the server's answer was a failure
//                            notice, shown by its own dialog; only back remains), "closed"
//   busy             bool    the busy indicator is shown (phase "waiting")
//   cameraImage      image   the latest camera picture (empty before the first frame)
//   cameraWidth, cameraHeight  number  its size in pixels
//   cameraRotation   number  degrees to turn the picture (the camera's video rotation)
//   cameraMirrored   bool    the picture arrives upside down and is drawn flipped
//   hintText, waitingText, failedText, backText   text  (localized)
// Actions: "back".

#include <cstdint>
#include <memory>
#include <string>

#include "platform/camera_source.h"
#include "runtime/component.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "services/checkin/qr_code_reader_view_model_base.h"
#include "ui/screens/entry/qr_decode_worker.h"
#include "ui/view_state.h"

namespace torv::ui {

class QRCodeReaderView : public runtime::Component {
 public:
  static constexpr int kRequestWidth = 1280;
  static constexpr int kRequestHeight = 720;
  static constexpr int kFrameRate = 30;

  QRCodeReaderView();
  ~QRCodeReaderView() override;

  // Binds the view model (kept for the overlay's life) and acts on its permission answer.
  void SetViewModel(std::unique_ptr<QRCodeReaderViewModelBase> viewModel, bool machineEntry);
  void OnDecodeQR(const std::string& value);
  void OnClickBack() { Hide(); }
  // Stops the camera and the worker and takes the overlay away.
  void Hide();
  // Stops the camera and the worker, leaving the overlay.
  void QuitQRCamera();

  // Tests: the worker's pause after a miss.
  void SetMissPauseMillis(int millis) { mMissPauseMillis = millis; }

  // The decode worker while the camera runs, else null; tests wait on it for a frame's end.
  const QrDecodeWorker* DecodeWorker() const { return mWorker.get(); }

  ViewState& View() { return mView; }
  bool MachineEntry() const { return mMachineEntry; }
  bool CameraStarted() const { return mCameraStarted; }
  bool IsQuit() const { return _isQuit; }

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartCamera();
  // The reader cannot work here: a message with a way out instead of a silent close.
  void TellNoCamera();
  void StartWorker();
  void OnDone();

  ViewState mView{"QRCodeReaderView", ViewLayer::Overlay};
  Field<std::string> _headerTitle;
  Field<std::string> mPhase;
  Field<bool> mBusy;
  Field<ImageHandle> _cameraImage;
  Field<double> mCameraWidth;
  Field<double> mCameraHeight;
  Field<double> mCameraRotation;
  Field<bool> mCameraMirrored;

  std::unique_ptr<QRCodeReaderViewModelBase> _viewModel;
  bool mMachineEntry = true;
  bool _isQuit = false;
  bool mCameraStarted = false;
  bool mHidden = false;
  int _camerawidht = kRequestWidth;
  int _cameraheight = kRequestHeight;
  int mMissPauseMillis = QrDecodeWorker::kMissPauseMillis;
  std::uint64_t mLastFrame = 0;
  const platform::Image* mShownImage = nullptr;
  std::unique_ptr<QrDecodeWorker> mWorker;
  rx::CompositeDisposable mSubscriptions;
  rx::Lifetime mLifetime;
};

}  // namespace torv::ui

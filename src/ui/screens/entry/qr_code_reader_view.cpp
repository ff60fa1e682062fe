#include "ui/screens/entry/qr_code_reader_view.h"

#include <utility>

#include "api/api_caller.h"
#include "base/log.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "ui/dialog.h"
#include "ui/screens/dashboard_scene.h"

namespace torv::ui {

QRCodeReaderView::QRCodeReaderView() {
  _headerTitle = mView.DeclareText("headerTitle");
  mPhase = mView.DeclareText("phase", "permission");
  mBusy = mView.DeclareBool("busy", false);
  _cameraImage = mView.DeclareImage("cameraImage");
  mCameraWidth = mView.DeclareNumber("cameraWidth", 0);
  mCameraHeight = mView.DeclareNumber("cameraHeight", 0);
  mCameraRotation = mView.DeclareNumber("cameraRotation", 0);
  mCameraMirrored = mView.DeclareBool("cameraMirrored", false);
  mView.DeclareLocalized("hintText", "QRReaderHint");
  mView.DeclareLocalized("waitingText", "QRReaderWaiting");
  mView.DeclareLocalized("failedText", "QRReaderFailed");
  mView.DeclareLocalized("backText", "Back");
  mView.DeclareAction("back", [this] { OnClickBack(); });
}

QRCodeReaderView::~QRCodeReaderView() {
  if (mWorker) mWorker->Stop();
  mLifetime.End();
}

void QRCodeReaderView::Start() {
  _headerTitle.Set("QR Camera");
  mView.Publish();
}

void QRCodeReaderView::SetViewModel(std::unique_ptr<QRCodeReaderViewModelBase> viewModel, bool machineEntry) {
  _viewModel = std::move(viewModel);
  mMachineEntry = machineEntry;
  if (!_viewModel) return;
  _viewModel->PermissionGiven().Subscribe(mLifetime.Guard([this](const rx::Unit&) { StartCamera(); })).AddTo(mSubscriptions);
  _viewModel->PermissionDenied()
      .Subscribe(mLifetime.Guard([this](const rx::Unit&) {
        Log::w("use camera permission denied.");
        // A desktop without a camera refuses the permission for want of one: say so, or the
        // tap that opened the reader would seem to do nothing.
        if (!platform::Platform::Camera().HasCamera()) TellNoCamera();
        Hide();
      }))
      .AddTo(mSubscriptions);
}

void QRCodeReaderView::TellNoCamera() {
  if (auto* dialog = Dialog::Instance()) {
    (void)dialog->Show(ViewState::LookupText("QrNoCamera"), std::string("OK"), std::nullopt, {}, {}, true);
  }
}

void QRCodeReaderView::StartCamera() {
  if (mHidden) return;
  Log::i("camera permission is given.");
  auto& camera = platform::Platform::Camera();
  if (!camera.HasCamera()) {
    Log::e("camera not found on this device.");
    TellNoCamera();
    Hide();
    return;
  }
  if (!camera.Start(_camerawidht, _cameraheight, kFrameRate)) {
    // A camera that is there but will not start is, to the person holding the phone, none.
    Log::e("camera not found on this device.");
    TellNoCamera();
    Hide();
    return;
  }
  mCameraStarted = true;
  mLastFrame = 0;
  mPhase.Set("scanning");
  StartWorker();
}

void QRCodeReaderView::StartWorker() {
  if (!mCameraStarted || _isQuit || mWorker) return;
  QrDecodeWorker::Callbacks callbacks;
  callbacks.onLog = [](const std::string& line) { Log::i(line); };
  callbacks.onDecoded = mLifetime.Guard([this](const std::string& text) { OnDecodeQR(text); });
  callbacks.onError = mLifetime.Guard([this](const std::string& message) {
    Log::e(message);
    Hide();
  });
  mWorker = std::make_unique<QrDecodeWorker>(platform::QrCodeDecoder({.autoRotate = true, .tryHarder = false}),
                                             std::move(callbacks), mMissPauseMillis);
  mWorker->Start();
}

void QRCodeReaderView::OnEnable() { StartWorker(); }

void QRCodeReaderView::OnDisable() {
  if (mCameraStarted) QuitQRCamera();
}

void QRCodeReaderView::Update() {
  if (!mCameraStarted || _isQuit) return;
  auto& camera = platform::Platform::Camera();
  if (!camera.IsPlaying()) return;
  auto frame = camera.LatestFrame();
  if (!frame || frame->number == mLastFrame) return;
  mLastFrame = frame->number;
  const auto& image = frame->image;
  mCameraWidth.Set(image->width);
  mCameraHeight.Set(image->height);
  mCameraRotation.Set(frame->rotationDegrees);
  mCameraMirrored.Set(frame->verticallyMirrored);
  // A still picture repeats the same pixels: the shell is handed a new picture only when
  // the pixels are new.
  if (image.get() != mShownImage) {
    mShownImage = image.get();
    _cameraImage.Set(ImageHandle::FromPixels(image->width, image->height, image->pixels));
  }
  if (mWorker) {
    mWorker->SetFrameSize(image->width, image->height);
    mWorker->Offer(image);
  }
}

void QRCodeReaderView::OnDecodeQR(const std::string& value) {
  Log::i("QR Decode!" + value);
  if (!_viewModel || mHidden) return;
  // The code is read; until the view model is done the camera has nothing more to do.
  QuitQRCamera();
  mPhase.Set("waiting");
  mBusy.Set(true);
  // A failure notice instead of a reply never reaches the view model: the queue shows its own
  // dialog, and the overlay stops looking busy and waits for the back button.
  if (auto* api = APICaller::Instance()) {
    api->onFailAPI
        .Add(mLifetime.Guard([this] {
          if (mPhase.Get() != "waiting") return;
          mBusy.Set(false);
          mPhase.Set("failed");
        }))
        .AddTo(mSubscriptions);
  }
  _viewModel->DetectQRCode(value, mLifetime.Guard([this] { OnDone(); }));
}

void QRCodeReaderView::OnDone() {
  const std::string key = _viewModel ? _viewModel->DoneMessageKey() : std::string("enteredmachine");
  Hide();
  if (auto* dialog = Dialog::Instance()) dialog->Show(ViewState::LookupText(key), std::string("OK"));
  // The reader sits over the dashboard: back on it, as if it had just started.
  if (auto* dashboard = GetRuntime().FindObjectOfType<DashBoardScene>()) dashboard->OpenEntryIfBackFromQr();
}

void QRCodeReaderView::QuitQRCamera() {
  _isQuit = true;
  if (mWorker) mWorker->Stop();
  if (mCameraStarted) platform::Platform::Camera().Stop();
  mCameraStarted = false;
}

void QRCodeReaderView::Hide() {
  if (mHidden) return;
  mHidden = true;
  QuitQRCamera();
  mBusy.Set(false);
  mPhase.Set("closed");
  mView.Withdraw();
  GetRuntime().Destroy(Object());
}

void QRCodeReaderView::OnDestroy() {
  QuitQRCamera();
  mSubscriptions.Dispose();
}

}  // namespace torv::ui

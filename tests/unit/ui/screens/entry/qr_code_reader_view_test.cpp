// The QR reader overlay with the real decoder on its real worker thread, fed by the file
// camera playing real pictures of QR codes: what it does with permission, without a camera,
// with a code, two codes, no code, a frame it cannot read, and the back button.

#include "ui/screens/entry/qr_code_reader_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/file_camera_source.h"
#include "platform/permission_service.h"
#include "platform/qr_code_generator.h"
#include "platform/platform.h"
#include "runtime/rx/observable.h"
#include "ui/dialog.h"
#include "ui/screens/entry/qr_decode_worker.h"
#include "unit/ui/ui_runtime_fixture.h"

namespace torv::ui::testing {
namespace {

std::string Fixture(const std::string& name) {
  return (std::filesystem::path(TORV_SOURCE_DIR) / "tests/fixtures/qr" / name).string();
}

class FixedPermission : public platform::IPermissionService {
 public:
  explicit FixedPermission(bool allowed) : mAllowed(allowed) {}
  rx::Observable<bool> RequestCameraPermission() override { return rx::Observable<bool>::Return(mAllowed); }

 private:
  bool mAllowed;
};

// Records the texts handed to it; the test decides when handling is over.
class RecordingViewModel : public QRCodeReaderViewModelBase {
 public:
  using QRCodeReaderViewModelBase::QRCodeReaderViewModelBase;
  void DetectQRCode(const std::string& value, std::function<void()> callback) override {
    texts.push_back(value);
    done = std::move(callback);
  }
  std::string DoneMessageKey() const override { return "enteredmachine"; }
  std::vector<std::string> texts;
  std::function<void()> done;
};

// A camera whose frame says it is larger than its pixels: what a broken driver might deliver.
class BrokenCamera : public platform::NoCamera {
 public:
  bool HasCamera() const override { return true; }
  bool Start(int, int, int) override { return playing = true; }
  void Stop() override { playing = false; }
  bool IsPlaying() const override { return playing; }
  std::shared_ptr<const platform::CameraFrame> LatestFrame() const override {
    auto frame = std::make_shared<platform::CameraFrame>();
    frame->image = std::make_shared<platform::Image>(platform::Image{640, 480, std::vector<std::uint8_t>(100)});
    frame->number = 1;
    return frame;
  }
  bool playing = false;
};

class QRCodeReaderViewTest : public UiRuntimeTest {
 protected:
  QRCodeReaderViewTest() {
    Create<Dialog>("Dialog");
    Frame();
  }
  ~QRCodeReaderViewTest() override {
    platform::Platform::InstallCamera(nullptr);
    platform::PermissionServiceFactory::SetService(nullptr);
  }

  RecordingViewModel* Open(bool allowed = true) {
    permission = std::make_unique<FixedPermission>(allowed);
    auto vm = std::make_unique<RecordingViewModel>(*permission);
    auto* raw = vm.get();
    auto& object = rt.CreateObject("QRCodeReader");
    view = &object.AddComponent<QRCodeReaderView>();
    ref = object.GetRef();
    view->SetMissPauseMillis(1);
    view->SetViewModel(std::move(vm), true);
    Frame();
    return raw;
  }
  void ShowCamera(const std::string& fixture) {
    camera = std::make_unique<platform::FileCameraSource>(Fixture(fixture));
    platform::Platform::InstallCamera(camera.get());
  }
  bool Closed() const { return !ref.Get(); }
  // The decode worker is a real thread: after each frame that handed it a picture, wait until
  // it has finished with that picture, so the next frame sees what it reported.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      if (done()) return true;
      const auto* worker = view && !Closed() ? view->DecodeWorker() : nullptr;
      const std::uint64_t before = worker ? worker->FramesDone() : 0;
      Frame();
      worker = view && !Closed() ? view->DecodeWorker() : nullptr;
      if (worker && !worker->SlotEmpty()) {
        EXPECT_TRUE(worker->WaitFramesDone(before + 1, kBound));
      }
    }
    return done();
  }
  static constexpr std::chrono::seconds kBound{10};  // a hung worker fails, it does not hang the suite

  std::unique_ptr<FixedPermission> permission;
  std::unique_ptr<platform::FileCameraSource> camera;
  QRCodeReaderView* view = nullptr;
  runtime::ObjectRef ref;
};

TEST_F(QRCodeReaderViewTest, ACodeInViewIsReadOnceAndTheMessageFollowsWhenHandled) {
  ShowCamera("rotated-30.png");
  auto* vm = Open();
  EXPECT_TRUE(view->View().IsPublished());
  EXPECT_EQ(std::get<std::string>(view->View().Get("headerTitle")), "QR Camera");
  EXPECT_TRUE(view->CameraStarted());
  EXPECT_TRUE(camera->IsPlaying());
  ASSERT_TRUE(PumpUntil([&] { return !vm->texts.empty(); }));
  EXPECT_EQ(vm->texts, (std::vector<std::string>{"TVPRO-0001"}));
  // Read and handed over: the camera rests, the overlay shows it is waiting for the answer.
  EXPECT_FALSE(camera->IsPlaying());
  EXPECT_EQ(std::get<std::string>(view->View().Get("phase")), "waiting");
  EXPECT_TRUE(std::get<bool>(view->View().Get("busy")));
  EXPECT_FALSE(std::get<ImageHandle>(view->View().Get("cameraImage")).Empty());
  EXPECT_EQ(std::get<double>(view->View().Get("cameraWidth")), 640);
  EXPECT_TRUE(log.Has(LogLevel::Info, "Start ReadQRCode Thread."));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Decode Barcode. TVPRO-0001"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "QR Decode!TVPRO-0001"));
  EXPECT_TRUE(PumpUntil([&] { return log.Has(LogLevel::Info, "QRCodeReader Thread is over."); }));

  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(vm->texts.size(), 1u) << "one reader reads one code";
  EXPECT_FALSE(Dialog::Instance()->IsShowing());
  vm->done();
  Frame();
  Frame();
  EXPECT_TRUE(Closed());
  auto* dialog = Dialog::Instance();
  EXPECT_TRUE(dialog->IsShowing());
  EXPECT_EQ(std::get<std::string>(dialog->View().Get("message")), ViewState::LookupText("enteredmachine"));
}

TEST_F(QRCodeReaderViewTest, TwoCodesInViewGiveOneText) {
  ShowCamera("two-codes.png");
  auto* vm = Open();
  ASSERT_TRUE(PumpUntil([&] { return !vm->texts.empty(); }));
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_EQ(vm->texts.size(), 1u);
  EXPECT_TRUE(vm->texts[0] == "TVPRO-0001" || vm->texts[0] == "TVPRO-0002");
}

TEST_F(QRCodeReaderViewTest, NoPermissionOrNoCameraClosesAtOnceAndOnlyAMissingCameraIsTold) {
  struct Case {
    const char* name;
    bool allowed;
    bool camera;
    LogLevel level;
    const char* line;
  } cases[] = {
      {"refused", false, true, LogLevel::Warning, "use camera permission denied."},
      {"no camera", true, false, LogLevel::Error, "camera not found on this device."},
      // A desktop without a camera refuses for want of one.
      {"refused, no camera", false, false, LogLevel::Warning, "use camera permission denied."},
  };
  for (const auto& c : cases) {
    if (c.camera) {
      ShowCamera("rotated-30.png");
    } else {
      camera.reset();
      platform::Platform::InstallCamera(nullptr);
    }
    log.Clear();
    Open(c.allowed);
    Frame();
    EXPECT_TRUE(Closed()) << c.name;
    EXPECT_TRUE(log.Has(c.level, c.line)) << c.name;
    if (c.camera) {
      EXPECT_FALSE(Dialog::Instance()->IsShowing()) << c.name;
    } else {
      ASSERT_TRUE(Dialog::Instance()->IsShowing()) << c.name;
      EXPECT_EQ(std::get<std::string>(Dialog::Instance()->View().Get("message")), ViewState::LookupText("QrNoCamera"));
      Dialog::Instance()->View().Invoke("positive");
      for (int i = 0; i < 20; ++i) Frame();
    }
    if (camera) {
      EXPECT_FALSE(camera->IsPlaying()) << c.name;
    }
  }
}

TEST_F(QRCodeReaderViewTest, WithoutACodeItKeepsLookingUntilBack) {
  ShowCamera("blurred-unreadable.png");
  auto* vm = Open();
  // Three pictures looked at and missed, each followed by a fresh one.
  ASSERT_TRUE(PumpUntil([&] { return view->DecodeWorker() && view->DecodeWorker()->FramesDone() >= 3; }));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(vm->texts.empty());
  EXPECT_EQ(std::get<std::string>(view->View().Get("phase")), "scanning");
  EXPECT_TRUE(view->View().Invoke("back"));
  Frame();
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(camera->IsPlaying());
  EXPECT_TRUE(log.Has(LogLevel::Info, "QRCodeReader Thread is over."));
  EXPECT_FALSE(Dialog::Instance()->IsShowing()) << "leaving by back says nothing";
}

TEST_F(QRCodeReaderViewTest, AFrameTheDecoderCannotReadClosesTheReaderWithTheError) {
  BrokenCamera broken;
  platform::Platform::InstallCamera(&broken);
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
  EXPECT_TRUE(log.Has(LogLevel::Error, "QR frame of 640x480"));
  EXPECT_FALSE(broken.playing);
}

TEST(QrDecodeWorkerTest, FramesOfTheUnknownSizeAreNotLookedAtAndTheSlotIsFreedForANewOne) {
  test::AppWorld world;
  std::vector<std::string> decoded;
  QrDecodeWorker worker(platform::QrCodeDecoder{}, {.onDecoded = [&](const std::string& t) { decoded.push_back(t); }, .onError = {}, .onLog = {}}, 1);
  worker.Start();
  auto image = std::make_shared<platform::Image>(platform::QRCodeGenerator::Generate("TVPRO-0002"));
  worker.SetFrameSize(16, 16);
  ASSERT_TRUE(worker.Offer(image));
  ASSERT_TRUE(worker.WaitFramesDone(1, std::chrono::seconds(10)));
  EXPECT_TRUE(worker.SlotEmpty());
  world.runtime.Advance(0.1);
  EXPECT_TRUE(decoded.empty());

  worker.SetFrameSize(image->width, image->height);
  ASSERT_TRUE(worker.Offer(image));
  ASSERT_TRUE(worker.WaitFramesDone(2, std::chrono::seconds(10)));
  world.runtime.Advance(1.0 / 30);
  EXPECT_EQ(decoded, (std::vector<std::string>{"TVPRO-0002"}));
}

TEST(QrDecodeWorkerTest, NothingIsReportedAfterStop) {
  test::AppWorld world;
  int reports = 0;
  QrDecodeWorker worker(platform::QrCodeDecoder{}, {.onDecoded = [&](const std::string&) { ++reports; }, .onError = {}, .onLog = {}}, 1);
  worker.Start();
  auto image = std::make_shared<platform::Image>(platform::QRCodeGenerator::Generate("TVPRO-0002"));
  worker.SetFrameSize(image->width, image->height);
  ASSERT_TRUE(worker.Offer(image));
  // The worker has read the code and posted it; the reader goes away before the main thread
  // runs what was posted.
  ASSERT_TRUE(worker.WaitFramesDone(1, std::chrono::seconds(10)));
  worker.Stop();
  world.runtime.Advance(0.1);
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace torv::ui::testing

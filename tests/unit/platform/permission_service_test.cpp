// Asking for the camera: at once when the answer is known, one frame later after asking.

#include "platform/permission_service.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/platform.h"
#include "support/app_world.h"

namespace {

using namespace torv::platform;

// Ask reports nothing by itself and only changes what IsAllowed returns, so the service has to
// look at IsAllowed again to learn the answer.
class FakePermissionHost : public ICameraPermissionHost {
 public:
  bool allowed = false;
  bool grantWhenAsked = false;
  int asked = 0;
  bool IsAllowed() const override { return allowed; }
  void Ask() override {
    ++asked;
    allowed = grantWhenAsked;
  }
};

// Takes everything from NoCamera except the one answer that the desktop service depends on.
class PresentCamera : public NoCamera {
 public:
  bool HasCamera() const override { return true; }
};

class PermissionServiceTest : public torv::test::AppWorldTest {
 protected:
  // The one value the request yields, and whether it came before the next frame.
  std::optional<bool> Answer(IPermissionService& service, bool* atOnce = nullptr) {
    std::optional<bool> answer;
    int values = 0;
    bool completed = false;
    auto sub = service.RequestCameraPermission().Subscribe([&](bool v) { answer = v, ++values; }, {},
                                                           [&] { completed = true; });
    // Read before the clock moves, so it is true only for an answer given during Subscribe itself.
    if (atOnce) *atOnce = answer.has_value();
    // Moves on by a single frame, so an answer that takes longer counts as none and the caller's
    // comparison fails.
    if (!answer) world.runtime.Advance(1.0 / 30);
    // A value must come exactly once and be followed by completion. If there is no value, the
    // request must not have completed either.
    EXPECT_EQ(values, answer ? 1 : 0);
    EXPECT_EQ(completed, answer.has_value());
    return answer;
  }
};

TEST_F(PermissionServiceTest, AskingServiceAnswersAtOnceOrTheFrameAfterAsking) {
  struct Case {
    bool allowed, grantWhenAsked;
    bool answer;
    int asked;
    bool atOnce;
  } cases[] = {
      {true, false, true, 0, true},    // allowed before: no question
      {false, true, true, 1, false},   // the person allows it
      {false, false, false, 1, false}, // the person refuses
  };
  for (const auto& c : cases) {
    // A new host for each case starts its count at zero, and sharing it lets the test read the
    // count after the service has used it.
    auto host = std::make_shared<FakePermissionHost>();
    host->allowed = c.allowed;
    host->grantWhenAsked = c.grantWhenAsked;
    AndroidPermissionService service(host);
    bool atOnce = false;
    EXPECT_EQ(Answer(service, &atOnce), c.answer);
    EXPECT_EQ(atOnce, c.atOnce);
    // When the camera is already allowed the count must stay 0: the person is not asked again.
    EXPECT_EQ(host->asked, c.asked);
  }
}

TEST_F(PermissionServiceTest, AnAnswerNobodyWaitsForAnyMoreIsDropped) {
  auto host = std::make_shared<FakePermissionHost>();
  host->grantWhenAsked = true;
  AndroidPermissionService service(host);
  int values = 0;
  auto sub = service.RequestCameraPermission().Subscribe([&](bool) { ++values; });
  // The question has been asked by now but the frame that brings the answer has not come, so the
  // service is left with an answer to deliver and no listener.
  sub.Dispose();
  // About six frames at 30 a second, so an answer that was merely late would have shown up.
  world.runtime.Advance(0.2);
  EXPECT_EQ(values, 0);
}

TEST_F(PermissionServiceTest, TheDesktopDefaultIsWhetherACameraIsInstalled) {
  EXPECT_EQ(Answer(PermissionServiceFactory::GetService()), false);
  PresentCamera camera;
  Platform::InstallCamera(&camera);
  // The same default service now answers differently, so it looks at the installed camera for each
  // request and does not remember the first result.
  EXPECT_EQ(Answer(PermissionServiceFactory::GetService()), true);
  // The camera is a local object, so it is taken out of the global Platform before it goes away.
  Platform::InstallCamera(nullptr);

  auto host = std::make_shared<FakePermissionHost>();
  FakePermissionHost* raw = host.get();
  AndroidPermissionService phone(host);
  PermissionServiceFactory::SetService(&phone);
  EXPECT_EQ(&PermissionServiceFactory::GetService(), &phone);
  EXPECT_EQ(Answer(PermissionServiceFactory::GetService()), false);
  EXPECT_EQ(raw->asked, 1);
  // The factory holds the address of the local service, so it is cleared here; otherwise later
  // tests would reach a destroyed object.
  PermissionServiceFactory::SetService(nullptr);
}

}  // namespace

// The push token hand-over with a fake client that, like the phone's, answers on its own
// threads.

#include "device/push_messaging.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/push_client.h"
#include "support/app_world.h"
#include "support/fake_push_client.h"
#include "support/log_capture.h"

namespace {

using torv::test::FakePushClient;

using torv::LogLevel;
using torv::platform::PushDependencyStatus;
using torv::platform::PushMessage;
using torv::test::LogCapture;

constexpr const char* kToken = "push-Token-7f3a9c21e4b8d605";
// Starts with the whole of the first token, so one search of the log for kToken finds either of
// them.
constexpr const char* kRenewedToken = "push-Token-7f3a9c21e4b8d605-renewed";

// The fixture is itself the token sink: it notes each token and the thread it came on, so the
// tests can check both.
class PushMessagingTest : public torv::test::AppWorldTest, private IPushTokenSink {
 protected:
  void SetUp() override {
    PushMessaging::InstallClient(&client);
    PushMessaging::SetTokenSink(this);
  }
  void RegisterPushToken(const std::string& token) override {
    registered.push_back(token);
    sinkThreads.push_back(std::this_thread::get_id());
  }
  // Lets the runtime run what the client's threads have handed over to the main thread. Without it
  // a delivered token would not have reached the sink yet.
  void Frames() { world.runtime.Advance(0.1); }
  bool Logged(const LogCapture& log, const std::string& text) {
    for (const auto& line : log.Lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  FakePushClient client;
  std::vector<std::string> registered;
  std::vector<std::thread::id> sinkThreads;
};

TEST_F(PushMessagingTest, EachTokenReachesTheRegistrationOnTheMainThreadAndNeverTheLog) {
  // Captures from before the start, so the search at the end covers every line logged along the
  // way.
  LogCapture log;
  PushMessaging::Initialize();
  Frames();
  ASSERT_TRUE(client.Started());

  client.DeliverToken(kToken);
  EXPECT_TRUE(registered.empty());  // not on the client's thread
  Frames();
  client.DeliverToken(kRenewedToken);
  Frames();
  ASSERT_EQ(registered, (std::vector<std::string>{kToken, kRenewedToken}));
  for (auto id : sinkThreads) EXPECT_EQ(id, std::this_thread::get_id());

  // A message addressed to this phone is logged, its recipient not.
  PushMessage message;
  message.messageId = "m-1";
  // The recipient is a token too: if the message were logged with it, the last loop would find it.
  message.recipient = kRenewedToken;
  message.data = {{"kind", "coupon"}};
  message.notification = torv::platform::PushNotification{"Coupon", "coupon_title", "A new coupon"};
  client.DeliverMessage(message);
  Frames();
  EXPECT_TRUE(Logged(log, "m-1"));
  EXPECT_TRUE(Logged(log, "coupon"));
  EXPECT_TRUE(Logged(log, "A new coupon"));

  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
}

TEST_F(PushMessagingTest, AMissingDependencyOnlyLogsItsStatus) {
  client.status = PushDependencyStatus::UpdateRequired;
  LogCapture log;
  PushMessaging::Initialize();
  Frames();
  // The dependency check comes before the start, so a status other than available leaves the
  // client unstarted.
  EXPECT_FALSE(client.Started());
  bool named = false;
  // The status has to be named in words on an error line; the same text at a lower level would not
  // count.
  for (const auto& line : log.Lines())
    named |= line.level == LogLevel::Error && line.text.find("UpdateRequired") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(PushMessagingTest, EverySignInStartsMessagingAgain) {
  PushMessaging::Initialize();
  Frames();
  PushMessaging::Initialize();
  Frames();
  // A repeated Initialize is not skipped as already done. The token that follows is still
  // registered only once, so the second start does not double the delivery.
  EXPECT_EQ(client.starts, 2);
  client.DeliverToken(kToken);
  Frames();
  EXPECT_EQ(registered, std::vector<std::string>{kToken});
}

TEST_F(PushMessagingTest, WithoutAClientOrARegistrarNothingBreaksAndNothingLeaks) {
  PushMessaging::InstallClient(nullptr);
  PushMessaging::Initialize();  // the desktop: no client at all
  Frames();
  EXPECT_FALSE(client.Started());

  PushMessaging::InstallClient(&client);
  // Now the other half: a client that delivers, but nobody to take the token.
  PushMessaging::SetTokenSink(nullptr);
  LogCapture log;
  PushMessaging::Initialize();
  Frames();
  client.DeliverToken(kToken);
  Frames();
  EXPECT_TRUE(registered.empty());
  // The token is dropped with a line that says so, and the loop below checks that this line does
  // not quote it.
  EXPECT_TRUE(Logged(log, "nothing registers it"));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
}

}  // namespace

#pragma once
// Stands in for the phone's push messaging client (a desktop has none): like the phone's, it
// answers on threads of its own.

#include <functional>
#include <string>
#include <thread>

#include "platform/push_client.h"

namespace torv::test {

using platform::PushDependencyStatus;
using platform::PushMessage;

class FakePushClient : public torv::platform::IPushClient {
 public:
  PushDependencyStatus status = PushDependencyStatus::Available;
  int starts = 0;

  void CheckDependencies(std::function<void(PushDependencyStatus)> done) override {
    std::thread([done, s = status] { done(s); }).join();
  }
  void Start(std::function<void(const std::string&)> onToken, std::function<void(const PushMessage&)> onMessage) override {
    ++starts;
    mOnToken = std::move(onToken);
    mOnMessage = std::move(onMessage);
  }
  bool Started() const { return static_cast<bool>(mOnToken); }
  void DeliverToken(const std::string& token) {
    std::thread([this, token] { mOnToken(token); }).join();
  }
  void DeliverMessage(const PushMessage& message) {
    std::thread([this, message] { mOnMessage(message); }).join();
  }

 private:
  std::function<void(const std::string&)> mOnToken;
  std::function<void(const PushMessage&)> mOnMessage;
};

}  // namespace torv::test

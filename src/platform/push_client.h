#pragma once
// The phone's push messaging client: it checks that the services it needs are present, hands
// out the phone's push token (now and whenever it renews it) and delivers received messages.
// A desktop has none. Its callbacks may come on any thread.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace torv::platform {

enum class PushDependencyStatus {
  Available,
  Disabled,
  Invalid,
  Missing,
  PermissionDenied,
  UpdateRequired,
  Updating,
  Other,
};

inline const char* PushDependencyStatusName(PushDependencyStatus status) {
  switch (status) {
    case PushDependencyStatus::Available: return "Available";
    case PushDependencyStatus::Disabled: return "Disabled";
    case PushDependencyStatus::Invalid: return "Invalid";
    case PushDependencyStatus::Missing: return "Missing";
    case PushDependencyStatus::PermissionDenied: return "PermissionDenied";
    case PushDependencyStatus::UpdateRequired: return "UpdateRequired";
    case PushDependencyStatus::Updating: return "Updating";
    case PushDependencyStatus::Other: return "Other";
  }
  return "Unknown";
}

struct PushNotification {
  std::string title;
  std::string titleLocalizationKey;
  std::string body;
};

struct PushMessage {
  std::string collapseKey;
  std::string error;
  std::string errorDescription;
  std::string messageId;
  std::string messageType;
  bool notificationOpened = false;
  std::string priority;
  std::string rawData;
  std::string recipient;
  std::map<std::string, std::string> data;
  std::string link;
  long long timeToLive = 0;
  std::optional<PushNotification> notification;
};

class IPushClient {
 public:
  virtual ~IPushClient() = default;
  // Asynchronous; `done` is called once, on whatever thread the client reports on.
  virtual void CheckDependencies(std::function<void(PushDependencyStatus)> done) = 0;
  // Starts messaging with these handlers, replacing earlier ones; the token handler is called
  // with the current token and again with each renewed one.
  virtual void Start(std::function<void(const std::string& token)> onToken,
                     std::function<void(const PushMessage& message)> onMessage) = 0;
};

}  // namespace torv::platform

#pragma once
// The dashboard scene's own questions: whether this build may still be used (asked once per
// visit), which shop the app is checked in to, and the unread count a chat message adds.

#include <memory>
#include <string>

#include "runtime/rx/disposable.h"

namespace torv::ui {

class DashboardSceneViewModel {
 public:
  DashboardSceneViewModel() = default;
  ~DashboardSceneViewModel();
  DashboardSceneViewModel(const DashboardSceneViewModel&) = delete;
  DashboardSceneViewModel& operator=(const DashboardSceneViewModel&) = delete;

  // Sends the version check and acts on the first answer: "upgrade_must" asks to update or
  // quit, "upgrade" to update or go on; anything else, or no version code to send, does
  // nothing.
  void CheckVersion();
  // One more unread message on the current player's friend with that id; a sender who is no
  // friend is only logged.
  void ChatMessageReceived(int senderPlayerId);

  std::string ShopName() const;
  int ShopId() const;

 private:
  void OnVersionStatus(const std::string& status);

  // Cleared when the view model goes: a version answer that comes later is dropped.
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace torv::ui

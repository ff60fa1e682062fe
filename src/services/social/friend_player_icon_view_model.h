#pragma once
// The icon of one friend with its status mark, as the friend detail and the status strip
// draw it.

#include <functional>
#include <memory>

#include "base/color.h"
#include "model/account/friend.h"
#include "platform/image.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"

class FriendPlayerIconViewModel {
 public:
  // The current player's friend with this id: its present icon on onChangeIcon and its
  // status colour on onChangeStatus. An id not loaded is logged and the model stays.
  void SetModel(int id);
  const std::shared_ptr<Friend>& Model() const { return mModel; }
  FriendStatus Status() const { return mModel ? mModel->Status : FriendStatus::Offline; }
  // The friend's icon, downloaded once and kept on the friend.
  void LoadIconIfNotLoaded(std::function<void(torv::platform::ImagePtr)> callback);

  torv::rx::Subject<torv::platform::ImagePtr> onChangeIcon;
  torv::rx::Subject<torv::Color> onChangeStatus;

 private:
  std::shared_ptr<Friend> mModel;
  torv::rx::Lifetime mLifetime;
};

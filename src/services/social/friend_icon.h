#pragma once
// A friend's icon, downloaded once and then kept on the friend.

#include <functional>

#include "model/account/friend.h"
#include "platform/image.h"

// Hands the friend's icon to `callback`, downloading it first when the friend has none (the
// icon is then kept on the friend). A friend whose download is under way is not asked for
// again; its callback then runs with nothing.
void LoadFriendIconIfNotLoaded(const std::shared_ptr<Friend>& f, std::function<void(torv::platform::ImagePtr)> callback);

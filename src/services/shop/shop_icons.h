#pragma once
// Shop icons loaded in this run, by server path, so that a list made later (a shop's
// messages opened from the shop list) finds the icon already there.

#include <functional>
#include <string>

#include "platform/image.h"

struct ShopIcons {
  // Null until loaded.
  static torv::platform::ImagePtr Get(const std::string& path);
  // Calls back at once with a loaded icon, else after the download (null when it failed or
  // the path is empty).
  static void FetchIfNotExist(const std::string& path, std::function<void(torv::platform::ImagePtr)> callback);
};

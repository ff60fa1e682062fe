#pragma once
// Pictures shipped with the app (default icon, card photos), decoded once per run and shared.

#include <memory>
#include <string>

#include "platform/image.h"

namespace torv::account {

// The PNG at `resourcePath` + ".png" below the app's assets; null when missing or broken.
std::shared_ptr<const platform::Image> ShippedImage(const std::string& resourcePath);

}  // namespace torv::account

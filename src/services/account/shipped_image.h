#pragma once
// Pictures shipped with the app (default icon, card photos), decoded once per run and shared.

#include <memory>
#include <string>

#include "platform/image.h"

namespace torv::account {

// The PNG at `resourcePath` + ".png" below the app's assets; null when missing or broken.
platform::ImagePtr ShippedImage(const std::string& resourcePath);

}  // namespace torv::account

#include "services/account/shipped_image.h"

#include <map>

#include "base/log.h"
#include "platform/platform.h"
#include "platform/png_codec.h"
#include "runtime/run_state.h"

namespace torv::account {

namespace {
struct ShippedImages {
  std::map<std::string, platform::ImagePtr> loaded;
};
std::map<std::string, platform::ImagePtr>& Cache() { return runtime::PerRun<ShippedImages>().loaded; }
}  // namespace

platform::ImagePtr ShippedImage(const std::string& resourcePath) {
  auto& cache = Cache();
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  platform::ImagePtr image;
  auto bytes = platform::Platform::Files().ReadShippedBytes(resourcePath + ".png");
  if (bytes && !bytes->empty()) {
    std::string error;
    if (auto decoded = platform::DecodePng(*bytes, &error)) {
      image = std::make_shared<const platform::Image>(std::move(*decoded));
    } else {
      Log::w("shipped picture " + resourcePath + " does not decode: " + error);
    }
  }
  // A missing picture is remembered too: asking the files again would not make it appear.
  cache.emplace(resourcePath, image);
  return image;
}

}  // namespace torv::account

/*
 * Keeps a card's background picture and its preset number in step and exports a photo background
 * as PNG. Both setters pass through Background, which stores the picture and notifies.
 */
#include "model/account/player_card.h"

#include "platform/png_codec.h"

namespace {

std::vector<std::uint8_t> Png(const ImagePtr& image) {
  if (!image) return {};
  auto bytes = torv::platform::EncodePng(*image);
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

}  // namespace

void PlayerCard::Background(ImagePtr image) {
  mBackground = std::move(image);
  if (BackgroundChanged) BackgroundChanged(mBackground);
}

void PlayerCard::SetCardBackground(ImagePtr image) {
  Background(std::move(image));
  // Set after Background has notified, so a BackgroundChanged listener still reads the previous
  // index.
  BackgroundIndex = 0;
}

void PlayerCard::SetCardBackgroundIndex(int index) {
  const IAccountModelServices* services = AccountModelHooks::Installed();
  // Without installed services the picture becomes null, yet the index is kept.
  Background(services ? services->CardBackground(index) : nullptr);
  BackgroundIndex = index;
}

std::vector<std::uint8_t> PlayerCard::BackgroundImageData() const {
  if (IsDefaultBackground()) return {};
  return Png(mBackground);
}

std::shared_ptr<PlayerCard> PlayerCard::Clone() const { return std::make_shared<PlayerCard>(*this); }

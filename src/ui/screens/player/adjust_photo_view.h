#pragma once
// The overlays that turn a photo into a player's icon or card background: the gallery opens
// at once, the picked picture fills the frame, the person drags, zooms and turns it, may pick
// another, and "decide" hands the frame's picture to the editor. The icon overlay starts from
// the player's icon, the card overlay from the card's background.
//
// Drawn by the shell from its ViewState (component "AdjustPhotoView", layer Overlay). Fields:
//   title          text    "IconAdjustmentTtl" or "CardBgAdjustmentTtl" (localized)
//   picture        image   the frame's picture, exactly as it will be saved
//   hasPicture     bool    there is a picture to decide on
//   picking        bool    the gallery is open
//   frameWidth, frameHeight  number  the frame's size in picture pixels (its aspect)
//   decideText, rotateText, pickAgainText, zoomInText, zoomOutText, closeText  text (localized)
// Actions: "move"(dx, dy) in frame pixels, "zoom"(factor), "rotate", "pickAgain", "decide",
//          "close".

#include <functional>
#include <memory>

#include "device/camera_roll.h"
#include "device/photo_crop.h"
#include "platform/image.h"
#include "runtime/component.h"
#include "runtime/rx/lifetime.h"
#include "ui/view_state.h"

namespace torv::ui {

class AdjustPhotoView : public runtime::Component {
 public:
  enum class Kind { Icon, Card };
  static constexpr int kIconSide = 256;
  // The built-in backgrounds' size, so a photo card looks like the others.
  static constexpr int kCardWidth = 1000;
  static constexpr int kCardHeight = 630;
  using Decided = std::function<void(platform::ImagePtr)>;

  AdjustPhotoView(Kind kind, platform::ImagePtr start, Decided onDecide);
  ~AdjustPhotoView() override;

  ViewState& View() { return mView; }
  const device::PhotoCrop& Crop() const { return mCrop; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Pick();
  void Refresh();
  void Close();

  ViewState mView{"AdjustPhotoView", ViewLayer::Overlay};
  Field<ImageHandle> mPicture;
  Field<bool> mHasPicture;
  Field<bool> mPicking;
  device::PhotoCrop mCrop;
  Decided mOnDecide;
  std::unique_ptr<device::CameraRoll> mRoll;
  bool mClosing = false;
  rx::Lifetime mLifetime;
};

class AdjustPlayerIconView final : public AdjustPhotoView {
 public:
  AdjustPlayerIconView(platform::ImagePtr start, Decided onDecide)
      : AdjustPhotoView(Kind::Icon, std::move(start), std::move(onDecide)) {}
};

class AdjustCardView final : public AdjustPhotoView {
 public:
  AdjustCardView(platform::ImagePtr start, Decided onDecide)
      : AdjustPhotoView(Kind::Card, std::move(start), std::move(onDecide)) {}
};

}  // namespace torv::ui

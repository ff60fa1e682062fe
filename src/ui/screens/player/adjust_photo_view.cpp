/*
 * Lets the person fit a photo into a fixed frame and hands the rendered result to a callback. Each
 * action changes mCrop and then calls Refresh, which renders the frame anew, so the preview and
 * the decided picture come from the same Render. Pick opens the gallery and takes its answer
 * through callbacks guarded by mLifetime. Close is the one way out for both the decide and close
 * actions, and mClosing makes it final.
 */
#include "ui/screens/player/adjust_photo_view.h"

#include <utility>

#include "base/log.h"
#include "runtime/runtime.h"
#include "ui/dialog.h"
#include "ui/screens/player/player_card_view.h"

namespace torv::ui {

AdjustPhotoView::AdjustPhotoView(Kind kind, platform::ImagePtr start, Decided onDecide)
    : mCrop(kind == Kind::Icon ? kIconSide : kCardWidth, kind == Kind::Icon ? kIconSide : kCardHeight),
      mOnDecide(std::move(onDecide)) {
  mView.DeclareLocalized("title", kind == Kind::Icon ? "IconAdjustmentTtl" : "CardBgAdjustmentTtl");
  mPicture = mView.DeclareImage("picture");
  mHasPicture = mView.DeclareBool("hasPicture");
  mPicking = mView.DeclareBool("picking");
  mView.DeclareNumber("frameWidth", mCrop.OutWidth());
  mView.DeclareNumber("frameHeight", mCrop.OutHeight());
  mView.DeclareLocalized("decideText", "PhotoDecide");
  mView.DeclareLocalized("rotateText", "PhotoRotate");
  mView.DeclareLocalized("pickAgainText", "PhotoPickAgain");
  mView.DeclareLocalized("zoomInText", "PhotoZoomIn");
  mView.DeclareLocalized("zoomOutText", "PhotoZoomOut");
  mView.DeclareLocalized("closeText", "Close");
  mView.DeclareAction<double, double>("move", [this](double dx, double dy) {
    mCrop.Move(dx, dy);
    Refresh();
  });
  mView.DeclareAction<double>("zoom", [this](double factor) {
    mCrop.Zoom(factor);
    Refresh();
  });
  mView.DeclareAction("rotate", [this] {
    mCrop.Rotate();
    Refresh();
  });
  mView.DeclareAction("pickAgain", [this] { Pick(); });
  mView.DeclareAction("decide", [this] {
    // A second tap while closing must not deliver the picture twice, and an empty frame has
    // nothing to deliver.
    if (mClosing || !mCrop.HasPicture()) return;
    auto picture = std::make_shared<const platform::Image>(mCrop.Render());
    // The picture and the callback are taken into locals before Close, which destroys this
    // object's owner; nothing after it may use a member.
    Decided decided = mOnDecide;
    Close();
    if (decided) decided(std::move(picture));
  });
  mView.DeclareAction("close", [this] { Close(); });
  // Without a valid start picture the frame stays empty, and decide does nothing until one is
  // picked.
  if (start && start->IsValid()) mCrop.SetPicture(std::move(start));
}

AdjustPhotoView::~AdjustPhotoView() { mLifetime.End(); }

void AdjustPhotoView::Awake() {
  // Runs before Publish so that the start picture is already in the first published state, behind
  // the gallery that Pick opens.
  Refresh();
  mView.Publish();
  Pick();
}

void AdjustPhotoView::OnDestroy() {
  mLifetime.End();
  mRoll.reset();
  mView.Withdraw();
}

void AdjustPhotoView::Pick() {
  if (mClosing) return;
  mRoll = device::CameraRoll::Instance();
  // The callbacks capture this watch by value, so an answer that comes after Close or OnDestroy is
  // dropped before it reaches a member.
  rx::LifetimeWatch alive = mLifetime.Watch();
  mRoll->onPickUp = [this, alive](platform::ImagePtr picture) {
    if (!alive.Alive()) return;
    Log::i("PickUp Image.");
    mPicking.Set(false);
    mCrop.SetPicture(std::move(picture));
    Refresh();
  };
  mRoll->onPickUpError = [this, alive] {
    if (!alive.Alive()) return;
    mPicking.Set(false);
    // A cancel leaves the frame as it was; a refused file says why.
    const std::string refusal = mRoll ? mRoll->LastRefusal() : std::string();
    if (!refusal.empty()) {
      if (auto* dialog = Dialog::Instance()) (void)dialog->Show(ViewState::LookupText(refusal), std::string("OK"));
    }
  };
  // Set before PickUp, so that an answer given during that call can still turn it off again.
  mPicking.Set(true);
  mRoll->PickUp();
}

void AdjustPhotoView::Refresh() {
  mHasPicture.Set(mCrop.HasPicture());
  if (!mCrop.HasPicture()) {
    mPicture.Set({});
    return;
  }
  platform::Image frame = mCrop.Render();
  // The pixels are moved and not copied, as this rendering is used once; every drag step makes a
  // new one.
  mPicture.Set(ImageHandle::FromPixels(frame.width, frame.height, std::move(frame.pixels)));
}

void AdjustPhotoView::Close() {
  if (mClosing) return;
  mClosing = true;
  // Ended before the gallery is released and the view withdrawn, so no late pick can change a
  // closing overlay.
  mLifetime.End();
  mRoll.reset();
  mView.Withdraw();
  runtime::Destroy(Object());
}

}  // namespace torv::ui

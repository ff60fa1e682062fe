#pragma once
// A player's card: colour, background (a photo or a built-in preset), rating, rank, friend
// count and game averages.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/account/account_model_hooks.h"
#include "model/playdata/rank.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class PlayerCard {
 public:
  using BackgroundChangeDelegate = std::function<void(const ImagePtr&)>;

  BackgroundChangeDelegate BackgroundChanged;
  std::string ImagePath;
  int ColorIndex = 10;
  float Rating = 0;
  ::Rank Rank = ::Rank::NONE;
  int FriendCount = 0;
  float ZeroOneGameAverage = 0;
  float CricketGameAverage = 0;
  float CountUpGameAverage = 0;
  // 0 a photo from the camera roll; 1 and up the built-in preset of that number.
  int BackgroundIndex = 0;
  bool IsLoadedOnce = false;
  // Shared with the card's clones.
  std::shared_ptr<torv::rx::Subject<torv::rx::Unit>> CardUpdate = std::make_shared<torv::rx::Subject<torv::rx::Unit>>();

  const ImagePtr& Background() const { return mBackground; }
  void Background(ImagePtr image);
  // A photo: stores it, tells BackgroundChanged and marks the card as a camera-roll card.
  void SetCardBackground(ImagePtr image);
  // A built-in preset: stores its picture, tells BackgroundChanged and keeps the number.
  void SetCardBackgroundIndex(int index);
  bool IsDefaultBackground() const { return BackgroundIndex != 0; }
  // Empty for a preset; the photo as PNG otherwise (empty when there is none to encode).
  std::vector<std::uint8_t> BackgroundImageData() const;

  // A shallow copy: the same background picture and callbacks.
  std::shared_ptr<PlayerCard> Clone() const;
  void UpdateData() { CardUpdate->OnNext(torv::rx::Unit{}); }

 private:
  ImagePtr mBackground;
};

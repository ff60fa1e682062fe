#pragma once
// A player's card drawn inside another screen (the user menu, the player editor): it declares
// the card's fields on that screen's state under the same names everywhere, so one QML card
// (app/qml/player/PlayerCard.qml) draws them all, and keeps them in step with a card view
// model. Fields:
//   cardName, cardTorvId               text
//   cardBackground, cardIcon, cardFlag image
//   cardBackgroundLoading              bool   no background yet: the spinner turns
//   cardIconLoading                    bool   no icon yet: the spinner turns
//   cardColor                          colour the card colour (transparent for none)
//   cardRankText                       text   "SSS" ... "C", "--" for none
//   cardRankStart, cardRankEnd         colour the rank's two gradients
//   cardRatingText                     text   "0.00"
//   cardRatingFill                     number the meter's fill, 0 to 1
//   cardZeroOne, cardCricket, cardCountUp  text  the averages, "0.00"
//   cardFriendCount, cardPlayCount     text   "0"
//   cardPlaysShown                     bool   the play count is known (not on a friend's card)
//   and the labels cardRatingLabel, cardZeroOneLabel, cardCricketLabel, cardCountUpLabel,
//   cardFriendsLabel, cardPlaysLabel.

#include <map>
#include <memory>

#include "platform/image.h"
#include "runtime/rx/disposable.h"
#include "ui/view_state.h"

class PlayerCardViewModel;

namespace torv::ui {

class PlayerCardView {
 public:
  explicit PlayerCardView(ViewState& host);
  ~PlayerCardView();
  PlayerCardView(const PlayerCardView&) = delete;
  PlayerCardView& operator=(const PlayerCardView&) = delete;

  // Follows this view model from now on (the previous one is let go); a player the server
  // knows has its card fetched once, when it was never loaded.
  void InitializeView(PlayerCardViewModel* viewModel);
  void Release();

 private:
  ImageHandle HandleOf(const platform::ImagePtr& image);

  PlayerCardViewModel* mViewModel = nullptr;
  Field<std::string> mName, mTorvId, mRankText, mRatingText, mZeroOne, mCricket, mCountUp, mFriendCount, mPlayCount;
  Field<ImageHandle> mBackground, mIcon, mFlag;
  Field<bool> mBackgroundLoading, mIconLoading, mPlaysShown;
  Field<Color> mColor, mRankStart, mRankEnd;
  Field<double> mRatingFill;
  // The handle each picture was last shown under, so showing it again is no change.
  std::map<const platform::Image*, std::pair<platform::ImagePtr, ImageHandle>> mHandles;
  rx::CompositeDisposable mBindings;
};


}  // namespace torv::ui

#pragma once
// The rating page: the 80% and 100% ratings, the rank in its colours on a meter that fills
// from 0 to 1 in 0.5 s (out-sine) when the page is reached, and the list of ranks with the
// rating each starts at, in an 80% and a 100% panel.
//
// Fields: ratingScore80, ratingScore100 ("0.00"), ratingRank ("SSS" ... "NONE"),
// ratingStart, ratingEnd (colours), ratingFill (0 ... 1, the meter's fill animation),
// ratingMeter (0 ... 1, how far the rating is along the meter of its rank's band), ratingListSlide (0 hidden ... 1
// shown), ratingPanel100 (bool: the 100% panel is shown), ratingBands (list: rank, from
// ("0.00"), current (bool, the player's rank)).
// Actions: ratingOpenList, ratingCloseList, ratingShow80, ratingShow100.

#include "services/playdata/rating_rank_view_model.h"
#include "ui/screens/playdata/flick_menu_content_item.h"

namespace torv::ui {

class RatingRankPage final : public FlickMenuContentItem {
 public:
  static constexpr double kFillSeconds = 0.5;
  static constexpr double kListSeconds = 0.5;

  explicit RatingRankPage(PageContext context);
  const char* TitleKey() const override { return "StatsTitleRating"; }
  void MoveOnCenter() override;
  void OnFlick() override;
  void Redraw() override;
  bool BlocksSwipe() const override { return mListOpen; }

  void OpenList();
  void CloseList();

 private:
  void SlideList(float to);

  PageContext mContext;
  services::RatingRankViewModel mModel;
  Field<std::string> mScore80;
  Field<std::string> mScore100;
  Field<std::string> mRank;
  Field<Color> mStart;
  Field<Color> mEnd;
  Field<double> mFill;
  Field<double> mMeter;
  Field<double> mListSlide;
  Field<bool> mPanel100;
  ItemList* mBands;
  bool mListOpen = false;
};

}  // namespace torv::ui

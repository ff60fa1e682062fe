/*
 * Shows the player's two ratings, rank colours and meter, and a list of the ranks with their
 * starting ratings. Redraw copies the model into the view's fields and leaves animation alone;
 * MoveOnCenter adds the fill animation, and OnFlick undoes it. The sliding list has two pieces of
 * state: mListOpen changes at once and blocks swiping, while mListSlide follows over the length of
 * the animation.
 */
#include "ui/screens/playdata/rating_rank_page.h"

#include <algorithm>
#include <cmath>

#include "model/playdata/statistics.h"

namespace torv::ui {

namespace {
constexpr const char* kRatingFillId = "RatingFill";
constexpr const char* kRatingListId = "RatingList";
// Highest first, as the list reads from the top.
constexpr Rank kRanks[] = {Rank::SSS, Rank::SS, Rank::S, Rank::AA, Rank::A, Rank::BB, Rank::B, Rank::CC, Rank::C};
// Where each rank starts on the rating scale: the bands share their start, the second rank of
// a band starts halfway along it. A band's span is a hair under its whole number (3.99 for 4),
// so halfway is taken to the nearest half point: 16.00, not 15.99.
float RankStart(Rank rank) {
  const stats::RatingBand band = stats::RatingBandOf(rank);
  const bool upperHalf = rank == Rank::SS || rank == Rank::AA || rank == Rank::BB || rank == Rank::CC;
  if (!upperHalf) return band.minRating;
  // Doubling, rounding and halving snaps to steps of 0.5: a band from 14 with a span of 3.99 gives
  // 15.995, doubled 31.99, rounded 32, halved 16.
  return std::round((band.minRating + band.rotationDivision / 2.f) * 2.f) / 2.f;
}
}  // namespace

RatingRankPage::RatingRankPage(PageContext context) : mContext(context) {
  auto& view = mContext.view;
  mScore80 = view.DeclareText("ratingScore80", "0.00");
  mScore100 = view.DeclareText("ratingScore100", "0.00");
  mRank = view.DeclareText("ratingRank");
  mStart = view.DeclareColor("ratingStart");
  mEnd = view.DeclareColor("ratingEnd");
  mFill = view.DeclareNumber("ratingFill", 0);
  mMeter = view.DeclareNumber("ratingMeter", 0);
  mListSlide = view.DeclareNumber("ratingListSlide", 0);
  mPanel100 = view.DeclareBool("ratingPanel100", false);
  mBands = &view.DeclareList("ratingBands", {{"rank", FieldKind::Text}, {"from", FieldKind::Text}, {"current", FieldKind::Bool}});
  view.DeclareAction("ratingOpenList", [this] { OpenList(); });
  view.DeclareAction("ratingCloseList", [this] { CloseList(); });
  view.DeclareAction("ratingShow80", [this] { mPanel100.Set(false); });
  view.DeclareAction("ratingShow100", [this] { mPanel100.Set(true); });
}

void RatingRankPage::Redraw() {
  mScore80.Set(stats::TwoDecimals(mModel.Score80()));
  mScore100.Set(stats::TwoDecimals(mModel.Score100()));
  mRank.Set(mModel.RatingRankText());
  const RankGradation colours = mModel.RankColor();
  mStart.Set(colours.Start);
  mEnd.Set(colours.End);
  // The meter position is separate from mFill, which only carries the animation. The clamp holds
  // it within 0 to 1 when the rating lies outside the band of the rank.
  mMeter.Set(std::clamp(static_cast<double>(stats::RatingMeterFill(mModel.Rank(), mModel.Score80())), 0.0, 1.0));
  std::vector<Row> rows;
  for (Rank rank : kRanks) {
    rows.push_back(Row{{"rank", Value(stats::RankMemberName(rank))},
                       {"from", Value(stats::TwoDecimals(RankStart(rank)))},
                       {"current", Value(rank == mModel.Rank())}});
  }
  // The whole list is replaced, so a change of rank moves the current mark without having to clear
  // the old one.
  mBands->Reset(rows);
}

void RatingRankPage::MoveOnCenter() {
  Redraw();
  // A fill still running under this id would write mFill alongside the new one.
  mContext.tweens.Kill(kRatingFillId);
  mContext.Animate(kRatingFillId, 0.f, 1.f, kFillSeconds, runtime::Ease::OutSine, [this](float v) { mFill.Set(v); });
}

void RatingRankPage::OnFlick() {
  CloseList();
  mContext.tweens.Kill(kRatingFillId);
  // Back to empty, after the kill so that no running animation overwrites it; the next arrival
  // fills from 0 again.
  mFill.Set(0);
}

void RatingRankPage::SlideList(float to) {
  mContext.tweens.Kill(kRatingListId);
  // Starts from the present position, so reversing halfway does not jump: closing at 0.4 runs from
  // 0.4 to 0, still over the full kListSeconds.
  mContext.Animate(kRatingListId, static_cast<float>(mListSlide.Get()), to, kListSeconds, runtime::Ease::OutExpo,
                   [this](float v) { mListSlide.Set(v); });
}

void RatingRankPage::OpenList() {
  mListOpen = true;
  SlideList(1.f);
}

void RatingRankPage::CloseList() {
  // Both conditions are needed. Just after OpenList the slide may still be 0 while mListOpen is
  // true, and that opening must be reversed. A list at rest returns here, which makes the call
  // from OnFlick harmless.
  if (!mListOpen && mListSlide.Get() == 0) return;
  mListOpen = false;
  SlideList(0.f);
}

}  // namespace torv::ui

/*
 * Moves between pages by tweening two positions, strip and cursor, while the current index changes
 * at once. Swipes and title taps both end in MoveTo, which tells the old page it is being left
 * before the new one hears that it is reached.
 */
#include "ui/screens/playdata/flick_menu.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"

namespace torv::ui {

namespace {
constexpr const char* kSlideId = "FlickMenuSlide";
constexpr const char* kCursorId = "FlickMenuCursor";
}  // namespace

FlickMenu::FlickMenu(PageContext context, std::vector<FlickMenuContentItem*> pages, int startIndex)
    : mContext(context), mPages(std::move(pages)) {
  // With 3 pages a start of 5 becomes 2. The inner max keeps the upper bound at 0 for an empty
  // list, since std::clamp needs low <= high.
  mStart = std::clamp(startIndex, 0, std::max(0, PageCount() - 1));
  mCurrent = mStart;
  mPageIndex = mContext.view.DeclareNumber("pageIndex", mStart);
  mStrip = mContext.view.DeclareNumber("strip", mStart);
  mCursor = mContext.view.DeclareNumber("cursor", mStart);
  std::vector<Row> titles;
  for (auto* page : mPages) titles.push_back(Row{{"title", LocalizedText(page->TitleKey())}});
  mContext.view.DeclareList("titles", {{"title", FieldKind::Localized}}).Reset(titles);
  mContext.view.DeclareAction<int>("selectPage", [this](int index) { MoveTo(index); });
  mContext.view.DeclareAction<double, double>("swipe", [this](double dx, double dy) { Swipe(dx, dy); });
}

void FlickMenu::Place(int index) {
  mCurrent = index;
  mPageIndex.Set(index);
}

void FlickMenu::JumpTo(int index) {
  if (index < 0 || index >= PageCount()) return;
  Stop();
  mStrip.Set(index);
  mCursor.Set(index);
  Place(index);
  mPages[index]->MoveOnCenter();
}

void FlickMenu::MoveTo(int index) {
  if (index < 0 || index >= PageCount() || index == mCurrent) return;
  mPages[mCurrent]->OnFlick();
  // The new slides start from the present positions, so a move made with strip at 1.4 carries on
  // from 1.4.
  Stop();
  const float to = static_cast<float>(index);
  mContext.Animate(kSlideId, static_cast<float>(mStrip.Get()), to, kSlideSeconds, runtime::Ease::OutExpo,
                   [this](float v) { mStrip.Set(v); });
  mContext.Animate(kCursorId, static_cast<float>(mCursor.Get()), to, kSlideSeconds, runtime::Ease::OutExpo,
                   [this](float v) { mCursor.Set(v); });
  Place(index);
  mPages[index]->MoveOnCenter();
}

void FlickMenu::Swipe(double dx, double dy) {
  // NaN makes the later comparisons false and would slip through them. As examples, (-0.3, 0.1)
  // has length 0.32 and 0.3 >= 0.15, so it goes on to the next page; (0.3, 0.25) is dropped, as
  // 0.3 < 0.375.
  if (!std::isfinite(dx) || !std::isfinite(dy) || std::hypot(dx, dy) < kMinSwipeDistance ||
      std::abs(dx) < kDirectionThreshold * std::abs(dy)) {
    Log::i("this gesture is not swipe.");
    return;
  }
  if (mPages[mCurrent]->BlocksSwipe()) return;
  // At either end this gives -1 or PageCount(), which MoveTo ignores.
  MoveTo(dx < 0 ? mCurrent + 1 : mCurrent - 1);
}

void FlickMenu::Stop() {
  mContext.tweens.Kill(kSlideId);
  mContext.tweens.Kill(kCursorId);
}

}  // namespace torv::ui

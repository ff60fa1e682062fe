#pragma once
// The sideways row of pages with the title strip above it: a finished swipe or a tap on a
// title moves to a page, the pages and the cursor slide there in 0.5 s (out-expo), the page
// left hears OnFlick and the page reached MoveOnCenter as the slide starts.
//
// Positions are in pages: `strip` 2.0 shows page 2 centred, `cursor` 2.0 sits under title 2;
// the shell turns them into pixels, so the core needs no text widths.

#include <string>
#include <vector>

#include "ui/screens/playdata/flick_menu_content_item.h"

namespace torv::ui {

class FlickMenu {
 public:
  // A swipe is its distance over the page width; shorter ones are taps or jitters.
  static constexpr double kMinSwipeDistance = 0.2;
  // A swipe counts as sideways when its horizontal part is this many times its vertical one.
  static constexpr double kDirectionThreshold = 1.5;
  static constexpr double kSlideSeconds = 0.5;

  FlickMenu(PageContext context, std::vector<FlickMenuContentItem*> pages, int startIndex);

  int CurrentIndex() const { return mCurrent; }
  int StartIndex() const { return mStart; }
  int PageCount() const { return static_cast<int>(mPages.size()); }
  FlickMenuContentItem& Current() { return *mPages[mCurrent]; }

  // Without animation, as on the first frame and when the screen is disabled.
  void JumpTo(int index);
  // With the slide; out of range or the current page: nothing.
  void MoveTo(int index);
  // A finished gesture, dx and dy over the page width (dx < 0: towards the next page).
  void Swipe(double dx, double dy);
  // Stops the slides (the screen is going away); positions stay.
  void Stop();

 private:
  void Place(int index);

  PageContext mContext;
  std::vector<FlickMenuContentItem*> mPages;
  int mStart;
  int mCurrent;
  Field<double> mPageIndex;
  Field<double> mStrip;
  Field<double> mCursor;
};

}  // namespace torv::ui

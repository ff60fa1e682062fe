#pragma once
// One line chart of a stats page as the screen state holds it: one data set of entries
// positioned by game number, drawn by the shell from a series field (x the game number, y
// the value) and an axis from game `max` on the left to game `min` on the right, as game
// numbers run from right to left.
//
// Value animations last 0.3 s; the entry at list index i starts after (n - i) x 0.05 s, so
// the oldest game of the window moves first. The series is published once a frame, not once
// per entry.

#include <string>
#include <vector>

#include "ui/screens/playdata/flick_menu_content_item.h"

namespace torv::ui {

class LineChart {
 public:
  static constexpr double kAnimationSeconds = 0.3;
  static constexpr double kStaggerSeconds = 0.05;

  // Declares `<name>` (series), `<name>AxisLeft` and `<name>AxisRight` (numbers).
  LineChart(PageContext context, const std::string& name);

  void ResetDataSet();
  void SetDefaultValue(int from, int to);
  // Values indexed by game number - 1 (newest first). A game beyond the array is a
  // programming error: logged, then thrown again (std::out_of_range).
  void SetDataWithAnimation(const std::vector<float>& values);
  void SetData(const std::vector<float>& values);
  void SetXLabels(int min, int max);
  void StopAnimations();
  bool Animating() const;
  // Publishes the entries when they changed since the last frame.
  void Flush();
  const Series& Entries() const { return mEntries; }

 private:
  float ValueFor(const std::vector<float>& values, double game) const;

  PageContext mContext;
  std::string mTweenId;
  Series mEntries;
  bool mDirty = false;
  Field<Series> mSeries;
  Field<double> mAxisLeft;
  Field<double> mAxisRight;
};

}  // namespace torv::ui

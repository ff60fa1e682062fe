/*
 * Animates a chart series whose points are keyed by game number. Zero points are laid out first,
 * then values are given either animated or at once. Both ways change the stored points and mark
 * them dirty, and Flush publishes the whole series once for the changes since the last flush.
 */
#include "ui/screens/playdata/line_chart.h"

#include <stdexcept>

#include "base/log.h"

namespace torv::ui {

LineChart::LineChart(PageContext context, const std::string& name) : mContext(context), mTweenId("LineChart." + name) {
  mSeries = mContext.view.DeclareSeries(name);
  mAxisLeft = mContext.view.DeclareNumber(name + "AxisLeft", 30);
  mAxisRight = mContext.view.DeclareNumber(name + "AxisRight", 1);
}

void LineChart::ResetDataSet() {
  StopAnimations();
  while (!mEntries.empty()) mEntries.pop_back();
  mDirty = true;
}

// Both ends are included. Points are appended, so a second call without ResetDataSet adds to the
// earlier ones.
void LineChart::SetDefaultValue(int from, int to) {
  for (int game = from; game <= to; ++game) mEntries.push_back(Point{static_cast<double>(game), 0.0});
  mDirty = true;
}

float LineChart::ValueFor(const std::vector<float>& values, double game) const {
  // Games count from 1: game 1 reads values[0], and game 30 needs at least 30 values.
  const auto index = static_cast<long>(game) - 1;
  if (index < 0 || index >= static_cast<long>(values.size())) {
    const std::out_of_range error("chart value index out of range: " + std::to_string(index));
    Log::e(error.what());
    throw error;
  }
  return values[static_cast<std::size_t>(index)];
}

void LineChart::SetDataWithAnimation(const std::vector<float>& values) {
  const auto n = mEntries.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float target = ValueFor(values, mEntries[i].x);
    // The last point starts first: of 30 points it waits one stagger step, while the first waits
    // 30.
    const double delay = static_cast<double>(n - i) * kStaggerSeconds;
    mContext
        .Animate(mTweenId, static_cast<float>(mEntries[i].y), target, kAnimationSeconds, runtime::Ease::Linear,
                 [this, i](float v) {
                   // The index is captured instead of a reference because mEntries can reallocate
                   // or shrink; the check covers a point that is gone.
                   if (i < mEntries.size()) {
                     mEntries[i].y = v;
                     mDirty = true;
                   }
                 })
        .SetDelay(delay);
  }
}

void LineChart::SetData(const std::vector<float>& values) {
  // Running or delayed tweens would otherwise overwrite the values set here.
  StopAnimations();
  for (auto& entry : mEntries) entry.y = ValueFor(values, entry.x);
  mDirty = true;
  Flush();
}

void LineChart::SetXLabels(int min, int max) {
  // The higher game number goes to the left end, so the numbers fall from left to right.
  mAxisLeft.Set(max);
  mAxisRight.Set(min);
}

void LineChart::StopAnimations() { mContext.tweens.Kill(mTweenId); }
bool LineChart::Animating() const { return mContext.tweens.IsTweening(mTweenId); }

void LineChart::Flush() {
  if (!mDirty) return;
  mDirty = false;
  mSeries.Set(mEntries);
}

}  // namespace torv::ui

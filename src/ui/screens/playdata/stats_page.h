#pragma once
// A stats page (zero-one PPR or cricket MPR): the latest-30 values, the 80% and 100% charts of
// one window of games (1-10, 11-20 or 21-30 back, chosen by three toggles), the window's
// averages, the per-game list that slides over the page, and the player's form over the
// 30 games.
//
// Fields, each name prefixed with the page's prefix ("zo", "cr"):
//   Avg80, Avg100          text  the server's latest-30 values, "0.00"
//   Win80_1, Win80_11, Win80_21     text  80% window averages, "0.00"
//   Win100_1, Win100_11, Win100_21  text  100% window averages, "(0.00)"
//   Window                 number the toggle that is on: 0 (1-10), 1 (11-20), 2 (21-30)
//   Chart80, Chart100      series the charts (see LineChart), with their AxisLeft/AxisRight
//   ChartMax               number the value axis' top, the same for every window and both
//                          charts, so switching windows does not rescale what is compared
//   ListSlide              number 0 hidden ... 1 shown, the per-game list
//   Rows (list)            game, v80, v100: one row per game, "0.00"
//   FormTrend, FormSpread, FormRange  text  the form line
// Actions: <prefix>SelectWindow(int 0-2), <prefix>OpenList, <prefix>CloseList.

#include <memory>
#include <string>

#include "services/playdata/stats_view_model.h"
#include "ui/screens/playdata/flick_menu_content_item.h"
#include "ui/screens/playdata/form_line_texts.h"
#include "ui/screens/playdata/line_chart.h"

namespace torv::ui {

class StatsPage final : public FlickMenuContentItem {
 public:
  static constexpr int kListRows = 30;
  static constexpr double kListSeconds = 0.5;

  StatsPage(PageContext context, std::string prefix, const char* titleKey, const char* unitKey,
            std::unique_ptr<services::StatsViewModel> model);

  const char* TitleKey() const override { return mTitleKey; }
  void MoveOnCenter() override;
  void OnFlick() override;
  void Redraw() override;
  void Update() override;
  bool BlocksSwipe() const override { return mListOpen; }

  void SwitchWindow(int window);
  int Window() const { return static_cast<int>(mWindow.Get()); }
  LineChart& Chart80() { return mChart80; }
  LineChart& Chart100() { return mChart100; }
  void OpenList();
  void CloseList();

 private:
  void SlideList(float to);

  PageContext mContext;
  std::string mPrefix;
  const char* mTitleKey;
  const char* mUnitKey;
  std::unique_ptr<services::StatsViewModel> mModel;
  LineChart mChart80;
  LineChart mChart100;
  Field<std::string> mAvg80;
  Field<std::string> mAvg100;
  Field<std::string> mWin80[3];
  Field<std::string> mWin100[3];
  Field<double> mWindow;
  Field<double> mChartMax;
  Field<double> mListSlide;
  ItemList* mRows = nullptr;
  FormLineFields mForm;
  bool mListOpen = false;
};

}  // namespace torv::ui

#pragma once
// The two analysis pages. Zero-one: ten rate sliders (bull, double bull, low ton, hat trick
// and the mental rate, each over the latest 5 and 30 games). Cricket: four sliders (triple and
// keep rates, latest 5 and 30) and the share of rounds with 9 marks down to none. Each page
// has a help view.
//
// Fields, prefixed "zoa" / "cra":
//   Sliders (list)  label (localized), value (number, percent), text ("0.00%")
//   Marks (list, cricket)  label (text, "9" ... "0"), text ("0.00%")
//   HelpOpen  bool  the help view is shown
// Actions: <prefix>OpenHelp. The header's back closes the help.

#include <functional>
#include <string>
#include <vector>

#include "services/playdata/analysis_view_models.h"
#include "ui/screens/playdata/flick_menu_content_item.h"

namespace torv::ui {

// A row of sliders that animate to their values in 0.3 s.
class SliderRow {
 public:
  static constexpr double kAnimationSeconds = 0.3;
  struct Slider {
    const char* labelKey;
    std::function<float()> value;
  };

  SliderRow(PageContext context, const std::string& listName, std::vector<Slider> sliders);
  void AnimateToValues();
  void SetAllZero();
  float ValueAt(int index) const { return mValues[static_cast<std::size_t>(index)]; }

 private:
  void Show(std::size_t index, float value);

  PageContext mContext;
  std::string mTweenId;
  std::vector<Slider> mSliders;
  std::vector<float> mValues;
  ItemList* mList;
};

class AnalysisPage : public FlickMenuContentItem {
 public:
  AnalysisPage(PageContext context, const std::string& prefix, const char* titleKey,
               std::vector<SliderRow::Slider> sliders);
  const char* TitleKey() const override { return mTitleKey; }
  void MoveOnCenter() override;
  void OnFlick() override;
  void Redraw() override;
  bool HelpOpen() const override { return mHelpOpen.Get(); }
  void CloseHelp() override;
  bool BlocksSwipe() const override { return HelpOpen(); }
  void OpenHelp();
  SliderRow& Sliders() { return mSliders; }

 protected:
  virtual void WriteExtras() {}
  PageContext mContext;

 private:
  const char* mTitleKey;
  SliderRow mSliders;
  Field<bool> mHelpOpen;
};

class ZeroOneAnalysisPage final : public AnalysisPage {
 public:
  explicit ZeroOneAnalysisPage(PageContext context);

 private:
  static std::vector<SliderRow::Slider> MakeSliders(const services::ZeroOneAnalysisViewModel& model);
  services::ZeroOneAnalysisViewModel mModel;
};

class CricketAnalysisPage final : public AnalysisPage {
 public:
  explicit CricketAnalysisPage(PageContext context);

 protected:
  void WriteExtras() override;

 private:
  static std::vector<SliderRow::Slider> MakeSliders(const services::CricketAnalysisViewModel& model);
  services::CricketAnalysisViewModel mModel;
  ItemList* mMarks;
};

}  // namespace torv::ui

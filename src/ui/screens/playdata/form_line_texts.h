#pragma once
// A form line in the player's words and language: "On the rise: +1.2 PPR per 10 games",
// "Varies by ±4.3", "Best 72.10 · Worst 51.00".

#include <string>

#include "model/playdata/form_line.h"
#include "ui/view_state.h"

namespace torv::ui {

struct FormLineTexts {
  std::string trend;
  std::string spread;
  std::string range;
};

// `unitKey` names the unit ("FormUnitPpr", "FormUnitMpr", "FormUnitPoints"); `decimals` is how
// many the scores are shown with (2 for the stats, 0 for the practice games).
FormLineTexts DescribeForm(const stats::FormLine& line, const std::string& unitKey, int decimals);

// The three texts as fields `<prefix>FormTrend`, `<prefix>FormSpread`, `<prefix>FormRange`.
class FormLineFields {
 public:
  FormLineFields() = default;
  FormLineFields(ViewState& view, const std::string& prefix);
  void Show(const FormLineTexts& texts) const;

 private:
  Field<std::string> mTrend;
  Field<std::string> mSpread;
  Field<std::string> mRange;
};

}  // namespace torv::ui

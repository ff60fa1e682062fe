/*
 * Turns a computed form line into three display texts by filling looked-up templates, and writes
 * them to view fields. With no games only the trend is set, so showing the result blanks the other
 * two fields.
 */
#include "ui/screens/playdata/form_line_texts.h"

#include <cmath>
#include <cstdio>

#include "model/playdata/statistics.h"

namespace torv::ui {

namespace {

// Replaces "{0}", "{1}" ... in a looked-up text; a translation may order them as it likes.
std::string FillIn(std::string text, const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string token = "{" + std::to_string(i) + "}";
    // The search resumes behind the inserted value, so a value containing its own token cannot
    // loop forever.
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + values[i].size())) {
      text.replace(at, token.size(), values[i]);
    }
  }
  return text;
}

std::string FormNumber(double value, int decimals) {
  if (decimals <= 0) return stats::WholeNumber(value);
  if (decimals == 1) {
    char buffer[64];
    // Adding 0.0 turns a negative zero into a plain one: -0.04 rounds to -0.0, which would print
    // as "-0.0".
    std::snprintf(buffer, sizeof buffer, "%.1f", std::round(value * 10.0) / 10.0 + 0.0);
    return buffer;
  }
  return stats::TwoDecimals(value);
}

}  // namespace

FormLineTexts DescribeForm(const stats::FormLine& line, const std::string& unitKey, int decimals) {
  FormLineTexts texts;
  if (line.games == 0) {
    texts.trend = ViewState::LookupText("FormNoGames");
    return texts;
  }
  const std::string unit = ViewState::LookupText(unitKey);
  if (!line.trendPer10) {
    texts.trend = ViewState::LookupText("FormOneGame");
  } else {
    // A trend that rounds to zero at the shown digit is steady, whatever its sign.
    const double shown = std::round(*line.trendPer10 * 10.0) / 10.0;
    const char* mood = shown > 0 ? "FormRising" : shown < 0 ? "FormFalling" : "FormSteady";
    // Only a rise needs a written plus, as a fall gets its minus from FormNumber: 1.23 gives
    // "+1.2", -1.23 gives "-1.2" and -0.04 gives "±0.0".
    const std::string amount = (shown > 0 ? "+" : shown < 0 ? "" : "±") + FormNumber(shown, 1);
    // Amount and unit first fill the per-10 phrase, which then becomes {0} of the mood text.
    texts.trend = FillIn(ViewState::LookupText(mood), {FillIn(ViewState::LookupText("FormPer10"), {amount, unit})});
  }
  // Scores shown as whole numbers still get a spread with one decimal.
  texts.spread = FillIn(ViewState::LookupText("FormSpread"), {FormNumber(line.spread, decimals == 0 ? 1 : decimals)});
  texts.range = FillIn(ViewState::LookupText("FormRange"), {FormNumber(line.best, decimals), FormNumber(line.worst, decimals)});
  return texts;
}

FormLineFields::FormLineFields(ViewState& view, const std::string& prefix)
    : mTrend(view.DeclareText(prefix + "FormTrend")),
      mSpread(view.DeclareText(prefix + "FormSpread")),
      mRange(view.DeclareText(prefix + "FormRange")) {}

void FormLineFields::Show(const FormLineTexts& texts) const {
  mTrend.Set(texts.trend);
  mSpread.Set(texts.spread);
  mRange.Set(texts.range);
}

}  // namespace torv::ui

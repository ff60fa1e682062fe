/*
 * Sets an entry's font index and font name together, after the range check, so a rejected index
 * changes neither.
 */
#include "l10n/localization_classes.h"

#include <stdexcept>

namespace PavoFramework {

void LocalizationClasses::LanguageInfoEntity::SetFontIndex(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= FONTS.size()) {
    throw std::out_of_range("FontIndex out of range: " + std::to_string(index));
  }
  mFontIndex = index;
  FontName = FONTS[static_cast<std::size_t>(index)];
}

}  // namespace PavoFramework

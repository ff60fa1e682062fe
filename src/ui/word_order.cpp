/*
 * Picks the joining order by a case-sensitive match on the language name; an unknown name puts the
 * text first.
 */
#include "ui/word_order.h"

namespace torv::ui {

bool NameComesFirst(const std::string& language) {
  return language == "Japanese" || language.find("Chinese") != std::string::npos;
}

std::string JoinNameAndText(const std::string& language, const std::string& name, const std::string& text) {
  return NameComesFirst(language) ? name + text : text + name;
}

}  // namespace torv::ui

#pragma once
// Where a name goes when a message joins it with a text ("<shop> にチェックインしました" versus
// "Checked in to <shop>"): Japanese and Chinese put the name first, every other language last.

#include <string>

namespace torv::ui {

// True for exactly "Japanese" and for any language name containing "Chinese".
bool NameComesFirst(const std::string& language);

// The name and the text side by side in the language's order, without a separator.
std::string JoinNameAndText(const std::string& language, const std::string& name, const std::string& text);

}  // namespace torv::ui

#pragma once
// The server's texts in the app's language. Refusals and notices are written in English
// where they arise; they are put into the language the app signed in with on their way out,
// as the app shows them as they come. Japanese and English; any other language gets English.

#include <string>

namespace torv::devserver {

enum class TextLanguage { English, Japanese };

// The language of a sign-in's "language" value: the app's short code ("jp", "en", ...) or a
// language name ("Japanese"). A registration's value is a country ("Japan"), the same from
// every app, and says nothing about the language.
TextLanguage LanguageOf(const std::string& value);

// The text in the language; a text the table does not know stays as it is. "{}" in a table
// entry stands for a name inside the text ("Entered at {}.").
std::string Localized(const std::string& english, TextLanguage language);

}  // namespace torv::devserver

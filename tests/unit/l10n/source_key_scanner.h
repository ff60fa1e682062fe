#pragma once
// Finds the language keys that source code names as string literals, in the forms the app
// uses to look texts up (see l10n/db_manager_language.h). Comments are skipped, so examples
// in documentation do not count.

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace torv::l10n_test {

// The text with comments blanked out; string and character literals are kept intact, so a
// "://" inside a literal is not taken for a comment.
inline std::string WithoutComments(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  enum { Code, Line, Block, Str, Chr } state = Code;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    const char next = i + 1 < source.size() ? source[i + 1] : '\0';
    switch (state) {
      case Code:
        if (c == '/' && next == '/') {
          state = Line;
          ++i;
        } else if (c == '/' && next == '*') {
          state = Block;
          ++i;
        } else {
          if (c == '"') state = Str;
          if (c == '\'') state = Chr;
          out += c;
        }
        break;
      case Line:
        if (c == '\n') {
          state = Code;
          out += c;
        }
        break;
      case Block:
        if (c == '*' && next == '/') {
          state = Code;
          ++i;
          out += ' ';
        } else if (c == '\n') {
          out += c;
        }
        break;
      case Str:
      case Chr:
        out += c;
        if (c == '\\' && next) {
          out += next;
          ++i;
        } else if ((state == Str && c == '"') || (state == Chr && c == '\'')) {
          state = Code;
        }
        break;
    }
  }
  return out;
}

// Reads `"literal"` at pos (after blanks); false when there is none or it has escapes.
inline bool ReadLiteral(const std::string& code, std::size_t& pos, std::string& out) {
  while (pos < code.size() && std::isspace(static_cast<unsigned char>(code[pos]))) ++pos;
  if (pos >= code.size() || code[pos] != '"') return false;
  const auto end = code.find('"', pos + 1);
  if (end == std::string::npos) return false;
  out = code.substr(pos + 1, end - pos - 1);
  pos = end + 1;
  return out.find('\\') == std::string::npos && out.find('\n') == std::string::npos;
}

inline bool Expect(const std::string& code, std::size_t& pos, const char* oneOf) {
  while (pos < code.size() && std::isspace(static_cast<unsigned char>(code[pos]))) ++pos;
  if (pos < code.size() && std::strchr(oneOf, code[pos]) && code[pos] != '\0') {
    ++pos;
    return true;
  }
  return false;
}

inline std::set<std::string> KeysInSource(const std::string& source) {
  struct Form {
    const char* name;
    const char* open;
    bool keyIsSecond;
  };
  static const Form forms[] = {
      {"CheckLanguageData", "(", false},
      {"DeclareLocalized", "(", true},
      {"SetKey", "(", false},
      {"LocalizedText", "({", false},
  };
  const std::string code = WithoutComments(source);
  std::set<std::string> keys;
  for (const auto& form : forms) {
    const std::string name = form.name;
    for (auto at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
      const bool wordStart =
          at == 0 || !(std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_');
      if (!wordStart) continue;
      std::size_t pos = at + name.size();
      std::string literal;
      if (!Expect(code, pos, form.open)) continue;
      if (form.keyIsSecond && !(ReadLiteral(code, pos, literal) && Expect(code, pos, ","))) continue;
      if (ReadLiteral(code, pos, literal) && !literal.empty()) keys.insert(literal);
    }
  }
  return keys;
}

}  // namespace torv::l10n_test

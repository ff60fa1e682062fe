/*
 * Checks form input by hand-written scans of the text. The password and mail checks answer true or
 * false, while the TORV ID check reports a refusal by throwing, so its callers have to catch.
 * Letters and digits in a mail address are matched as ASCII, independent of the locale.
 */
#include "model/account/validater.h"

#include <cstddef>
#include <string_view>

#include "base/exceptions.h"

namespace {

// An empty text counts as blank, since the loop finds nothing to object to.
bool IsBlank(const std::string& text) {
  for (unsigned char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  }
  return true;
}

// Counts code points: every byte that does not continue a UTF-8 sequence starts one.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    // Continuation bytes have 10 as their top two bits. "é" is C3 A9: C3 is counted, A9 masks to
    // 80 and is skipped, giving one character.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

}  // namespace

bool Validater::validatePassword(const std::string& password, const std::string& confirm) {
  return password == confirm;
}

bool Validater::validateMailAddress(const std::string& mailAddress) {
  // The whole text against ^[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,4}$, ignoring case. The last
  // label holds letters only, so the dot before it is the last dot of the domain.
  const auto at = mailAddress.find('@');
  // Rejects a missing "@" and an empty local part. A second "@" lands in the domain and is refused
  // there.
  if (at == 0 || at == std::string::npos) return false;
  for (std::size_t i = 0; i < at; ++i) {
    if (!IsAsciiAlnum(mailAddress[i]) && std::string_view("._%+-").find(mailAddress[i]) == std::string_view::npos) {
      return false;
    }
  }
  const std::string_view domain = std::string_view(mailAddress).substr(at + 1);
  const auto dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  for (std::size_t i = 0; i < dot; ++i) {
    if (!IsAsciiAlnum(domain[i]) && domain[i] != '.' && domain[i] != '-') return false;
  }
  const std::string_view last = domain.substr(dot + 1);
  if (last.size() < 2 || last.size() > 4) return false;
  for (char c : last) {
    if (!IsAsciiLetter(c)) return false;
  }
  return true;
}

bool Validater::validateTorvId(const std::string& torvId) {
  // Comes before the length check, so an empty id is reported as unset rather than too short.
  if (IsBlank(torvId)) throw torv::EmptyTorvIdException(kEmptyTorvIdMessage);
  const std::size_t length = CharacterCount(torvId);
  if (length < static_cast<std::size_t>(kMinTorvIdLength) || length > static_cast<std::size_t>(kMaxTorvIdLength)) {
    throw torv::InvalidLengthTorvIdException(kInvalidLengthTorvIdMessage);
  }
  return true;
}

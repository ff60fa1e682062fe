/*
 * Checks account input in two ways: the password and mail checks answer true or false, while the
 * torvId check returns true or throws, with different exceptions for blank text and a wrong
 * length.
 */
#include "domain/account/validater.h"

#include <cstddef>
#include <regex>

#include "base/exceptions.h"

namespace {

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
    // Continuation bytes look like 10xxxxxx: "é" is 0xC3 0xA9, and only 0xC3 is counted.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

bool Validater::validatePassword(const std::string& password, const std::string& confirm) {
  return password == confirm;
}

bool Validater::validateMailAddress(const std::string& mailAddress) {
  if (mailAddress.empty()) return false;
  static const std::regex kPattern("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$",
                                   std::regex::ECMAScript | std::regex::icase);
  return std::regex_match(mailAddress, kPattern);
}

bool Validater::validateTorvId(const std::string& torvId) {
  // Tested before the length, so empty or all-space text gets the message for an empty id.
  if (IsBlank(torvId)) throw torv::EmptyTorvIdException(kEmptyTorvIdMessage);
  const std::size_t length = CharacterCount(torvId);
  if (length < static_cast<std::size_t>(kMinTorvIdLength) || length > static_cast<std::size_t>(kMaxTorvIdLength)) {
    throw torv::InvalidLengthTorvIdException(kInvalidLengthTorvIdMessage);
  }
  return true;
}

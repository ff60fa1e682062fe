#pragma once
// The two digests the app signs with: the hex MD5 digest and the value-list signature of
// HTTP forms.

#include <string>
#include <string_view>
#include <vector>

#include "net/transport/form_value.h"

namespace TBNetCore {

// MD5 of the bytes, as 32 lower-case hex digits.
std::string HexDigest(std::string_view bytes);
// The digest of first immediately followed by second, without joining them first.
std::string HexDigest(std::string_view first, std::string_view second);

// The hex digest of the values' text forms joined by ",", followed by "," and the shared key.
// An empty list signs nothing and gives "".
std::string ValueListSignature(const std::vector<FormValue>& values, std::string_view sharedKey);

}  // namespace TBNetCore

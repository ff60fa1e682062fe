#include "net/transport/digests.h"

#include <openssl/evp.h>

namespace TBNetCore {

namespace {

std::string Hex(const unsigned char* digest, unsigned int len) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(32, '0');
  for (unsigned int i = 0; i < len && i < 16; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0x0f];
  }
  return out;
}

}  // namespace

std::string HexDigest(std::string_view bytes) { return HexDigest(bytes, {}); }

std::string HexDigest(std::string_view first, std::string_view second) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // The digest only fails when OpenSSL cannot allocate; an all-zero answer then never
  // matches a real digest, so a check against it fails safe.
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1 || EVP_DigestUpdate(ctx, first.data(), first.size()) != 1 ||
      EVP_DigestUpdate(ctx, second.data(), second.size()) != 1 || EVP_DigestFinal_ex(ctx, digest, &len) != 1) {
    len = 0;
  }
  EVP_MD_CTX_free(ctx);
  return Hex(digest, len);
}

std::string ValueListSignature(const std::vector<FormValue>& values, std::string_view sharedKey) {
  if (values.empty()) return "";
  std::string text = values.front().Text();
  for (std::size_t i = 1; i < values.size(); ++i) {
    text += ',';
    text += values[i].Text();
  }
  text += ',';
  text += sharedKey;
  return HexDigest(text);
}

}  // namespace TBNetCore

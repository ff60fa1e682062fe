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

// Every message is digested on the way out and checked on the way in, most of them a few
// hundred bytes: looking MD5 up and making a context for each would cost as much as the
// digest itself. The algorithm is fetched once, each thread keeps one context.
const EVP_MD* Md5() {
  static EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md ? md : EVP_md5();
}

struct Md5Context {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Md5Context() { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::string HexDigest(std::string_view first, std::string_view second) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // The digest only fails when OpenSSL cannot allocate; an all-zero answer then never
  // matches a real digest, so a check against it fails safe.
  thread_local Md5Context context;
  EVP_MD_CTX* ctx = context.ctx;
  if (!ctx || EVP_DigestInit_ex(ctx, Md5(), nullptr) != 1 || EVP_DigestUpdate(ctx, first.data(), first.size()) != 1 ||
      EVP_DigestUpdate(ctx, second.data(), second.size()) != 1 || EVP_DigestFinal_ex(ctx, digest, &len) != 1) {
    len = 0;
  }
  return Hex(digest, len);
}

std::string HexDigest(std::string_view bytes) { return HexDigest(bytes, {}); }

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

/*
 * Makes random tokens and passwords with OpenSSL, and hashes and checks them. A password hash is
 * one text carrying its own iteration count and salt, so a check splits the text, derives the hash
 * again from those parts and compares the bytes. A failing generator, derivation or digest throws,
 * while a stored text that cannot be parsed merely fails the check.
 */
#include "devserver/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace torv::devserver {
namespace {

std::string ToHex(const unsigned char* data, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 0x0f]);
  }
  return out;
}

// Takes lower-case digits only, as ToHex writes them. On false, `out` may still hold the bytes
// decoded before the bad digit, so the caller must drop it. Empty text succeeds with no bytes.
bool FromHex(const std::string& text, std::vector<unsigned char>& out) {
  if (text.size() % 2 != 0) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

std::vector<unsigned char> RandomBytes(int bytes) {
  std::vector<unsigned char> data(static_cast<std::size_t>(bytes));
  if (RAND_bytes(data.data(), bytes) != 1) throw std::runtime_error("secure random generator failed");
  return data;
}

std::atomic<std::uint64_t> gIterationsRun{0};

std::vector<unsigned char> Pbkdf2(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
  // Relaxed order is enough: the total stands alone and no other data is published through it.
  gIterationsRun.fetch_add(static_cast<std::uint64_t>(iterations), std::memory_order_relaxed);
  std::vector<unsigned char> out(32);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1) {
    throw std::runtime_error("password hashing failed");
  }
  return out;
}

}  // namespace

std::string RandomHex(int bytes) {
  auto data = RandomBytes(bytes);
  return ToHex(data.data(), data.size());
}

std::string RandomPassword(int length) {
  static const std::string alphabet = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string out;
  // Rejected bytes can leave a round short, so another draw follows until the length is met.
  while (static_cast<int>(out.size()) < length) {
    for (unsigned char b : RandomBytes(length)) {
      // Rejection sampling keeps every character equally likely.
      if (b >= 256 - (256 % alphabet.size())) continue;
      // The alphabet has 57 characters and 256 % 57 is 28, so only bytes 0 to 227 get here,
      // exactly four for each character.
      out.push_back(alphabet[b % alphabet.size()]);
      if (static_cast<int>(out.size()) == length) break;
    }
  }
  return out;
}

std::string HashPassword(const std::string& password, int iterations) {
  auto salt = RandomBytes(16);
  auto hash = Pbkdf2(password, salt, iterations);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
         ToHex(hash.data(), hash.size());
}

bool VerifyPassword(const std::string& password, const std::string& stored) {
  const std::string prefix = "pbkdf2-sha256$";
  if (stored.rfind(prefix, 0) != 0) return false;
  auto first = stored.find('$', prefix.size());
  if (first == std::string::npos) return false;
  auto second = stored.find('$', first + 1);
  if (second == std::string::npos) return false;
  int iterations = 0;
  try {
    iterations = std::stoi(stored.substr(prefix.size(), first - prefix.size()));
  } catch (...) {
    return false;
  }
  // The upper bound keeps a damaged count from tying up the thread in an endless derivation.
  if (iterations < 1 || iterations > 10'000'000) return false;
  std::vector<unsigned char> salt, expected;
  if (!FromHex(stored.substr(first + 1, second - first - 1), salt) || !FromHex(stored.substr(second + 1), expected) ||
      expected.size() != 32) {
    return false;
  }
  // Count and salt come from the stored text, so hashes made with different counts can be checked
  // side by side.
  auto actual = Pbkdf2(password, salt, iterations);
  // Relies on the size check above: 32 bytes are read from both buffers.
  return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

std::uint64_t PasswordIterationsRun() { return gIterationsRun.load(std::memory_order_relaxed); }

// No salt goes in, so the same token always gives the same digest and can be matched by it.
std::string TokenDigest(const std::string& token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("digest failed");
  }
  return ToHex(digest, size);
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
  // Must come first, since the comparison below reads a.size() bytes from both strings.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace torv::devserver

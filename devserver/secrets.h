#pragma once
// The server's secret handling: random tokens, slow salted password hashes and digests of
// bearer tokens, so that neither passwords nor tokens are ever kept in clear.

#include <cstdint>
#include <string>

namespace torv::devserver {

// Hexadecimal text of `bytes` random bytes from the system's secure generator.
std::string RandomHex(int bytes);
// A password of `length` characters from an unambiguous alphabet (no 0/O, 1/l).
std::string RandomPassword(int length);

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", with a fresh 16-byte salt.
std::string HashPassword(const std::string& password, int iterations);
// Checks a password against a stored hash in constant time; false for a malformed hash.
bool VerifyPassword(const std::string& password, const std::string& stored);
// PBKDF2 iterations run by this process so far: how much hashing work sign-ins cost, which
// must not depend on whether the address has an account.
std::uint64_t PasswordIterationsRun();

// Lower-case hex SHA-256 of a token: what is stored in place of the token.
std::string TokenDigest(const std::string& token);

bool ConstantTimeEquals(const std::string& a, const std::string& b);

}  // namespace torv::devserver

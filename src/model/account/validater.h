#pragma once
// Checks of what a person types into the sign-in and player forms, before anything is sent.

#include <string>

class Validater {
 public:
  // The texts the player screens show for a refused TORV ID.
  static constexpr const char* kEmptyTorvIdMessage = "TorvIdが未設定です。";
  static constexpr const char* kInvalidLengthTorvIdMessage = "TorvIDは6文字以上15文字以内にしてください。";
  static constexpr int kMinTorvIdLength = 6;
  static constexpr int kMaxTorvIdLength = 15;

  // The two entries are the same text, exactly.
  static bool validatePassword(const std::string& password, const std::string& confirm);
  // Local part, "@", a domain with at least one dot, and a last label of 2 to 4 letters;
  // letter case does not matter.
  static bool validateMailAddress(const std::string& mailAddress);
  // True for an acceptable id; torv::EmptyTorvIdException for a blank one and
  // torv::InvalidLengthTorvIdException outside 6 to 15 characters (characters, not bytes:
  // an id may hold any letters).
  static bool validateTorvId(const std::string& torvId);
};

#pragma once
// What a beacon stands for, told by its minor number: the shops and the home boards use
// their own ranges, and anything else is a beacon the app does not act on.

#include <string>

class BeaconType {
 public:
  enum class Type : int { Undefined = 0, Shop = 1, TorvBoard = 2 };

  BeaconType() = default;
  explicit BeaconType(Type value) : mValue(value) {}

  // Minor 10 to 19 a shop, 20 to 39 a board, anything else undefined.
  static BeaconType FromInt(int minor);

  Type Value() const { return mValue; }
  bool operator==(const BeaconType&) const = default;
  std::string ToString() const;

 private:
  Type mValue = Type::Undefined;
};

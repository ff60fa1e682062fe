#pragma once
// One message a shop sends to its checked-in players.

#include <string>

struct ShopMessage {
  std::string Title;
  std::string Content;
  bool IsRead = false;
  bool operator==(const ShopMessage&) const = default;
};

#pragma once
// One friend as a row of the friend screens' lists: name, status mark, rank with its
// gradient, rating, flag, unread mark and icon.

#include <string>
#include <vector>

#include "model/account/friend.h"
#include "ui/image_handle.h"
#include "ui/view_row.h"
#include "ui/view_value.h"

namespace torv::ui {

// The columns FriendRow fills.
std::vector<Column> FriendRowColumns();
Row FriendRow(const Friend& f);
// The flag of a friend's country (Japan's for a number without one).
ImageHandle FlagOf(CountryCode country);
// "0.00", as ratings are shown everywhere.
std::string RatingText(float rating);

}  // namespace torv::ui

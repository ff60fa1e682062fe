/*
 * Turns a Friend into the row of values the friend lists draw, with small helpers for the flag and
 * the rating text.
 */
#include "ui/screens/social/friend_row.h"

#include <cstdio>

#include "model/playdata/rank.h"
#include "model/social/friend_factory.h"
#include "ui/resource_manager.h"
#include "ui/picture.h"

namespace torv::ui {

// The names and kinds here must agree with the values FriendRow fills in; a column added to one
// needs its counterpart in the other.
std::vector<Column> FriendRowColumns() {
  return {{"friendId", FieldKind::Number}, {"name", FieldKind::Text},       {"statusColor", FieldKind::Color},
          {"statusText", FieldKind::Localized}, {"rank", FieldKind::Text},  {"rankStart", FieldKind::Color},
          {"rankEnd", FieldKind::Color},   {"rating", FieldKind::Text},     {"flag", FieldKind::Image},
          {"unread", FieldKind::Bool},     {"icon", FieldKind::Image},      {"iconLoaded", FieldKind::Bool}};
}

ImageHandle FlagOf(CountryCode country) {
  return ResourceManager::LoadCountryFlag(static_cast<int>(country), CountryCodeFactory::Name(country));
}

std::string RatingText(float rating) {
  // A rating of 7.5 becomes "7.50". snprintf cuts off what does not fit in the 32 bytes and still
  // ends the text with a null.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(rating));
  return text;
}

Row FriendRow(const Friend& f) {
  const RankGradation gradient = RankExtension::RankColor(f.Rank);
  // A friend without a picture on the server has the default one at once, not a spinner.
  ImageHandle icon = PictureOf(f.Icon.Value());
  // With an IconPath but no picture yet, the handle stays empty and iconLoaded below becomes
  // false, which leaves the row waiting for its download.
  if (icon.Empty() && f.IconPath.empty()) icon = ResourceManager::LoadDefaultPlayerIcon();
  Row row{{"friendId", Value(static_cast<double>(f.Id))},
          {"name", Value(f.Name)},
          {"statusColor", Value(FriendStatusExtension::StatusColor(f.Status))},
          {"rank", Value(RankExtension::StringValue(f.Rank))},
          {"rankStart", Value(gradient.Start)},
          {"rankEnd", Value(gradient.End)},
          {"rating", Value(RatingText(f.Rating))},
          {"flag", Value(FlagOf(f.Country))},
          {"unread", Value(f.UnReadMessagesCount > 0)},
          {"icon", Value(icon)},
          {"iconLoaded", Value(!icon.Empty())}};
  // Added as LocalizedText because the statusText column is declared Localized, unlike the plain
  // values above.
  row.Add("statusText", LocalizedText(FriendStatusExtension::StatusText(f.Status)));
  return row;
}

}  // namespace torv::ui

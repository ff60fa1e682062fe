/*
 * Reading goes through the table in Fields(), while writing lists the keys by hand, so a new field
 * must be added in both places.
 */
#include "root/account_entity.h"

namespace Native {

AccountEntity AccountEntity::FromJson(const nlohmann::json& json) { return torv::fields::Read<AccountEntity>(json); }

// The ordered type keeps the keys as listed here instead of sorting them.
nlohmann::ordered_json AccountEntity::ToJson() const {
  return nlohmann::ordered_json{{"friendCount", friendCount}, {"inviteCount", inviteCount}, {"userNo", userNo},
                                {"totalOlgame", totalOlgame}, {"tokenid", tokenid},         {"torvId", torvId},
                                {"countryCode", countryCode}, {"mailAddress", mailAddress}, {"nickname", nickname},
                                {"rating", rating},           {"rank", rank},               {"imagePass", imagePass},
                                {"playerId", playerId}};
}

}  // namespace Native

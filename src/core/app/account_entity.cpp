/*
 * Converts an account between JSON and AccountEntity. FromJson starts from a default entity, and
 * the Read overload for each field's type overwrites the field only when the value fits. An absent
 * or null key keeps the default silently and an unusable value keeps it with a warning, so one bad
 * field does not spoil the rest. ToJson writes the same keys that FromJson reads.
 */
#include "core/app/account_entity.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/log.h"

namespace Native {
namespace {

// Logs the key and not the value, so a mail address or tokenid does not reach the log from here.
void Mistyped(const char* key) { Log::w(std::string("AccountEntity: unusable value for \"") + key + "\""); }

// The server sends some numbers as JSON strings ("playerId": "200001"); such text counts
// only when all of it is the number.
template <typename T>
bool ParseWhole(const std::string& text, T& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars skips no leading space and takes no plus sign: "200001" is read, while " 200001",
  // "+5" and "12ab" are refused.
  auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && begin != end;
}

void Read(const nlohmann::json& json, const char* key, int& out) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (it->is_string()) {
    // Parsed into a local because "12ab" stores 12 before the leftover text is noticed; out must
    // keep its default then.
    int v = 0;
    if (ParseWhole(it->get_ref<const std::string&>(), v)) {
      out = v;
      return;
    }
  } else if (it->is_number_integer()) {
    // Both signed and unsigned JSON integers; out-of-range values are refused, not wrapped.
    if (it->is_number_unsigned()) {
      // Compared as 64-bit before the cast, so 3000000000 is refused instead of turning negative.
      auto v = it->get<std::uint64_t>();
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        out = static_cast<int>(v);
        return;
      }
    } else {
      auto v = it->get<std::int64_t>();
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        out = static_cast<int>(v);
        return;
      }
    }
  } else if (it->is_number_float()) {
    // A whole float counts: 5.0 gives 5, while 5.5 ends in the warning. The range is tested before
    // the cast, since converting a double that does not fit an int is undefined.
    double v = it->get<double>();
    if (std::isfinite(v) && v == std::trunc(v) && v >= std::numeric_limits<int>::min() &&
        v <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v);
      return;
    }
  }
  Mistyped(key);
}

void Read(const nlohmann::json& json, const char* key, float& out) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (it->is_number()) {
    out = it->get<float>();
    return;
  }
  if (it->is_string()) {
    float v = 0.f;
    // from_chars also reads "inf" and "nan", which no rating is.
    if (ParseWhole(it->get_ref<const std::string&>(), v) && std::isfinite(v)) {
      out = v;
      return;
    }
  }
  Mistyped(key);
}

void Read(const nlohmann::json& json, const char* key, std::string& out) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
    return;
  }
  Mistyped(key);
}

}  // namespace

AccountEntity AccountEntity::FromJson(const nlohmann::json& json) {
  AccountEntity a;
  if (!json.is_object()) {
    // Null counts as "no account data" and gives the default entity quietly; an array, text or
    // number is worth a warning.
    if (!json.is_null()) Log::w("AccountEntity: not an object");
    return a;
  }
  Read(json, "friendCount", a.friendCount);
  Read(json, "inviteCount", a.inviteCount);
  Read(json, "userNo", a.userNo);
  Read(json, "totalOlgame", a.totalOlgame);
  Read(json, "tokenid", a.tokenid);
  Read(json, "torvId", a.torvId);
  Read(json, "countryCode", a.countryCode);
  Read(json, "mailAddress", a.mailAddress);
  Read(json, "nickname", a.nickname);
  Read(json, "rating", a.rating);
  Read(json, "rank", a.rank);
  Read(json, "imagePass", a.imagePass);
  Read(json, "playerId", a.playerId);
  return a;
}

nlohmann::ordered_json AccountEntity::ToJson() const {
  // ordered_json keeps the keys in the order listed here; the plain json type would sort them.
  return nlohmann::ordered_json{{"friendCount", friendCount}, {"inviteCount", inviteCount}, {"userNo", userNo},
                                {"totalOlgame", totalOlgame}, {"tokenid", tokenid},         {"torvId", torvId},
                                {"countryCode", countryCode}, {"mailAddress", mailAddress}, {"nickname", nickname},
                                {"rating", rating},           {"rank", rank},               {"imagePass", imagePass},
                                {"playerId", playerId}};
}

}  // namespace Native

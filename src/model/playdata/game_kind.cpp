/*
 * One table ties each practice game to its display name, server code and member name, and the
 * conversions in both directions search it. Conversions from a kind go through Find and throw when
 * no row matches; those from text compare exactly, and FromMemberName alone answers an unknown
 * value with an empty result.
 */
#include "model/playdata/game_kind.h"

#include "base/exceptions.h"

namespace {

struct KindInfo {
  GameKind kind;
  const char* name;
  int code;
  const char* member;
};

// Codes do not follow the enumerators: ShootForce is 4 with code 209, Spider 7 with 210, so a code
// must be looked up, not computed.
constexpr KindInfo kKinds[] = {
    {GameKind::CountUp, "COUNT UP", 201, "CountUp"},
    {GameKind::CRCountUp, "CR.COUNT UP", 202, "CRCountUp"},
    {GameKind::HalfIt, "HALF IT", 203, "HalfIt"},
    {GameKind::ShootForce, "SHOOT FORCE", 209, "ShootForce"},
    {GameKind::TargetBull, "TARGET BULL", 214, "TargetBull"},
    {GameKind::TargetT20, "TARGET T20", 215, "TargetT20"},
    {GameKind::Spider, "SPIDER", 210, "Spider"},
    {GameKind::Pirates, "PIRATES", 211, "Pirates"},
    {GameKind::HyperBull, "HYPER BULL", 212, "HyperBull"},
};

// GameKind::None has no row and gives null too, so callers check before dereferencing.
const KindInfo* Find(GameKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

}  // namespace

std::string GameKindExtension::Name(GameKind kind) {
  const KindInfo* info = Find(kind);
  if (!info) throw torv::InvalidArgumentException("unexpected GameKind.");
  return info->name;
}

int GameKindExtension::ToInt(GameKind kind) {
  const KindInfo* info = Find(kind);
  if (!info) {
    // The number reported is the enumerator's value, not a server code.
    throw torv::InvalidArgumentException("unexpected GameKind. value:" + std::to_string(static_cast<int>(kind)));
  }
  return info->code;
}

GameKind GameKindExtension::FromString(const std::string& text) {
  for (const auto& k : kKinds)
    if (text == k.name) return k.kind;
  throw torv::InvalidArgumentException("unexpected GameKind. " + text);
}

std::string GameKindExtension::MemberName(GameKind kind) {
  const KindInfo* info = Find(kind);
  if (!info) throw torv::InvalidArgumentException("unexpected GameKind.");
  return info->member;
}

std::optional<GameKind> GameKindExtension::FromMemberName(const std::string& text) {
  for (const auto& k : kKinds)
    if (text == k.member) return k.kind;
  return std::nullopt;
}

/*
 * Maps game kinds to names and number codes, and names back to kinds, by scanning one constant
 * table. A kind or text that the table lacks raises an exception.
 */
#include "domain/playdata/game_kind.h"

#include "base/exceptions.h"

namespace {

struct KindInfo {
  GameKind kind;
  const char* name;
  int code;
};

// A new kind needs a row here, or Name and ToInt throw for it. Names must stay distinct, since
// FromString returns the first match.
constexpr KindInfo kKinds[] = {
    {GameKind::CountUp, "COUNT UP", 201},       {GameKind::CRCountUp, "CR.COUNT UP", 202},
    {GameKind::HalfIt, "HALF IT", 203},         {GameKind::ShootForce, "SHOOT FORCE", 209},
    {GameKind::TargetBull, "TARGET BULL", 214}, {GameKind::TargetT20, "TARGET T20", 215},
    {GameKind::Spider, "SPIDER", 210},          {GameKind::Pirates, "PIRATES", 211},
    {GameKind::HyperBull, "HYPER BULL", 212},
};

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
    // The number in this message is the enum's own value, as a kind without a row has no code.
    throw torv::InvalidArgumentException("unexpected GameKind. value:" + std::to_string(static_cast<int>(kind)));
  }
  return info->code;
}

GameKind GameKindExtension::FromString(const std::string& text) {
  // The match is exact: "SPIDER" is found, "Spider" throws.
  for (const auto& k : kKinds)
    if (text == k.name) return k.kind;
  throw torv::InvalidArgumentException("unexpected GameKind. " + text);
}

#pragma once
// The row layouts more than one part of the store reads: a player's columns (as
// TORV_PLAYER_FIELDS, on the alias `p`) and a shop's (TORV_SHOP_COLUMNS, alias `s`).

#include "devserver/account_store.h"
#include "devserver/place_store.h"
#include "devserver/sqlite_db.h"

#define TORV_PLAYER_FIELDS \
  "p.id, p.account_id, p.torv_id, p.nickname, p.image_pass, p.card_color, p.background_type, " \
  "p.background_index, p.iorder"

#define TORV_SHOP_COLUMNS "SELECT s.id, s.name, s.icon, s.qrcode FROM shops s "

namespace torv::devserver {

// A player whose TORV_PLAYER_FIELDS start at column `first`.
inline PlayerRecord ReadPlayerRow(Statement& s, int first = 0) {
  PlayerRecord p;
  p.id = s.Int(first);
  p.accountId = s.Int(first + 1);
  p.torvId = s.Text(first + 2);
  p.nickname = s.Text(first + 3);
  p.imagePass = s.Text(first + 4);
  p.color = static_cast<int>(s.Int(first + 5));
  p.backgroundType = static_cast<int>(s.Int(first + 6));
  p.backgroundIndex = s.Text(first + 7);
  p.iorder = static_cast<int>(s.Int(first + 8));
  return p;
}

inline ShopRecord ReadShopRow(Statement& s) { return ShopRecord{s.Int(0), s.Text(1), s.Text(2), s.Text(3)}; }

}  // namespace torv::devserver

#pragma once
// Replies of the player card, the player list and the player changes.

#include <string>
#include <vector>

#include "records/torv_pro_response.h"

namespace torv::records {

struct PlayerCardResDataData {
  int friendCount = 0;
  int playerId = 0;
  std::string imagePass;
  std::string nickname;
  std::string torvId;
  std::string rating;  // decimal text
  std::string rank;    // a Rank member name
  int countryCode = 0;
  int color = 0;           // CardColor index
  int backgroundType = 0;  // 1 a built-in preset, anything else a photo
  std::string backgroundIndex;  // the preset number for type 1, else the photo's server path
  double game01 = 0;
  double cricket = 0;
  double countup = 0;

  TORV_FIELDS(PlayerCardResDataData, TORV_F(friendCount), TORV_F(playerId), TORV_F(imagePass), TORV_F(nickname),
              TORV_F(torvId), TORV_F(rating), TORV_F(rank), TORV_F(countryCode), TORV_F(color),
              TORV_F(backgroundType), TORV_F(backgroundIndex), TORV_F(game01), TORV_F(cricket),
              TORV_F(countup))
};
struct PlayerCardResData {
  PlayerCardResDataData data;
  TORV_FIELDS(PlayerCardResData, TORV_F(data))
};
using PlayerCardResponse = TorvProResponse<PlayerCardResData>;

struct PlayerListResDataItem {
  int playerId = 0;
  std::string imagePass;
  std::string nickname;
  std::string torvId;
  std::string rating;
  std::string rank;
  int iorder = 0;
  int masterCard = 0;  // 1 for the main player
  TORV_FIELDS(PlayerListResDataItem, TORV_F(playerId), TORV_F(imagePass), TORV_F(nickname), TORV_F(torvId),
              TORV_F(rating), TORV_F(rank), TORV_F(iorder), TORV_F(masterCard))
};
struct PlayerListResponseData {
  std::vector<PlayerListResDataItem> players;
  TORV_FIELDS(PlayerListResponseData, TORV_F(players))
};
using PlayerListResponse = TorvProResponse<PlayerListResponseData>;

struct PlayerCreateResponseData {
  int playerId = 0;  // the new player's id
  TORV_FIELDS(PlayerCreateResponseData, TORV_F(playerId))
};
using PlayerCreateResponse = TorvProResponse<PlayerCreateResponseData>;

using PlayerUpdateResponseData = MsgData;
using PlayerUpdateResponse = TorvProResponse<PlayerUpdateResponseData>;
using PlayerDeleteResponseData = MsgData;
using PlayerDeleteResponse = TorvProResponse<PlayerDeleteResponseData>;

struct PlayerSwitchResponseData {
  int playerId = 0;
  TORV_FIELDS(PlayerSwitchResponseData, TORV_F(playerId))
};
using PlayerSwitchResponse = TorvProResponse<PlayerSwitchResponseData>;

struct SwitchMasterPlayerResponseData {
  std::string msg;
  int oldMasterPlayer = 0;
  int newMasterPlayer = 0;  // the main player's id now
  TORV_FIELDS(SwitchMasterPlayerResponseData, TORV_F(msg), TORV_F(oldMasterPlayer), TORV_F(newMasterPlayer))
};
using SwitchMasterPlayerResponse = TorvProResponse<SwitchMasterPlayerResponseData>;

}  // namespace torv::records

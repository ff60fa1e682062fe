#pragma once
// Replies of sign-in, registration, guest upgrade and account clean.

#include <string>
#include <vector>

#include "records/friend_records.h"
#include "records/torv_pro_response.h"

namespace torv::records {

// The main player as a sign-in or registration reply sends it. The session reads the same
// object with numbers where this record has text, so the ids, the country and the rating
// take a JSON number as its decimal text.
struct PlayerResponse {
  std::string userNo;
  std::string playerId;
  std::string imagePass;
  std::string nickname;
  std::string torvId;
  float ratingUpVal = 0;  // points missing to the next rank
  std::string rating;
  std::string rank;
  std::string countryCode;  // a CountryCode number as text
  int totalOlgame = 0;
  int friendCount = 0;
  int inviteCount = 0;
  int loginedShopCount = 0;

  TORV_FIELDS(PlayerResponse, TORV_NUMBER_TEXT(userNo), TORV_NUMBER_TEXT(playerId), TORV_F(imagePass),
              TORV_F(nickname), TORV_F(torvId), TORV_F(ratingUpVal), TORV_NUMBER_TEXT(rating), TORV_F(rank),
              TORV_NUMBER_TEXT(countryCode), TORV_F(totalOlgame), TORV_F(friendCount), TORV_F(inviteCount),
              TORV_F(loginedShopCount))
};

// Game bests of a player.
struct GamesResponse {
  float cr_102 = 0;       // cricket 80% marks per round
  float cu_201 = 0;       // best count-up
  float zeroone_101 = 0;  // zero-one 80% points per round
  float crcu_202 = 0;     // best cricket count-up
  float hit_203 = 0;      // best half-it
  int sbull = 0;
  int dbull = 0;

  TORV_FIELDS(GamesResponse, TORV_F(cr_102), TORV_F(cu_201), TORV_F(zeroone_101), TORV_F(crcu_202), TORV_F(hit_203),
              TORV_F(sbull), TORV_F(dbull))
};

struct UserLoginResData {
  PlayerResponse player;
  GamesResponse games;
  std::vector<FriendResponse> friendList;
  TORV_FIELDS(UserLoginResData, TORV_F(player), TORV_F(games), TORV_F(friendList))
};
using UserLoginResponse = TorvProResponse<UserLoginResData>;

struct UserRegResData {
  std::string email;  // for a guest, the address the server chose
  std::string password;
  GamesResponse games;
  PlayerResponse player;
  std::vector<FriendResponse> friendList;
  TORV_FIELDS(UserRegResData, TORV_F(email), TORV_F(password), TORV_F(games), TORV_F(player), TORV_F(friendList))
};
using UserRegisterResponse = TorvProResponse<UserRegResData>;

struct GuestUserRegResData {
  std::string msg;  // "ok" when the upgrade succeeded
  std::string email;
  std::string password;
  TORV_FIELDS(GuestUserRegResData, TORV_F(msg), TORV_F(email), TORV_F(password))
};
using GuestUserRegisterResponse = TorvProResponse<GuestUserRegResData>;

using AccountClearResponseData = MsgData;
using AccountClearResponse = TorvProResponse<AccountClearResponseData>;

}  // namespace torv::records

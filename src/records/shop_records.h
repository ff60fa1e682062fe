#pragma once
// Replies of the shop, board, machine, QR, shop-message and coupon actions, and the coupon push.

#include <string>
#include <vector>

#include "records/torv_pro_response.h"

namespace torv::records {

struct ShopResponseData {
  int shopId = 0;
  std::string shopIcon;
  std::string shopName;
  TORV_FIELDS(ShopResponseData, TORV_F(shopId), TORV_F(shopIcon), TORV_F(shopName))
};
using ShopResponse = TorvProResponse<ShopResponseData>;

struct TorvBoardResponseData {
  int beaconId = 0;  // the board's id is its beacon number
  std::string machineName;
  TORV_FIELDS(TorvBoardResponseData, TORV_F(beaconId), TORV_F(machineName))
};
using TorvBoardResponse = TorvProResponse<TorvBoardResponseData>;

struct MachineResponseListItem {
  int id = 0;
  std::string name;
  std::string code;
  int logined = 0;  // 1 when the current player is logged in here
  int count = 0;
  std::string onlineTag;  // "online" when the machine is online
  TORV_FIELDS(MachineResponseListItem, TORV_F(id), TORV_F(name), TORV_F(code), TORV_F(logined), TORV_F(count),
              TORV_F(onlineTag))
};
struct MachineResponseData {
  std::vector<MachineResponseListItem> machines;
  TORV_FIELDS(MachineResponseData, TORV_F(machines))
};
using MachineResponse = TorvProResponse<MachineResponseData>;

// Callers decide by the envelope's ret; msg is the text to show.
using MachineEntryResponseData = RetMsgData;
using MachineEntryResponse = TorvProResponse<MachineEntryResponseData>;
using MachineLogoutResponseData = RetMsgData;
using MachineLogoutResponse = TorvProResponse<MachineLogoutResponseData>;

// msg is "ok" on success.
using TorvBoardBeaconEntryResponseData = MsgData;
using TorvBoardBeaconEntryResponse = TorvProResponse<TorvBoardBeaconEntryResponseData>;

using QRCodeScanningResponseData = RetMsgData;
using QRCodeScanningResponse = TorvProResponse<QRCodeScanningResponseData>;

struct QRCodeConfirmResponseData {
  int ret = 0;
  std::string msg;
  std::string shopQrcode;  // set for a shop machine, empty or absent for a home board
  TORV_FIELDS(QRCodeConfirmResponseData, TORV_F(ret), TORV_F(msg), TORV_F(shopQrcode))
};
struct QRCodeConfirmResponse : TorvProResponse<QRCodeConfirmResponseData> {
  bool IsTorvboard() const { return data.shopQrcode.empty(); }
  bool IsTorvPro() const { return !IsTorvboard(); }
};

struct GetShopMessageListItemResponseDataItem {
  int sysId = 0;  // shop id
  std::string shopIcon;
  std::string shopname;  // all lower case on the wire
  std::string title;
  int msgCount = 0;  // unread; 0 all read
  TORV_FIELDS(GetShopMessageListItemResponseDataItem, TORV_F(sysId), TORV_F(shopIcon), TORV_F(shopname), TORV_F(title),
              TORV_F(msgCount))
};
struct GetShopMessageListResponseData {
  std::vector<GetShopMessageListItemResponseDataItem> datas;
  TORV_FIELDS(GetShopMessageListResponseData, TORV_F(datas))
};
using GetShopMessageListResponse = TorvProResponse<GetShopMessageListResponseData>;

// A shop whose messages the player has switched off.
struct GetDisableShopsResponseDataItem {
  int sysId = 0;
  std::string shopIcon;
  std::string shopname;
  TORV_FIELDS(GetDisableShopsResponseDataItem, TORV_F(sysId), TORV_F(shopIcon), TORV_F(shopname))
};
struct GetDisableShopsResponseData {
  std::vector<GetDisableShopsResponseDataItem> datas;
  TORV_FIELDS(GetDisableShopsResponseData, TORV_F(datas))
};
using GetDisableShopsResponse = TorvProResponse<GetDisableShopsResponseData>;

using ChangeShopReceiveStatusResponseData = RetData;
using ChangeShopReceiveStatusResponse = TorvProResponse<ChangeShopReceiveStatusResponseData>;

struct ShopMessageData {
  std::string msgTitle;
  std::string content;
  TORV_FIELDS(ShopMessageData, TORV_F(msgTitle), TORV_F(content))
};
struct GetShopMessageDetailResponseData {
  std::string shopIcon;
  std::string shopName;
  std::vector<ShopMessageData> msg;
  TORV_FIELDS(GetShopMessageDetailResponseData, TORV_F(shopIcon), TORV_F(shopName), TORV_F(msg))
};
using GetShopMessageDetailResponse = TorvProResponse<GetShopMessageDetailResponseData>;

struct CouponResponseItem {
  int sysId = 0;
  std::string imageUrl;
  std::string content;
  int itype = 0;  // CouponType
  int num = 0;    // uses left
  std::string expiryDate;
  TORV_FIELDS(CouponResponseItem, TORV_F(sysId), TORV_F(imageUrl), TORV_F(content), TORV_F(itype), TORV_F(num),
              TORV_F(expiryDate))
};
struct CouponResponseData {
  std::vector<CouponResponseItem> coupons;
  TORV_FIELDS(CouponResponseData, TORV_F(coupons))
};
using CouponResponse = TorvProResponse<CouponResponseData>;

// "coupon.push".
struct CouponPushResponseData {
  CouponResponseItem coupon;
  TORV_FIELDS(CouponPushResponseData, TORV_F(coupon))
};
using CouponPushResponse = TorvProResponse<CouponPushResponseData>;

enum class CouponUseStatus { Success = 1, SuccessAndUseContinuously = 2, Failed = 3 };

struct CouponUseResponseData {
  int ret = 0;  // CouponUseStatus
  int num = 0;  // uses left after this one
  TORV_FIELDS(CouponUseResponseData, TORV_F(ret), TORV_F(num))
};
using CouponUseResponse = TorvProResponse<CouponUseResponseData>;

}  // namespace torv::records

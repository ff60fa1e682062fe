#pragma once
// The reply records the request queue's actions hand to their callbacks, declared only, so
// that naming them in api/api_caller.h does not bring the records (and their field lists)
// into every file that queues a request. A file that reads a record includes it from
// records/. Each name here repeats its definition there; a file that sees both (the actions,
// api_caller_actions.cpp) fails to compile if they ever disagree.

namespace torv::records {

template <class T>
struct TorvProResponse;
struct RetData;
struct RetMsgData;

// records/shop_records.h
struct ShopResponseData;
using ShopResponse = TorvProResponse<ShopResponseData>;
struct TorvBoardResponseData;
using TorvBoardResponse = TorvProResponse<TorvBoardResponseData>;
struct MachineResponseData;
using MachineResponse = TorvProResponse<MachineResponseData>;
using MachineEntryResponseData = RetMsgData;
using MachineEntryResponse = TorvProResponse<MachineEntryResponseData>;
using MachineLogoutResponseData = RetMsgData;
using MachineLogoutResponse = TorvProResponse<MachineLogoutResponseData>;
using QRCodeScanningResponseData = RetMsgData;
using QRCodeScanningResponse = TorvProResponse<QRCodeScanningResponseData>;
struct QRCodeConfirmResponse;
struct GetShopMessageListResponseData;
using GetShopMessageListResponse = TorvProResponse<GetShopMessageListResponseData>;
struct GetDisableShopsResponseData;
using GetDisableShopsResponse = TorvProResponse<GetDisableShopsResponseData>;
using ChangeShopReceiveStatusResponseData = RetData;
using ChangeShopReceiveStatusResponse = TorvProResponse<ChangeShopReceiveStatusResponseData>;
struct GetShopMessageDetailResponseData;
using GetShopMessageDetailResponse = TorvProResponse<GetShopMessageDetailResponseData>;
struct CouponResponseData;
using CouponResponse = TorvProResponse<CouponResponseData>;
struct CouponUseResponseData;
using CouponUseResponse = TorvProResponse<CouponUseResponseData>;

// records/friend_records.h
struct FriendListResponseData;
using FriendListResponse = TorvProResponse<FriendListResponseData>;
struct FetchFriendRequestSentResponseData;
using FetchFriendRequestSentResponse = TorvProResponse<FetchFriendRequestSentResponseData>;
struct AddFriendByQrCodeResponseData;
using AddFriendByQrCodeResponse = TorvProResponse<AddFriendByQrCodeResponseData>;
struct FriendSearchResponseData;
using FriendSearchResponse = TorvProResponse<FriendSearchResponseData>;
using FriendRequestResponseData = RetData;
using FriendRequestResponse = TorvProResponse<FriendRequestResponseData>;
using ReplyFriendResponseData = RetData;
using ReplyFriendResponse = TorvProResponse<ReplyFriendResponseData>;
using FriendChatSettingResponse = TorvProResponse<RetData>;
using FriendRemoveResponse = TorvProResponse<RetData>;
struct GetChatMessageListResponseData;
using GetChatMessageListResponse = TorvProResponse<GetChatMessageListResponseData>;

}  // namespace torv::records

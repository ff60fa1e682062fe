/*
 * Supplies the program with fixed texts and numbers as static members of nested structs, so a
 * value is reached by its qualified name and no object is needed. Most members are constexpr and
 * can be used in constant expressions. A few are functions that are only declared here, because
 * their text is known at run time, and they return a std::string by value. The nesting keeps like
 * names apart: Login exists with a different text for requests, beacons and replies. The constants
 * hold no state and need no order of calls.
 */
#pragma once
// Every action name, preference key and fixed setting the app uses, in one place. The values
// that differ per deployment (addresses, store codes, the support address) are functions that
// read the installed deployment settings, so no build carries a particular backend's values.

#include <cstdint>
#include <string>

struct Conster {
  // Dotted action names the app sends inside the socket envelope; replies come back as
  // the same name with ".back" appended.
  struct SocketAction {
    // The text is what travels, so a member can be renamed in code alone, while a changed text is
    // a different action to whoever receives it.
    static constexpr const char* InitOnline = "zeapp.init";
    static constexpr const char* Alive = "alive";
    static constexpr const char* Login = "user.login";
    static constexpr const char* M2C_Message = "forward";
    static constexpr const char* UserRegister = "account.user.register";
    static constexpr const char* UserUpdate = "account.user.update";
    static constexpr const char* GusetUserRegister = "account.guest.register";
    static constexpr const char* PlayerCard = "player.card";
    static constexpr const char* CheckAppVersion = "zeapp.version";
    // This text and the next have a slash between their parts, unlike the dotted names around
    // them, so code that splits action names at dots would leave them whole.
    static constexpr const char* PlayerIconUpload = "image/zeappPass";
    static constexpr const char* PlayerCardBackGroundUpload = "image/zeappBg";
    static constexpr const char* AccountClean = "account.user.clean";
    static constexpr const char* PlayerDataAll = "playerdata.all";
    static constexpr const char* PlayerDataMain = "playerdata.main";
    static constexpr const char* PlayerDataRating100 = "playerdata.rating100";
    static constexpr const char* PlayerDataScoreHistory = "playerdata.score.history";
    // Match action names by their whole text: playerdata.score is also the beginning of
    // playerdata.score.history, so a prefix test would take one for the other.
    static constexpr const char* PlayerDataScore = "playerdata.score";
    static constexpr const char* PlayerData01Game = "playerdata.01game";
    static constexpr const char* PlayerData01Analysis = "playerdata.01analysis";
    static constexpr const char* PlayerDataCrGame = "playerdata.crgame";
    static constexpr const char* PlayerDataCrAnalysis = "playerdata.cranalysis";
    static constexpr const char* PlayerDataAward = "playerdata.award";
    static constexpr const char* PlayerUpdate = "player.update";
    static constexpr const char* PlayerDelete = "player.delete";
    static constexpr const char* PlayerCreate = "player.create";
    static constexpr const char* PlayerList = "player.list";
    static constexpr const char* PlayerSwitch = "player.switch";
    static constexpr const char* SwitchMasterPlayer = "player.master.card";
    static constexpr const char* Coupons = "coupon.main";
    static constexpr const char* UseCoupon = "coupon.used";
    static constexpr const char* QRCodeEntry = "qrcode.scanning";
    static constexpr const char* QRCodeConfirm = "qrcode.confirm";
    static constexpr const char* FriendList = "friend.list";
    static constexpr const char* FriendChatSet = "friend.chat.set";
    static constexpr const char* DeleteFriend = "friend.delete";
    static constexpr const char* SearchFriend = "friend.search";
    static constexpr const char* FriendRequest = "friend.invite";
    static constexpr const char* FriendRequestSent = "friend.invite.list";
    static constexpr const char* FriendReply = "friend.reply";
    static constexpr const char* FriendQrInvite = "friend.qrcode.invite";
    static constexpr const char* ChatMsgList = "chat.msg.list";
    static constexpr const char* ChatMsgSend = "chat.msg.send";
    static constexpr const char* ChatMsgRead = "chat.msg.read";
    static constexpr const char* ShopMessages = "shopmsg.main";
    static constexpr const char* DisableShops = "shopmsg.noreceive.list";
    static constexpr const char* ChangeShopReceiveStatus = "shopmsg.show";
    static constexpr const char* ShopMessageDetails = "shopmsg.detail";
    static constexpr const char* Logout = "logout";
    // An example of the reply rule: heart goes out and heart.back returns, which is the text
    // SocketBackAction::Heart holds.
    static constexpr const char* Heart = "heart";
    static constexpr const char* Notify = "notify";

    struct Test {
      static constexpr const char* PushTest = "gc.test";
    };

    // Push names are registered with the dispatcher as they are (no ".back").
    struct PushNotifications {
      // A handler for this push is keyed chat.msg.receive; keyed chat.msg.receive.back, as a reply
      // would be, it would not match.
      static constexpr const char* ChatReceive = "chat.msg.receive";
      static constexpr const char* FriendReplyPush = "friend.reply.push";
      // The .push ending keeps this apart from friend.invite, the action that FriendRequest names.
      static constexpr const char* FriendInvite = "friend.invite.push";
      static constexpr const char* ReceiveCoupon = "coupon.push";
      static constexpr const char* PlayerDataChanged = "playerdata.changed.push";
      static constexpr const char* RegistNotification = "user.devicetoken.sync";
    };

    // SocketAction::Login is user.login, while SocketAction::Beacon::Login is beacon.login.
    // Leaving out the Beacon qualifier still compiles for Login and Logout and silently picks the
    // other action.
    struct Beacon {
      static constexpr const char* GetMachineList = "beacon.main";
      static constexpr const char* GetShop = "beacon.shop";
      static constexpr const char* Login = "beacon.login";
      static constexpr const char* Logout = "beacon.logout";
      static constexpr const char* GetTorvBoardBeacon = "torvboard.beacon.main";
      static constexpr const char* TorvBoardBeaconLogin = "torvboard.beacon.login";
    };
  };

  // Reply, session and notice names.
  struct SocketBackAction {
    static constexpr const char* KeepAlive = "keep.alive";
    // This is user.login with .back appended, but written out rather than built from
    // SocketAction::Login, so a change to either text has to be made in both places.
    static constexpr const char* Login = "user.login.back";
    static constexpr const char* Login_Other = "other.login";
    static constexpr const char* foget_password = "email/password";
    static constexpr const char* Other_Logined = "other.exists";
    static constexpr const char* CheckAppVersion = "zeapp.version.back";
    static constexpr const char* VersionPush = "zeapp.version.push";
    // A bare word without .back, so it cannot be derived from a request name by the suffix rule
    // and has to be matched by this constant.
    static constexpr const char* Timeout = "timeout";
    static constexpr const char* Disconnection = "distconnection";
    static constexpr const char* ConnectFail = "connect.fail";
    static constexpr const char* Heart = "heart.back";
    static constexpr const char* ConnectSuccess = "connect.success";
    static constexpr const char* ActionBackVerify = "zentra.forward.push";
    static constexpr const char* UserRegister = "account.user.register.back";
    static constexpr const char* UserUpdate = "account.user.update.back";
    static constexpr const char* GusetUserRegister = "account_guest_register.back";
    static constexpr const char* PlayerCard = "player.card.back";
  };

  // Preference keys and limits.
  struct Info {
    // A stored preference is found by the exact text of its key. Changing a text makes a value
    // saved under the old one unreachable, as if it had not been saved.
    static constexpr const char* FIRST_LOGIN = "FirstLogin";
    static constexpr const char* ISLOGIN = "IsLogin";
    static constexpr const char* PLAYER_NO = "PlayerNo";
    static constexpr const char* PLAYER_PWD = "PlayerPwd";
    static constexpr const char* PLAYER_PRE_PWD = "PlayerPrePwd";
    static constexpr const char* PLAYER_DEFAULT_ID = "PlayerDefaultId";
    // A number used directly, not the name of a stored preference like the texts around it.
    static constexpr int MAX_PLAYER_NOMBER = 5;
    static constexpr const char* LANGUAGE = "Language";
    static constexpr const char* LANGUAGE_VERSION = "LanguageVersion";
    static constexpr int MAX_GUEST_PLAY = 4;
    static constexpr int MAX_GUEST_READY = 10;
    static constexpr int RELOGIN_MAX_TIMES = 60;
    static constexpr const char* DEFAULT_PORTRAIT_NAME = "default.png";
  };

  struct GameSettings {
    // The types of these numbers carry no unit, so look at the code that uses a value before
    // changing it or passing it to another timer.
    static constexpr int ACCOUNT_TIMEOUT = 5;
    static constexpr int BEACON_TIMEOUT = 600;
    static constexpr int PAGE_RECYCLE_TIMEOUT = 2;
    static constexpr int COIN_UNIT = 100;
    // An 8-bit integer is a character type to streams: written to one, this gives the character
    // with code 3 and not the digit. Convert it to int before printing.
    static constexpr std::uint8_t MAXCONNECTION = 3;
    static constexpr float REQUEST_TIMEOUT = 10.0f;
    static constexpr float CONNECTION_TIMEOUT = 5.0f;
    static constexpr int TARGET_FRAME = 30;
    static constexpr int EXPIRE_TIME = 30;
    static constexpr int NOTIFICATION_POP_TIME = 4;
    static constexpr const char* ANDROID_MARKET = "Google Play";
    static constexpr const char* APPLE_MARKET = "App Store";
    // A function because the code comes from settings installed at run time. It therefore needs
    // parentheses and cannot be used in a constant expression, unlike ANDROID_MARKET above.
    static std::string ANDROID_MARKET_CODE();
    static std::string APPLE_MARKET_CODE();
    static constexpr float IOS_ROTATION_DELAY = 0.1f;
    static std::string CONTACT_EMAIL();
    static constexpr const char* KEY_SELECTED_MENU = "PreviousSelectedMenu";
    static constexpr const char* QR_SHOP_CHECK_IN_ID = "QRCheckInCache";
  };

  struct Net {
    // The functions here return temporaries. Keep the std::string while its characters are in use:
    // a pointer from PRIVACYPOLICY().c_str() dangles once the full expression ends.
    static std::string PRIVACYPOLICY();
    static std::string U_MEDIA_HEAD();
    static std::string U_HEAD();
    static std::string AndroidAppStore();
    static std::string iOSAppStore();
    static constexpr const char* MD5 = "md5";
    static constexpr const char* KEY = "key";
    static constexpr float REQUEST_DURATION = 0.4f;
  };

  // Cache keys of the phone-side player data.
  struct PPKey {
    // The text repeats the member's name but is independent of it, so renaming the member alone
    // leaves existing cache entries reachable.
    static constexpr const char* PlayerIconPath = "PlayerIconPath";
    static constexpr const char* PlayerCardPath = "PlayerCardPath";
    static constexpr const char* PlayData = "PlayData";
  };

  // The numbering starts at 1, so a zero-initialised int matches neither type and can be told from
  // a real choice.
  struct GameConst {
    static constexpr int CardBackgroundTypeDefault = 1;     // a built-in background
    static constexpr int CardBackgroundTypeCameraRoll = 2;  // a photo of the user's
  };
};

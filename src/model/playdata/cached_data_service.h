#pragma once
// What the app keeps on the phone between runs: the account's sign-in, the last known
// play-data bundle of each player, and each player's icon and card background with the
// server path they came from, so screens can show something before the server answers.
//
// The sign-in and the JSON texts live in the preference store (each write saved at once, and
// the store replaces its file atomically), the password in the platform's secure store only,
// the pictures as PNG files under the persistent data folder. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/image.h"

class PlayData;

class CachedDataService {
 public:
  static constexpr const char* KEY_MailAddress = "mailAddress";
  static constexpr const char* KEY_Password = "password";
  static constexpr const char* KEY_IsGuest = "isGuest";
  static constexpr const char* KEY_PlayData = "PlayData";
  static constexpr const char* KEY_PlayerIconPath = "PlayerIconPath";
  static constexpr const char* KEY_PlayerCardPath = "PlayerCardPath";

  static CachedDataService& Instance();

  // Sign-in. Without a working secure store the password is not kept at all (the next start
  // then asks the person to sign in); it never goes to the preference store.
  void SaveLogin(const std::string& mailAddress, const std::string& password, bool isGuest);
  bool IsExistLoginInfo();
  void RemoveLoginInfo();
  std::string GetMailAddress() const;
  std::string GetPassword();
  bool IsGuest() const;
  // A password an earlier install left in clear in the preference store goes into the secure
  // store and out of the preference store. Run at start-up and before every password read.
  void MigrateClearTextPassword();

  // Pictures.
  std::string PlayerIconRootDir() const;
  std::string PlayerCardRootDir() const;
  std::string PlayerIconDir(int playerId) const;
  std::string PlayerCardDir(int playerId) const;
  std::string PlayerIconPath(int playerId) const;
  std::string PlayerCardPath(int playerId) const;
  bool IsExistPlayerIcon(int playerId) const;
  bool StorePlayerIcon(int playerId, const torv::platform::Image& texture);
  bool StorePlayerCardTexture(int playerId, const torv::platform::Image& texture);
  // Nothing when the file is missing or does not decode.
  std::optional<torv::platform::Image> GetPlayerIcon(int playerId) const;
  std::optional<torv::platform::Image> GetPlayerCard(int playerId) const;

  // Which server path each cached picture was taken from.
  void StorePlayerIconPath(int playerId, const std::string& path);
  void StorePlayerCardPath(int playerId, const std::string& path);
  void StoreOrUpdateImagePath(const std::string& key, int playerId, const std::string& storedUrl);
  std::optional<std::string> GetCachedPlayerIconImagePath(int playerId) const;
  std::optional<std::string> GetCachedPlayerCardImagePath(int playerId) const;
  std::optional<std::string> CachedStoredUrl(int playerId, const std::string& key) const;

  // Play-data snapshots, one per player, replaced in place.
  void StorePlayDataCache(int playerId, const PlayData& playData);
  // Null when nothing usable is stored for the player (a damaged record counts as nothing).
  std::shared_ptr<PlayData> GetPlayDataFromCache(int playerId) const;

  // Snapshots, picture paths and picture files; the sign-in stays (RemoveLoginInfo).
  void ClearAllPlayerCache();

 private:
  CachedDataService() = default;
};

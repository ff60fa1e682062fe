/*
 * Turns the friend actions into API calls and their records into Friend objects or success and
 * failure callbacks. It changes no player's lists; callers apply the results themselves. The calls
 * differ in how they read the answer code and in what happens without an API instance, so a caller
 * has to know the rule of the one it uses. Two lookups of the current player and its friends serve
 * the view models.
 */
#include "services/social/friend_repository.h"

#include <utility>

#include "api/api_caller.h"
#include "root/common_data_manager.h"
#include "model/social/friend_factory.h"

namespace rec = torv::records;

std::shared_ptr<Player> CurrentSocialPlayer() {
  CommonDataManager* common = CommonDataManager::Instance();
  if (!common || !common->User()) return nullptr;
  return common->User()->CurrentPlayer();
}

// Bounds are checked on each call because the list can shrink between a screen asking for its
// count and asking for a row. With 3 friends, indexes 0 to 2 give a friend while -1 and 3 give
// null.
FriendPtr CurrentFriendAt(int index) {
  auto player = CurrentSocialPlayer();
  if (!player || index < 0 || index >= player->FriendList->Count()) return nullptr;
  return (*player->FriendList)[index];
}

namespace {

// Reads the answer code at the top level of a reply, not the one inside its data. Either callback
// may be empty.
void ByEnvelope(int ret, const std::function<void()>& onSuccess, const std::function<void()>& onFailed) {
  if (ret == 1) {
    if (onSuccess) onSuccess();
  } else if (ret == 2) {
    if (onFailed) onFailed();
  }
}

}  // namespace

void FriendRepository::FetchFriendList(int page, std::function<void(std::vector<FriendPtr>, bool)> callback) {
  APICaller* api = APICaller::Instance();
  // Without an API instance the callback does not run, so a caller cannot take this for an empty
  // page.
  if (!api) return;
  api->FetchFriendList(page, [callback = std::move(callback)](const rec::FriendListResponse& response) {
    std::vector<FriendPtr> friends;
    for (const auto& record : response.data.friendList) friends.push_back(FriendFactory::FromFriendResponse(record));
    if (callback) callback(std::move(friends), response.data.hasNext == 1);
  });
}

void FriendRepository::FetchRequestSentPlayers(std::function<void(std::vector<FriendPtr>)> callback) {
  APICaller* api = APICaller::Instance();
  if (!api) return;
  api->FetchFriendRequestSent([callback = std::move(callback)](const rec::FetchFriendRequestSentResponse& response) {
    std::vector<FriendPtr> players;
    for (const auto& record : response.data.datas) players.push_back(FriendFactory::FromFriendResponse(record));
    if (callback) callback(std::move(players));
  });
}

void FriendRepository::ReplyFriendRequest(int playerId, int statusCode, std::function<void()> onSuccess,
                                          std::function<void()> onFail) {
  // Here a missing API instance counts as a failure and is reported through onFail.
  APICaller* api = APICaller::Instance();
  if (!api) {
    if (onFail) onFail();
    return;
  }
  api->ReplyFriendRequest(playerId, statusCode,
                          [onSuccess = std::move(onSuccess), onFail = std::move(onFail)](const rec::ReplyFriendResponse& r) {
                            // Unlike ByEnvelope, this reads the code inside data and treats every
                            // value other than 1 as a failure: 2 and 0 both run onFail.
                            if (r.data.ret == 1) {
                              if (onSuccess) onSuccess();
                            } else if (onFail) {
                              onFail();
                            }
                          });
}

void FriendRepository::AddFriendByQRCode(int playerId, std::function<void(FriendPtr)> onSuccess,
                                         std::function<void()> onFail) {
  APICaller* api = APICaller::Instance();
  if (!api) {
    if (onFail) onFail();
    return;
  }
  api->AddFriendByQrCode(playerId, [onSuccess = std::move(onSuccess),
                                    onFail = std::move(onFail)](const rec::AddFriendByQrCodeResponse& r) {
    // For this call 0 is the failure and any other value a success, the reverse of a test for 0 as
    // "no error".
    if (r.data.ret != 0) {
      if (onSuccess) onSuccess(FriendFactory::FromFriendResponse(r.data.data));
    } else if (onFail) {
      onFail();
    }
  });
}

void FriendRepository::Delete(const FriendPtr& f, std::function<void()> onSuccess, std::function<void()> onFailed) {
  APICaller* api = APICaller::Instance();
  // A null friend or a missing API instance ends the call with neither callback run.
  if (!api || !f) return;
  api->RemoveFriend(f->Id, [onSuccess = std::move(onSuccess), onFailed = std::move(onFailed)](
                               const rec::FriendRemoveResponse& r) { ByEnvelope(r.ret, onSuccess, onFailed); });
}

void FriendRepository::ModifyBlockStatus(const FriendPtr& f, FriendBlockStatus status, std::function<void()> onSuccess,
                                         std::function<void()> onFailed) {
  APICaller* api = APICaller::Instance();
  if (!api || !f) return;
  // The enum's numeric value is what goes to the server, so renumbering FriendBlockStatus would
  // change the request.
  api->ModifyFriendChatSetting(f->Id, static_cast<int>(status),
                               [onSuccess = std::move(onSuccess), onFailed = std::move(onFailed)](
                                   const rec::FriendChatSettingResponse& r) { ByEnvelope(r.ret, onSuccess, onFailed); });
}

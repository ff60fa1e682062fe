#include "services/account/player_operation_view_model.h"

#include <utility>

#include "base/exceptions.h"
#include "base/log.h"
#include "model/account/player_card.h"
#include "model/account/temporary_player.h"
#include "model/account/user.h"
#include "model/account/validater.h"
#include "model/playdata/cached_data_service.h"
#include "root/common_data_manager.h"
#include "services/account/player_repository.h"

namespace {

std::shared_ptr<User> SignedIn() { return CommonDataManager::SignedInUser(); }

std::shared_ptr<Player> CloneOfCurrent() {
  auto user = SignedIn();
  auto current = user ? user->CurrentPlayer() : nullptr;
  if (!current) {
    Log::w("the player editor opened without a current player");
    return std::make_shared<Player>(0);
  }
  auto clone = current->Clone();
  // The copy starts with the picture the account shows (Clone leaves the icon out).
  if (current->Icon.Value()) clone->Icon.SetValue(current->Icon.Value());
  return clone;
}

}  // namespace

int Utf16Units(const std::string& utf8) {
  int units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continues a sequence
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are beyond the basic plane
  }
  return units;
}

std::optional<std::string> PlayerInputProblem(const std::string& torvId, const std::string& name) {
  try {
    Validater::validateTorvId(torvId);
  } catch (const torv::EmptyTorvIdException& e) {
    return std::string(e.what());
  } catch (const torv::InvalidLengthTorvIdException& e) {
    return std::string(e.what());
  }
  if (name.empty()) return std::string(kEmptyPlayerNameMessage);
  if (Utf16Units(name) > kMaxPlayerNameUnits) return std::string(kPlayerNameTooLongMessage);
  return std::nullopt;
}

PlayerOperationViewModel::~PlayerOperationViewModel() { mLifetime.End(); }

void PlayerOperationViewModel::Initialize() {
  player = GetPlayer();
  CardViewModel = std::make_unique<PlayerCardViewModel>(player);
}

bool PlayerOperationViewModel::AccountHasSeveralPlayers() {
  auto user = SignedIn();
  return user && user->PlayerCount() > 1;
}

bool PlayerOperationViewModel::Validate() {
  auto problem = PlayerInputProblem(player->TorvId, player->Name);
  if (!problem) return true;
  if (OnValidateError) OnValidateError(*problem);
  return false;
}

void PlayerOperationViewModel::EditTorvId(const std::string& torvId) {
  Drafted = true;
  CardViewModel->SetTorvId(torvId);
}
void PlayerOperationViewModel::EditPlayerName(const std::string& name) {
  Drafted = true;
  CardViewModel->SetPlayerName(name);
}
void PlayerOperationViewModel::EditIcon(ImagePtr icon) {
  Drafted = true;
  CardViewModel->SetPlayerIcon(std::move(icon));
}
void PlayerOperationViewModel::EditBackground(ImagePtr picture) {
  Drafted = true;
  CardViewModel->SetBackground(std::move(picture));
}
void PlayerOperationViewModel::EditCardColorIndex(int index) {
  Drafted = true;
  CardViewModel->SetColorIndex(index);
}
void PlayerOperationViewModel::EditCardBackgroundIndex(int index) {
  Drafted = true;
  CardViewModel->SetBackgroundIndex(index);
}

void PlayerOperationViewModel::Saved(SavePart part) {
  switch (part) {
    case SavePart::PlayerInfo: mSavedInfo = true; OnSavePlayerInfo.OnNext({}); break;
    case SavePart::Icon: mSavedIcon = true; OnSaveIcon.OnNext({}); break;
    case SavePart::Card: mSavedCard = true; OnSaveBackground.OnNext({}); break;
  }
  if (!(mSavedInfo && mSavedIcon && mSavedCard)) return;
  mSavedInfo = mSavedIcon = mSavedCard = false;
  if (auto user = SignedIn()) {
    if (auto own = user->FindPlayer(player->Id)) {
      own->Card->UpdateData();
      own->UpdateData();
    }
  }
  Drafted = false;
  OnSave.OnNext({});
}

void PlayerOperationViewModel::SavePlayer() {
  if (!PlayerExists()) {
    SaveNewPlayer();
    return;
  }
  SaveExistingPlayer();
}

void PlayerOperationViewModel::SaveExistingPlayer() {
  const int id = player->Id;
  const std::string torvId = player->TorvId, name = player->Name;
  auto alive = Alive();
  PlayerRepository::Update(id, torvId, name, [this, alive, id, torvId, name] {
    if (auto user = SignedIn()) {
      if (auto own = user->FindPlayer(id)) {
        own->TorvId = torvId;
        own->Name = name;
      }
    }
    if (alive.Alive()) Saved(SavePart::PlayerInfo);
  });
}

void PlayerOperationViewModel::SavePlayerIcon() {
  if (!PlayerExists()) return;
  const int id = player->Id;
  ImagePtr icon = player->Icon.Value();
  const std::vector<std::uint8_t> bytes = player->IconData();
  auto alive = Alive();
  // Nothing to send while the player still has no picture at all: the server keeps its own.
  if (bytes.empty()) {
    Saved(SavePart::Icon);
    return;
  }
  // The editor may be gone when the answer comes; the account's player still takes the picture.
  const Player* working = player.get();
  PlayerRepository::UpdateIcon(
      id, bytes,
      [this, alive, id, icon, working] {
        if (auto user = SignedIn()) {
          if (auto own = user->FindPlayer(id); own && own.get() != working) own->SetIcon(icon);
        }
        if (icon) CachedDataService::Instance().StorePlayerIcon(id, *icon);
        if (alive.Alive()) Saved(SavePart::Icon);
      },
      [this, alive] {
        if (alive.Alive()) OnSaveFailed.OnNext(SavePart::Icon);
      });
}

void PlayerOperationViewModel::SaveCard() {
  if (!PlayerExists()) return;
  const int id = player->Id;
  const auto& card = *player->Card;
  const int color = card.ColorIndex, index = card.BackgroundIndex;
  ImagePtr picture = card.Background();
  const std::vector<std::uint8_t> bytes = card.BackgroundImageData();
  auto alive = Alive();
  if (index == 0 && bytes.empty()) {
    // A photo card whose photo is not here (the card never arrived, or its picture): sending
    // it would store no picture at all, so the server keeps the card it has.
    Log::w("the card photo is not there; the server keeps its card");
    Saved(SavePart::Card);
    return;
  }
  const Player* working = player.get();
  PlayerRepository::UpdateCard(
      id, color, index, bytes,
      [this, alive, id, color, index, picture, working] {
        if (auto user = SignedIn()) {
          if (auto own = user->FindPlayer(id); own && own.get() != working) {
            if (index != 0) {
              own->Card->SetCardBackgroundIndex(index);
            } else {
              own->Card->SetCardBackground(picture);
            }
            own->Card->ColorIndex = color;
          }
        }
        if (picture) CachedDataService::Instance().StorePlayerCardTexture(id, *picture);
        if (alive.Alive()) Saved(SavePart::Card);
      },
      [this, alive] {
        if (alive.Alive()) OnSaveFailed.OnNext(SavePart::Card);
      });
}

void PlayerOperationViewModel::Delete() {
  auto user = SignedIn();
  auto current = user ? user->CurrentPlayer() : nullptr;
  if (!current || user->PlayerCount() < 2) return;
  std::shared_ptr<Player> next;
  for (const auto& p : user->Players) {
    if (p && p->Id != current->Id) {
      next = p;
      break;
    }
  }
  if (!next) return;
  auto alive = Alive();
  std::weak_ptr<User> weakUser = user;
  PlayerRepository::Delete(current, next, [this, alive, weakUser](std::shared_ptr<Player> gone, std::shared_ptr<Player> now) {
    if (auto u = weakUser.lock()) {
      u->DeletePlayer(gone);
      u->SwitchPlayer(now);
    }
    if (alive.Alive() && OnDelete) OnDelete();
  });
}

std::shared_ptr<Player> PlayerCreationViewModel::GetPlayer() {
  mNew = std::make_shared<TemporaryPlayer>();
  mNew->Card->BackgroundIndex = 1;
  return mNew;
}

void PlayerCreationViewModel::SaveNewPlayer() {
  if (mCreating) return;
  mCreating = true;
  auto alive = Alive();
  const std::string torvId = player->TorvId, name = player->Name;
  PlayerRepository::Create(torvId, name, mNew, [this, alive, torvId, name](std::shared_ptr<Player> created) {
    if (!created) return;
    // The server has the player now: the account lists it even when the editor is gone.
    created->TorvId = torvId;
    created->Name = name;
    if (auto user = SignedIn()) {
      user->AddPlayer(created);
      user->SwitchPlayer(created);
    }
    if (!alive.Alive()) return;
    mCreating = false;
    mCreated = true;
    SavePlayerIcon();
    SaveCard();
    Saved(SavePart::PlayerInfo);
  });
}

std::shared_ptr<Player> PlayerEditViewModel::GetPlayer() { return CloneOfCurrent(); }
std::shared_ptr<Player> FirstPlayerEditViewModel::GetPlayer() { return CloneOfCurrent(); }

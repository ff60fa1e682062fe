#pragma once
// The player editor's logic, in three variants: a new player for the account, an edit of the
// current player, and the first player of a new account. The working player is a copy (or a
// new player) the editor changes freely; the account's own player only takes the values once
// the server has them. Saving is three requests (name and id, icon, card) whose outcomes are
// announced one by one and, once all three have succeeded, together.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/account/player.h"
#include "platform/image.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"
#include "services/account/player_card_view_model.h"

class TemporaryPlayer;

// The player name's limit, in UTF-16 units. The refusal speaks of 8 full-width or 16 half-width
// characters; what is counted is units, so a character beyond the basic plane counts twice.
inline constexpr int kMaxPlayerNameUnits = 16;
inline constexpr const char* kEmptyPlayerNameMessage = "PlayerNameが未設定です。";
inline constexpr const char* kPlayerNameTooLongMessage = "PlayerNameを全角8文字、半角16文字以内にしてください。";
// How many UTF-16 units the UTF-8 text takes (a character beyond the basic plane takes two).
int Utf16Units(const std::string& utf8);
// The refusal text for a name or id, or nothing when both may be sent.
std::optional<std::string> PlayerInputProblem(const std::string& torvId, const std::string& name);

class PlayerOperationViewModel {
 public:
  // Which of the three saves did not reach the server.
  enum class SavePart { PlayerInfo, Icon, Card };

  virtual ~PlayerOperationViewModel();
  PlayerOperationViewModel(const PlayerOperationViewModel&) = delete;
  PlayerOperationViewModel& operator=(const PlayerOperationViewModel&) = delete;

  // Makes the working player and its card; once, right after construction.
  void Initialize();

  std::shared_ptr<Player> player;
  std::unique_ptr<PlayerCardViewModel> CardViewModel;
  bool Drafted = false;

  torv::rx::Subject<torv::rx::Unit> OnSavePlayerInfo;
  torv::rx::Subject<torv::rx::Unit> OnSaveIcon;
  torv::rx::Subject<torv::rx::Unit> OnSaveBackground;
  // All three saves have succeeded since the last time.
  torv::rx::Subject<torv::rx::Unit> OnSave;
  // An upload failed; the editor keeps what was drafted so it can be saved again.
  torv::rx::Subject<SavePart> OnSaveFailed;

  std::function<void(const std::string& message)> OnValidateError;
  std::function<void()> OnDelete;

  // A new attempt: only the saves that follow count towards OnSave.
  void BeginSave() { mSavedInfo = mSavedIcon = mSavedCard = false; }
  // The server refused the request of this attempt (its dialog has been answered): the next
  // save starts afresh.
  virtual void SaveRefused() {}
  void SavePlayer();
  void SavePlayerIcon();
  void SaveCard();
  // Deletes the current player, after which the first other player of the account is current.
  void Delete();
  void EditTorvId(const std::string& torvId);
  void EditPlayerName(const std::string& name);
  void EditIcon(ImagePtr icon);
  void EditBackground(ImagePtr picture);
  void EditCardColorIndex(int index);
  void EditCardBackgroundIndex(int index);

  // True when the inputs may be sent; otherwise OnValidateError hears why.
  bool Validate();

  virtual std::shared_ptr<Player> GetPlayer() = 0;
  virtual std::string GetHeaderText() const = 0;
  virtual bool IsCreation() const = 0;
  virtual bool IsEdit() const = 0;
  virtual bool IsFirstCreation() const = 0;

  // The account has more than one player (only then may one go).
  static bool AccountHasSeveralPlayers();

 protected:
  PlayerOperationViewModel() = default;
  // Whether the working player exists on the server yet.
  virtual bool PlayerExists() const { return true; }
  virtual void SaveNewPlayer() {}

  void SaveExistingPlayer();
  void Saved(SavePart part);
  torv::rx::LifetimeWatch Alive() const { return mLifetime.Watch(); }

 private:
  bool mSavedInfo = false, mSavedIcon = false, mSavedCard = false;
  torv::rx::Lifetime mLifetime;
};

class PlayerCreationViewModel final : public PlayerOperationViewModel {
 public:
  PlayerCreationViewModel() = default;
  std::shared_ptr<Player> GetPlayer() override;
  std::string GetHeaderText() const override { return "Playerregist"; }
  bool IsCreation() const override { return true; }
  bool IsEdit() const override { return false; }
  bool IsFirstCreation() const override { return false; }
  void SaveRefused() override { mCreating = false; }

 protected:
  bool PlayerExists() const override { return mCreated; }
  void SaveNewPlayer() override;

 private:
  std::shared_ptr<TemporaryPlayer> mNew;
  bool mCreated = false;
  bool mCreating = false;
};

class PlayerEditViewModel final : public PlayerOperationViewModel {
 public:
  std::shared_ptr<Player> GetPlayer() override;
  std::string GetHeaderText() const override { return "MEditPlayer"; }
  bool IsCreation() const override { return false; }
  bool IsEdit() const override { return true; }
  bool IsFirstCreation() const override { return false; }
};

class FirstPlayerEditViewModel final : public PlayerOperationViewModel {
 public:
  std::shared_ptr<Player> GetPlayer() override;
  std::string GetHeaderText() const override { return "Playerregist"; }
  bool IsCreation() const override { return true; }
  bool IsEdit() const override { return false; }
  bool IsFirstCreation() const override { return true; }
};

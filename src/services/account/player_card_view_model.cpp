/*
 * Mirrors a player and its card into observable values, and writes edits to the model as well as
 * to those values. The constructor copies the model's state with SetData, then looks for a missing
 * background in the cache and a missing icon in the player repository; FetchIfNotFetched swaps in
 * a fetched card and copies again. Replies and model hooks can arrive after the view model is
 * gone, so they check a watch on mLifetime, which the destructor ends, before touching its
 * members.
 */
#include "services/account/player_card_view_model.h"

#include <utility>

#include "model/account/friend.h"
#include "model/account/player_card.h"
#include "services/account/card_background_repository.h"
#include "services/account/player_repository.h"

PlayerCardViewModel::PlayerCardViewModel(std::shared_ptr<Player> player) : Model(std::move(player)) {
  // From here on neither Model nor its card is null, which SetData and the setters rely on when
  // they dereference both unchecked. A missing player becomes one with id 0, for which no cached
  // background is looked up.
  if (!Model) Model = std::make_shared<Player>(0);
  if (!Model->Card) Model->Card = std::make_shared<PlayerCard>();
  SetData();
  torv::rx::LifetimeWatch alive = mLifetime.Watch();
  if (Model->Id != 0 && !Model->Card->Background()) {
    CardBackgroundRepository::LoadBackgroundIfCached(Model->Id, [this, alive](ImagePtr cached) {
      // Tested again, since the card may have got a background while the lookup ran. The cached
      // picture goes to the observable only; the card itself stays without one.
      if (alive.Alive() && cached && !Model->Card->Background()) Background.SetValue(cached);
    });
  }
  // A player already carrying an icon (the account's, loaded at sign-in) is not asked again.
  if (!Model->Icon.Value()) {
    // Held weakly, so a pending download does not keep the player alive.
    std::weak_ptr<Player> weak = Model;
    PlayerRepository::FetchIcon(Model->Id, Model->IconPath, [this, alive, weak](ImagePtr icon) {
      auto player = weak.lock();
      if (!alive.Alive() || !player || !icon) return;
      // A picture set meanwhile (the person picked one) wins over the late download.
      if (player->Icon.Value()) return;
      player->SetIcon(icon);
      Icon.SetValue(icon);
    });
  }
}

PlayerCardViewModel::~PlayerCardViewModel() { mLifetime.End(); }

// False for a Friend, true for any other player.
bool PlayerCardViewModel::KnowsPlayCount() const { return !std::dynamic_pointer_cast<Friend>(Model); }

void PlayerCardViewModel::SetData() {
  const auto& card = *Model->Card;
  Background.SetValue(card.Background());
  BackgroundIndex.SetValue(card.BackgroundIndex);
  Icon.SetValue(Model->Icon.Value());
  TorvId.SetValue(Model->TorvId);
  Name.SetValue(Model->Name);
  FriendCount.SetValue(card.FriendCount);
  Rank.SetValue(card.Rank);
  const RankGradation gradation = RankExtension::RankColor(card.Rank);
  RankColorStart.SetValue(gradation.Start);
  RankColorEnd.SetValue(gradation.End);
  ZeroOneAverage.SetValue(card.ZeroOneGameAverage);
  CricketAverage.SetValue(card.CricketGameAverage);
  CountUpAverage.SetValue(card.CountUpGameAverage);
  ColorIndex.SetValue(card.ColorIndex);
  Rating.SetValue(card.Rating);
  PlayCount.SetValue(Model->totalOnlineGamePlayCount);
  CountryFlag.SetValue(Model->GetCountryCode());
  // Repeated with each copy because FetchIfNotFetched replaces the card, and a hook set on the old
  // card does not carry over to the new one.
  HookPlayer();
}

void PlayerCardViewModel::HookPlayer() {
  // One hook per player and card: the latest card made on them hears the changes.
  torv::rx::LifetimeWatch alive = mLifetime.Watch();
  Model->IconChanged = [this, alive](const ImagePtr& icon) {
    if (alive.Alive()) Icon.SetValue(icon);
  };
  Model->Card->BackgroundChanged = [this, alive](const ImagePtr& picture) {
    if (alive.Alive()) Background.SetValue(picture);
  };
}

// Returns without running the callback when the card was loaded before or a request is still under
// way.
void PlayerCardViewModel::FetchIfNotFetched(std::function<void()> callback) {
  if (Model->Card && Model->Card->IsLoadedOnce) return;
  if (mFetching) return;
  mFetching = true;
  torv::rx::LifetimeWatch alive = mLifetime.Watch();
  const int id = Model->Id;
  std::weak_ptr<Player> weak = Model;
  PlayerRepository::GetCard(id, [this, alive, weak, callback](std::shared_ptr<PlayerCard> card) {
    auto player = weak.lock();
    if (!player || !card) return;
    // The card belongs to the player whether or not this card view is still there.
    player->Card = card;
    if (!alive.Alive()) return;
    mFetching = false;
    // Copies from the card just assigned to the player and hooks it, so the callback below already
    // sees the new values.
    SetData();
    if (callback) callback();
  });
}

void PlayerCardViewModel::SetTorvId(const std::string& torvId) {
  Model->TorvId = torvId;
  TorvId.SetValue(torvId);
}

void PlayerCardViewModel::SetPlayerName(const std::string& name) {
  Model->Name = name;
  Name.SetValue(name);
}

void PlayerCardViewModel::SetPlayerIcon(ImagePtr icon) {
  Model->SetIcon(icon);
  Icon.SetValue(std::move(icon));
}

void PlayerCardViewModel::SetBackground(ImagePtr picture) {
  Model->Card->SetCardBackground(picture);
  Background.SetValue(std::move(picture));
  // Read back from the card after it took the picture, so the observable shows the index the card
  // now holds.
  BackgroundIndex.SetValue(Model->Card->BackgroundIndex);
}

void PlayerCardViewModel::SetBackgroundIndex(int index) {
  Model->Card->SetCardBackgroundIndex(index);
  // The card must take the index first, as the picture is read from it afterwards.
  Background.SetValue(Model->Card->Background());
  BackgroundIndex.SetValue(index);
}

void PlayerCardViewModel::SetColorIndex(int index) {
  Model->Card->ColorIndex = index;
  ColorIndex.SetValue(index);
}

void PlayerCardViewModel::SetDefaultIconAndDefaultBackground() {
  // Goes through the setters, so the model and the observables change together.
  SetPlayerIcon(PlayerRepository::DefaultIcon());
  SetBackgroundIndex(1);
}

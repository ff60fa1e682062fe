#pragma once
// What a player's card shows, kept in step with the player: background, icon, ids, rank with
// its colours, rating, averages, friend and play counts, card colour and the account's
// country. The card is fetched from the server once per player (a friend's card, or one of
// the account's never loaded); later changes of the player's icon and of the card's
// background reach the card by themselves.

#include <functional>
#include <memory>
#include <string>

#include "base/color.h"
#include "model/account/country_code.h"
#include "model/account/player.h"
#include "model/playdata/rank.h"
#include "platform/image.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class PlayerCardViewModel {
 public:
  explicit PlayerCardViewModel(std::shared_ptr<Player> player);
  ~PlayerCardViewModel();
  PlayerCardViewModel(const PlayerCardViewModel&) = delete;
  PlayerCardViewModel& operator=(const PlayerCardViewModel&) = delete;

  std::shared_ptr<Player> Model;
  torv::rx::ReactiveProperty<ImagePtr> Background;
  torv::rx::ReactiveProperty<int> BackgroundIndex{0};
  torv::rx::ReactiveProperty<ImagePtr> Icon;
  torv::rx::ReactiveProperty<std::string> TorvId;
  torv::rx::ReactiveProperty<std::string> Name;
  torv::rx::ReactiveProperty<int> FriendCount{0};
  torv::rx::ReactiveProperty<torv::Color> RankColorStart{torv::Color::Clear()};
  torv::rx::ReactiveProperty<torv::Color> RankColorEnd{torv::Color::Clear()};
  torv::rx::ReactiveProperty<::Rank> Rank{::Rank::NONE};
  torv::rx::ReactiveProperty<float> ZeroOneAverage{0.f};
  torv::rx::ReactiveProperty<float> CricketAverage{0.f};
  torv::rx::ReactiveProperty<float> CountUpAverage{0.f};
  torv::rx::ReactiveProperty<int> ColorIndex{0};
  torv::rx::ReactiveProperty<float> Rating{0.f};
  torv::rx::ReactiveProperty<int> PlayCount{0};
  // The flag is the country's: the screen draws the flag of this code.
  torv::rx::ReactiveProperty<CountryCode> CountryFlag{CountryCode::None};
  // Everything above read again from the player (the card's update notice asks for it).
  void UpdateData() { SetData(); }

  void SetData();
  // Fetches the card when the player has none loaded yet; `callback` runs once it has arrived.
  // Nothing at all (no callback) when it is loaded already or this card has asked already.
  void FetchIfNotFetched(std::function<void()> callback);
  bool Fetching() const { return mFetching; }
  // The play count comes with the account's own players only; a friend's card has none.
  bool KnowsPlayCount() const;

  // Each changes what the card shows and the player (or its card) alike.
  void SetTorvId(const std::string& torvId);
  void SetPlayerName(const std::string& name);
  void SetPlayerIcon(ImagePtr icon);
  void SetBackground(ImagePtr picture);
  void SetBackgroundIndex(int index);
  void SetColorIndex(int index);
  void SetDefaultIconAndDefaultBackground();

 private:
  void HookPlayer();

  bool mFetching = false;
  torv::rx::Lifetime mLifetime;
};

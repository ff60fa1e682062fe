/*
 * Presents one shared Friend as a list row. The getters read that Friend at the time of the call,
 * so a row reflects later changes to it without being rebuilt.
 */
#pragma once
// One row of a friend list: the friend's name, status, rank, rating, country and icon.

#include <string>

#include "base/color.h"
#include "model/playdata/rank.h"
#include "platform/image.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/reactive_property.h"
#include "services/social/friend_repository.h"

class FriendListItemViewModel {
 public:
  // f must not be null: the getters dereference it unchecked.
  explicit FriendListItemViewModel(FriendPtr f) : mFriend(std::move(f)) {}
  int Id() const { return mFriend->Id; }
  const std::string& Name() const { return mFriend->Name; }
  int UnReadMessageCount() const { return mFriend->UnReadMessagesCount; }
  torv::Color StatusColor() const;
  float Rating() const { return mFriend->Rating; }
  std::string RankString() const { return RankExtension::StringValue(mFriend->Rank); }
  RankGradation RankColor() const { return RankExtension::RankColor(mFriend->Rank); }
  CountryCode Country() const { return mFriend->Country; }
  const torv::rx::ReactiveProperty<torv::platform::ImagePtr>& Icon() const { return mFriend->Icon; }
  torv::platform::ImagePtr GetIcon() const { return mFriend->Icon.Value(); }
  // Written by LoadIconIfNotLoaded: true once the friend has an icon, false when a request brought
  // none.
  bool IconLoaded = false;
  void LoadIconIfNotLoaded();

 private:
  FriendPtr mFriend;
  torv::rx::Lifetime mLifetime;
};

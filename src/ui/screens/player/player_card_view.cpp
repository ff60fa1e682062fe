/*
 * Binds a card view model's properties one by one to the text, image, colour and number fields the
 * constructor declares on the host. InitializeView starts with Release, so one view model at a
 * time feeds the card, and its subscriptions live in mBindings until the next call, Release or the
 * destructor. Pictures pass through HandleOf, which gives the same picture the same handle while
 * it stays remembered.
 */
#include "ui/screens/player/player_card_view.h"

#include "model/account/card_color.h"
#include "model/account/player_card.h"
#include "model/playdata/statistics.h"
#include "services/account/player_card_view_model.h"
#include "ui/picture.h"
#include "ui/resource_manager.h"

namespace torv::ui {

PlayerCardView::PlayerCardView(ViewState& host) {
  mName = host.DeclareText("cardName");
  mTorvId = host.DeclareText("cardTorvId");
  mBackground = host.DeclareImage("cardBackground");
  mIcon = host.DeclareImage("cardIcon");
  mFlag = host.DeclareImage("cardFlag");
  mBackgroundLoading = host.DeclareBool("cardBackgroundLoading", true);
  mIconLoading = host.DeclareBool("cardIconLoading", true);
  mColor = host.DeclareColor("cardColor");
  mRankText = host.DeclareText("cardRankText", "--");
  mRankStart = host.DeclareColor("cardRankStart");
  mRankEnd = host.DeclareColor("cardRankEnd");
  mRatingText = host.DeclareText("cardRatingText", "0.00");
  mRatingFill = host.DeclareNumber("cardRatingFill");
  mZeroOne = host.DeclareText("cardZeroOne", "0.00");
  mCricket = host.DeclareText("cardCricket", "0.00");
  mCountUp = host.DeclareText("cardCountUp", "0.00");
  mFriendCount = host.DeclareText("cardFriendCount", "0");
  mPlayCount = host.DeclareText("cardPlayCount", "0");
  mPlaysShown = host.DeclareBool("cardPlaysShown", true);
  host.DeclareLocalized("cardRatingLabel", "DashRating");
  host.DeclareLocalized("cardZeroOneLabel", "Dash01Ppr");
  host.DeclareLocalized("cardCricketLabel", "DashCricketMpr");
  host.DeclareLocalized("cardCountUpLabel", "DashCountUp");
  host.DeclareLocalized("cardFriendsLabel", "DashFriends");
  host.DeclareLocalized("cardPlaysLabel", "CardPlayCount");
}

PlayerCardView::~PlayerCardView() { Release(); }

void PlayerCardView::Release() {
  // The bindings go first, so no handler runs for the old view model while the rest is cleared.
  // The fields keep their last values.
  mBindings.Clear();
  mViewModel = nullptr;
  mHandles.clear();
}

ImageHandle PlayerCardView::HandleOf(const platform::ImagePtr& image) {
  if (!image) return {};
  // The key is the picture's address, and the entry also holds the picture itself, so that address
  // can't pass to another image while the entry stands.
  auto it = mHandles.find(image.get());
  if (it != mHandles.end() && it->second.first == image) return it->second.second;
  // Only the pictures of the present card are kept.
  if (mHandles.size() > 8) mHandles.clear();
  // The size test runs before the insert, so the map can reach nine entries. The tenth new picture
  // finds nine, empties the map and is stored alone.
  ImageHandle handle = PictureOf(image);
  mHandles[image.get()] = {image, handle};
  return handle;
}

void PlayerCardView::InitializeView(PlayerCardViewModel* viewModel) {
  Release();
  mViewModel = viewModel;
  // Null leaves the card unbound, with the fields as the last view model left them.
  if (!viewModel) return;
  auto& vm = *viewModel;
  mPlaysShown.Set(vm.KnowsPlayCount());
  if (vm.Model && vm.Model->Id != 0) vm.FetchIfNotFetched([viewModel] { viewModel->UpdateData(); });
  // The subscriptions made here all land in mBindings, so a single Clear cuts them together.
  auto bind = [this](auto& property, auto apply) { property.Subscribe(apply).AddTo(mBindings); };
  bind(vm.Name, [this](const std::string& v) { mName.Set(v); });
  bind(vm.TorvId, [this](const std::string& v) { mTorvId.Set(v); });
  bind(vm.Background, [this](const platform::ImagePtr& v) {
    mBackground.Set(HandleOf(v));
    mBackgroundLoading.Set(!v);
  });
  bind(vm.Icon, [this](const platform::ImagePtr& v) {
    mIcon.Set(HandleOf(v));
    mIconLoading.Set(!v);
  });
  bind(vm.ColorIndex, [this](int v) { mColor.Set(CardColor::Get(v)); });
  bind(vm.Rank, [this, viewModel](::Rank rank) {
    mRankText.Set(RankExtension::StringValue(rank));
    // The meter needs both rank and rating, so each of the two handlers combines its new value
    // with the other's present one; whichever changes last sets the fill from both.
    mRatingFill.Set(stats::RatingMeterFill(rank, viewModel->Rating.Value()));
  });
  bind(vm.Rating, [this, viewModel](float rating) {
    mRatingText.Set(stats::TwoDecimals(rating));
    mRatingFill.Set(stats::RatingMeterFill(viewModel->Rank.Value(), rating));
  });
  bind(vm.RankColorStart, [this](const Color& c) { mRankStart.Set(c); });
  bind(vm.RankColorEnd, [this](const Color& c) { mRankEnd.Set(c); });
  bind(vm.ZeroOneAverage, [this](float v) { mZeroOne.Set(stats::TwoDecimals(v)); });
  bind(vm.CricketAverage, [this](float v) { mCricket.Set(stats::TwoDecimals(v)); });
  bind(vm.CountUpAverage, [this](float v) { mCountUp.Set(stats::TwoDecimals(v)); });
  bind(vm.FriendCount, [this](int v) { mFriendCount.Set(stats::Integer(v)); });
  bind(vm.PlayCount, [this](int v) { mPlayCount.Set(stats::Integer(v)); });
  bind(vm.CountryFlag, [this](CountryCode code) {
    mFlag.Set(ResourceManager::LoadCountryFlag(static_cast<int>(code), CountryCodeFactory::Name(code)));
  });
  // The card's own update notice (a save elsewhere) reads the player again.
  if (vm.Model && vm.Model->Card) {
    vm.Model->Card->CardUpdate->Subscribe([viewModel](const rx::Unit&) { viewModel->UpdateData(); }).AddTo(mBindings);
  }
}

}  // namespace torv::ui

/*
 * Owns the seven play-data pages and the menu that flicks between them, and keeps the visible
 * page, the freshness mark and the shared header in step with the rest of the app. Awake builds
 * everything once and subscribes to player and data changes, which lead to ShowFreshness and
 * RedrawCurrent. OnEnable publishes the view, returns to the start page and may start a fetch.
 * Update then polls the help state and lets pages publish what they gathered during the frame,
 * while OnDisable puts the current page to rest before withdrawing the view.
 */
#include "ui/screens/playdata/play_data_view.h"

#include "runtime/runtime.h"
#include "runtime/scene_object.h"
#include "services/playdata/stats_view_model.h"
#include "model/playdata/player_data_changed_observer.h"
#include "root/common_data_manager.h"
#include "services/playdata/play_data_freshness.h"
#include "services/playdata/player_data_repository.h"
#include "model/account/user.h"
#include "ui/screens/header.h"
#include "ui/screens/playdata/analysis_pages.h"
#include "ui/screens/playdata/award_page.h"
#include "ui/screens/playdata/game_score_page.h"
#include "ui/screens/playdata/offline_note.h"
#include "ui/screens/playdata/rating_rank_page.h"
#include "ui/screens/playdata/stats_page.h"

namespace torv::ui {

PlayDataView::PlayDataView() = default;
// Defaulted here and not in the header, where the page classes are only forward declared:
// destroying the unique_ptr members needs the complete types.
PlayDataView::~PlayDataView() = default;

void PlayDataView::Awake() {
  PageContext context{mView, GetRuntime().GetTweens(), Object().GetRef()};
  mRating = std::make_unique<RatingRankPage>(context);
  mZeroOne = std::make_unique<StatsPage>(context, "zo", "StatsTitle01", "FormUnitPpr",
                                         std::make_unique<services::ZeroOneStatsViewModel>());
  mCricket = std::make_unique<StatsPage>(context, "cr", "StatsTitleCricket", "FormUnitMpr",
                                         std::make_unique<services::CricketStatsViewModel>());
  mZeroOneAnalysis = std::make_unique<ZeroOneAnalysisPage>(context);
  mCricketAnalysis = std::make_unique<CricketAnalysisPage>(context);
  mAwards = std::make_unique<AwardPage>(context);
  mGames = std::make_unique<GameScorePage>(context);
  // The menu gets raw pointers, so the pages must outlive it; mMenu is declared after them and is
  // therefore destroyed first. The order of this list is the page order, and kStartIndex counts
  // into it.
  mMenu = std::make_unique<FlickMenu>(
      context,
      std::vector<FlickMenuContentItem*>{mRating.get(), mZeroOne.get(), mCricket.get(), mZeroOneAnalysis.get(),
                                         mCricketAnalysis.get(), mAwards.get(), mGames.get()},
      kStartIndex);
  mView.DeclareLocalized("helpTitle", "StatsHelpTitle");
  for (auto [field, key] : {std::pair{"capLatest30", "StatsLatest30"}, {"capGameList", "StatsGameList"},
                            {"capClose", "StatsClose"}, {"capGame", "StatsGame"}, {"capBest", "StatsBest"},
                            {"capAverage", "StatsAverage"}, {"capRankList", "StatsRankList"}, {"capMarks", "StatsMarks"},
                            {"capAwards", "StatsAwardGroup"}, {"capHitAwards", "StatsHitAwardGroup"},
                            {"capForm", "FormTitle"}, {"capHelp", "StatsHelp"}, {"help01Text", "StatsHelp01Text"},
                            {"helpCrText", "StatsHelpCrText"}}) {
    mView.DeclareLocalized(field, key);
  }

  mFresh = mView.DeclareBool("fresh", false);
  mSavedNote = mView.DeclareText("savedNote");

  // Until a fetch has come back the pages show the snapshot the phone kept; they say so, and
  // again once the connection has broken or another player's numbers are still on the way.
  services::PlayDataViewModel streams;
  // After a switch the reply already received belongs to the former player, so the numbers count
  // as saved ones until the next PlayerDataChanged.
  streams.SwitchPlayer().Subscribe([this](const rx::Unit&) {
    mFetched = false;
    ShowFreshness();
    RedrawCurrent();
  }).AddTo(mSubscriptions);
  streams.PlayerDataChanged().Subscribe([this](const rx::Unit&) {
    mFetched = true;
    ShowFreshness();
    RedrawCurrent();
  }).AddTo(mSubscriptions);
  if (auto* freshness = PlayDataFreshness::Instance()) {
    freshness->Changed().Subscribe([this](const rx::Unit&) { ShowFreshness(); }).AddTo(mSubscriptions);
  }
  // The screen wakes when its tab first opens, usually after the dashboard's fetch has come
  // back: a fetch with no newer data announced since leaves the numbers fresh.
  if (auto* observer = PlayerDataChangedObserver::Instance()) mFetched = !observer->NeedRequest.Value();
  ShowFreshness();
}

// A broken connection outweighs a received reply: with mFetched true and Offline true, fresh is
// false and the note gives the time. The note is set even when fresh is true, so it is ready when
// that flag drops.
void PlayDataView::ShowFreshness() {
  auto* freshness = PlayDataFreshness::Instance();
  const bool offline = freshness != nullptr && freshness->Offline();
  mFresh.Set(mFetched && !offline);
  mSavedNote.Set(offline ? OfflineNote(*freshness) : ViewState::LookupText("StatsSavedNumbers"));
}

void PlayDataView::RedrawCurrent() {
  // Data can change while the screen is hidden, when there is nothing to redraw.
  if (!IsActiveAndEnabled() || !mMenu) return;
  mMenu->Current().Redraw();
}

void PlayDataView::OnEnable() {
  if (auto* header = Header::Instance()) header->Show(kTitle, LeftControlType::Menu, RightControlType::Message);
  // The header was just set to the normal title, so FollowHelp has to start from a closed help
  // view.
  mHelpShown = false;
  ShowFreshness();
  mView.Publish();
  mMenu->JumpTo(mMenu->StartIndex());
  FetchIfNeeded();
}

void PlayDataView::FetchIfNeeded() {
  auto* observer = PlayerDataChangedObserver::Instance();
  auto* common = CommonDataManager::Instance();
  auto user = common ? common->User() : nullptr;
  auto player = user ? user->CurrentPlayer() : nullptr;
  // A fetch needs a current player and both of the observer's request checks to agree; mFetching
  // keeps a second enable from starting another while one is running.
  if (mFetching || !observer || !player || !observer->NeedRequest.Value() || !observer->NeedRequestPlayerData()) return;
  mFetching = true;
  PlayerDataRepository::GetPlayerDataAll(player, [this, alive = mLifetime.Watch()] {
    // The reply can arrive after OnDestroy has ended the lifetime, so this check comes before any
    // member is touched.
    if (!alive.Alive()) return;
    mFetching = false;
    // The request mark is cleared only in the reply, not when the fetch starts. mFetched is not
    // set here but by the PlayerDataChanged subscription.
    if (auto* o = PlayerDataChangedObserver::Instance()) o->Reset();
  });
}

void PlayDataView::Update() {
  if (!mMenu) return;
  FollowHelp();
  mRating->Update();
  mZeroOne->Update();
  mCricket->Update();
  mAwards->Update();
}

// The help view takes over the header while it is open, and gives it back as it was.
void PlayDataView::FollowHelp() {
  const bool open = mMenu->Current().HelpOpen();
  // Called every frame, but the header is touched only when the help view opens or closes.
  if (open == mHelpShown) return;
  mHelpShown = open;
  auto* header = Header::Instance();
  if (!header) return;
  if (open) {
    header->Show(kHelpTitle, LeftControlType::Back, RightControlType::None);
    header->onClickBack = [this] {
      if (mMenu) mMenu->Current().CloseHelp();
    };
  } else {
    header->onClickBack = nullptr;
    header->ResetPrevious();
  }
}

void PlayDataView::OnDisable() {
  if (mMenu) {
    // The page is reset as if it had been flicked away. The Update calls below then flush the
    // values this leaves in the charts, such as the zeros of a stats page, before the view is
    // withdrawn.
    mMenu->Current().OnFlick();
    mMenu->Stop();
    mAwards->Update();
    mZeroOne->Update();
    mCricket->Update();
  }
  if (mHelpShown) {
    // This callback captures the view, so it must not stay in the header after the screen has
    // gone.
    if (auto* header = Header::Instance()) header->onClickBack = nullptr;
    mHelpShown = false;
  }
  mView.Withdraw();
}

void PlayDataView::OnDestroy() {
  // Ends the rx callbacks, which capture this; the lifetime above covers the fetch reply.
  mLifetime.End();
  mSubscriptions.Dispose();
}

}  // namespace torv::ui

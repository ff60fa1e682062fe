/*
 * Drives the user menu: panels for players, account and help that slide over a dimmed background,
 * filled from the signed-in account. Awake follows sign-in and sign-out; BindUser attaches an
 * account and its changes rebuild the player rows and the card. Slide moves a panel by writing a
 * plain float and its view field together. Actions that leave the menu go through CloseThen, which
 * runs the next step once the menu is off the screen. What the "close" action does depends on
 * mBackgroundAction, which changes with the panel on top.
 */
#include "ui/screens/user_menu_view.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include <unistd.h>

#include "base/conster.h"
#include "base/log.h"
#include "root/common_data_manager.h"
#include "services/account/account_service.h"
#include "services/account/player_card_view_model.h"
#include "services/account/player_switch_item_view_model.h"
#include "services/account/user_repository.h"
#include "model/account/user.h"
#include "platform/platform.h"
#include "ui/dialog.h"
#include "ui/picture.h"
#include "ui/scene_transition_manager.h"
#include "ui/screens/account_edit_scene.h"
#include "ui/screens/account_form.h"
#include "ui/screens/outside_apps.h"

namespace torv::ui {

namespace {
// The bits add up to 30. CloseThen passes them to HideMenu, so they must cover each panel HideMenu
// can slide, or that panel would stay out when the menu closes.
constexpr int kAllPanels = 2 | 4 | 8 | 16;
int Flag(ShowStatus s) { return static_cast<int>(s); }

std::string Text(const char* key) { return ViewState::LookupText(key); }

// Gives a row a picture in every case: a missing or invalid icon falls back to the shipped one.
// RefreshPlayers marks a row as loading only when the icon is null, so an invalid icon shows the
// default without a loading mark.
ImageHandle IconOf(const Player& player) {
  const auto& icon = player.Icon.Value();
  if (icon && icon->IsValid()) return PictureOf(icon);
  return ImageHandle::Shipped("DefaultPlayerIcon.png");
}

// Physical memory is page count times page size; sysconf answers -1 for a value it cannot tell,
// and the result is then 0. The product is taken in long long because it can exceed a 32-bit long:
// 1048576 pages of 4096 bytes give 4096.
long MemoryMegabytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<long>((static_cast<long long>(pages) * size) / (1024 * 1024));
}
}  // namespace

// Builds the text placed in a support mail. Version "1.2" with 4096 MB gives the line
// "Ver1.2/4096".
std::string ContactMailBody(const std::string& model, const std::string& os, const std::string& appVersion,
                            long memoryMegabytes, const std::string& torvId, const std::string& userId) {
  std::string body = "User Device Information \n";
  body += model + "\n" + os;
  body += "\nVer" + appVersion + "/" + std::to_string(memoryMegabytes);
  // "-1" stands for an unknown id, as OnContact passes it; one unknown id is enough to drop the
  // whole account line.
  if (torvId != "-1" && userId != "-1") body += "\n " + torvId + " / " + userId;
  body += "\n" + std::string(44, '-') + "\n\n";
  return body;
}

// Keeps one start time per user id in the preferences, as whole seconds since the epoch. The first
// call for an id stores the present moment; later calls return the stored one, so the date stays
// the same between runs.
std::chrono::system_clock::time_point FirstSignInOnThisDevice(const std::string& userId) {
  using std::chrono::system_clock;
  auto& preferences = platform::Platform::Preferences();
  const std::string key = std::string(kUsageStartKeyPrefix) + userId;
  const std::string stored = preferences.GetString(key);
  if (!stored.empty()) {
    // stoll throws for text that does not start with a number and for one too large. Either case
    // falls through to the code below, which overwrites the entry with the present time.
    try {
      return system_clock::time_point(std::chrono::seconds(std::stoll(stored)));
    } catch (const std::exception&) {
      Log::w("an unreadable usage start for " + userId + " is started again");
    }
  }
  const auto now = system_clock::now();
  preferences.SetString(key, std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count()));
  preferences.Save();
  return now;
}

// Formats in the device's local time zone. The month is padded to two digits and the day is not: 5
// March 2024, 9:07 becomes "2024年 03月5日 09:07".
std::string UsageStartText(const std::chrono::system_clock::time_point& when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&t, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y年 %m月", &local);
  char rest[32];
  std::snprintf(rest, sizeof rest, "%d日 %02d:%02d", local.tm_mday, local.tm_hour, local.tm_min);
  return std::string(buffer) + rest;
}

UserMenuView::UserMenuView() {
  mBackgroundAlpha = mView.DeclareNumber("backgroundAlpha");
  mSwitchSlide = mView.DeclareNumber("switchSlide");
  mAccountSlide = mView.DeclareNumber("accountSlide");
  mHelpSlide = mView.DeclareNumber("helpSlide");
  // These column names are the keys RefreshPlayers writes into its rows, so a renamed column must
  // change in both places. The pointer refers to a list inside mView.
  mPlayers = &mView.DeclareList("players", {{"playerId", FieldKind::Number},
                                            {"name", FieldKind::Text},
                                            {"torvId", FieldKind::Text},
                                            {"icon", FieldKind::Image},
                                            {"current", FieldKind::Bool},
                                            {"iconLoading", FieldKind::Bool}});
  mIconsEnabled = mView.DeclareBool("iconsEnabled", true);
  mSwitching = mView.DeclareBool("switching", false);
  mSwitchingTo = mView.DeclareNumber("switchingTo");
  mSpinnerAngle = mView.DeclareNumber("spinnerAngle");
  mAddPlayerVisible = mView.DeclareBool("addPlayerVisible");
  mIsGuest = mView.DeclareBool("isGuest");
  mEditPlayerVisible = mView.DeclareBool("editPlayerVisible");
  mQrVisible = mView.DeclareBool("qrVisible");
  mUserId = mView.DeclareText("userId");
  mMailAddress = mView.DeclareText("mailAddress");
  mPasswordStars = mView.DeclareText("passwordStars");
  mAppVersion = mView.DeclareText("appVersion");
  mUsageStartDate = mView.DeclareText("usageStartDate");

  mView.DeclareLocalized("playersLabel", "MenuPlayers");
  mView.DeclareLocalized("addPlayerText", "Playerregist");
  mView.DeclareLocalized("editPlayerText", "MEditPlayer");
  mView.DeclareLocalized("accountText", "MenuAccount");
  mView.DeclareLocalized("helpText", "Help");
  mView.DeclareLocalized("qrText", "MenuQrEntry");
  mView.DeclareLocalized("contactText", "Contact");
  mView.DeclareLocalized("privacyPolicyText", "PrivacyPolicy");
  mView.DeclareLocalized("signOutText", "MSignOut");
  mView.DeclareLocalized("createAccountText", "NewAccountRegstTtl");
  mView.DeclareLocalized("guestNote", "GuestMenuNote");
  mView.DeclareLocalized("editMailText", "EditMailAddress");
  mView.DeclareLocalized("editPasswordText", "EditPassword");
  mView.DeclareLocalized("userIdLabel", "MenuUserId");
  mView.DeclareLocalized("mailLabel", "MailAddress");
  mView.DeclareLocalized("passwordLabel", "Password");
  mView.DeclareLocalized("versionLabel", "MenuAppVersion");
  mView.DeclareLocalized("usageLabel", "MenuUsageStart");
  mView.DeclareLocalized("helpBody", "MenuHelpBody");
  mView.DeclareLocalized("closeText", "Close");

  mView.DeclareAction("close", [this] {
    if (mBackgroundAction) mBackgroundAction();
  });
  mView.DeclareAction<int>("switchPlayer", [this](int id) { OnTapPlayer(id); });
  mView.DeclareAction("addPlayer", [this] { OnAddPlayer(); });
  // Opening a panel over the player list makes "close" work in two steps: the first hides this
  // panel and puts the usual action back, the second closes the whole menu. Help below does the
  // same.
  mView.DeclareAction("account", [this] {
    ShowMenu(Flag(ShowStatus::Account));
    mBackgroundAction = [this] {
      HideMenu(Flag(ShowStatus::Account));
      mBackgroundAction = [this] { HidePlayerSwitchMenu(); };
    };
  });
  // The panel's own close button also has to restore the background action; otherwise the next
  // "close" would hide the account panel again instead of closing the menu.
  mView.DeclareAction("closeAccount", [this] {
    HideMenu(Flag(ShowStatus::Account));
    mBackgroundAction = [this] { HidePlayerSwitchMenu(); };
  });
  mView.DeclareAction("help", [this] {
    ShowMenu(Flag(ShowStatus::Help));
    mBackgroundAction = [this] {
      HideMenu(Flag(ShowStatus::Help));
      mBackgroundAction = [this] { HidePlayerSwitchMenu(); };
    };
  });
  mView.DeclareAction("closeHelp", [this] {
    HideMenu(Flag(ShowStatus::Help));
    mBackgroundAction = [this] { HidePlayerSwitchMenu(); };
  });
  mView.DeclareAction("qr", [this] {
    // The reader opens at once over the menu sliding away: the camera starts looking while
    // the menu leaves, not half a second later.
    if (auto* t = SceneTransitionManager::Instance()) t->ToQRCodeReaderMachineEntry();
    CloseThen({});
  });
  mView.DeclareAction("editPlayer", [this] {
    CloseThen([] {
      if (auto* t = SceneTransitionManager::Instance()) t->ToPlayerEditScene();
    });
  });
  // Shared by the three account screens. The edit flag is saved before the transition so that it
  // is in the preferences when the screen opens: false for a guest's registration, true for
  // changing the mail address or password.
  auto openAccountScreen = [this](bool edit, void (SceneTransitionManager::*go)()) {
    CloseThen([edit, go] {
      auto& preferences = platform::Platform::Preferences();
      preferences.SetBool(AccountEditScene::kEditAccountKey, edit);
      preferences.Save();
      if (auto* t = SceneTransitionManager::Instance()) (t->*go)();
    });
  };
  mView.DeclareAction("createAccount", [openAccountScreen] {
    openAccountScreen(false, &SceneTransitionManager::ToGuestAccountRegistrationScene);
  });
  mView.DeclareAction("editMailAddress",
                      [openAccountScreen] { openAccountScreen(true, &SceneTransitionManager::ToMailEditScene); });
  mView.DeclareAction("editPassword",
                      [openAccountScreen] { openAccountScreen(true, &SceneTransitionManager::ToPasswordEditScene); });
  mView.DeclareAction("signOut", [this] { OnSignOut(); });
  mView.DeclareAction("contact", [this] { OnContact(); });
  mView.DeclareAction("privacyPolicy", [] { OpenPrivacyPolicy(); });
  // Set from the start, so "close" has an action even before the menu is first shown.
  mBackgroundAction = [this] { HidePlayerSwitchMenu(); };
}

void UserMenuView::Awake() {
  auto& account = AccountService::Instance();
  // An account signed in before this component woke is bound here; the subscription below takes
  // the later sign-ins.
  if (account.IsLogin()) {
    if (auto* data = CommonDataManager::Instance()) BindUser(data->User());
  }
  account.onLogin.Subscribe([this](const std::shared_ptr<User>& user) { BindUser(user); }).AddTo(mDisposables);
  account.onLogout.Subscribe([this](const rx::Unit&) {
    mUserSubscriptions.Clear();
    mUser.reset();
    mPlayers->Clear();
    // The card was given a raw pointer to the view model, so it lets go before the view model is
    // destroyed. OnDestroy keeps the same order.
    mCard.Release();
    mCardViewModel.reset();
  }).AddTo(mDisposables);
}

// Repeats part of OnDestroy so that the card and the row subscriptions let go before the members
// are destroyed, even if OnDestroy did not run. Both calls must therefore stand being made twice.
UserMenuView::~UserMenuView() {
  mCard.Release();
  mItemSubscriptions.Dispose();
}

void UserMenuView::OnDestroy() {
  mCard.Release();
  mCardViewModel.reset();
  // The icon callbacks hold references into mItems, so their subscriptions end before the items
  // are freed.
  mItemSubscriptions.Dispose();
  mItems.clear();
  mUserSubscriptions.Dispose();
  mDisposables.Dispose();
  mSignedOut.Dispose();
  mView.Withdraw();
}

void UserMenuView::Update() {
  // The angle moves only during a player switch. It wraps at 360: from 300 degrees, a quarter of a
  // second adds 90 and leaves 30.
  if (!mSwitching.Get()) return;
  // A full turn a second, at constant speed.
  mSpinnerAngle.Set(std::fmod(mSpinnerAngle.Get() + 360.0 * GetRuntime().UnscaledDeltaTime(), 360.0));
}

// Attaches the menu to an account, or detaches it when user is null. The old subscriptions go
// first, so changes in the previous account no longer redraw the menu. mUser is weak, which is why
// the other methods lock it and return when the account is gone.
void UserMenuView::BindUser(const std::shared_ptr<User>& user) {
  mUserSubscriptions.Clear();
  mUser = user;
  if (!user) return;
  // The server sends no registration date: the account is "with us since" its first sign-in
  // on this device.
  if (!user->_usageStartDate && !user->Id().empty()) user->_usageStartDate = FirstSignInOnThisDevice(user->Id());
  // Adding, removing or resetting players rebuilds all rows, since the sort order and the row
  // numbers may shift.
  user->Players.ObserveAdd().Subscribe([this](const auto&) { RefreshPlayers(); }).AddTo(mUserSubscriptions);
  user->Players.ObserveRemove().Subscribe([this](const auto&) { RefreshPlayers(); }).AddTo(mUserSubscriptions);
  user->Players.ObserveReset().Subscribe([this](const auto&) { RefreshPlayers(); }).AddTo(mUserSubscriptions);
  // A switch changes the "current" mark in the rows and also the player the card shows, so both
  // are refreshed.
  user->onSwitchCurrentPlayer.Subscribe([this](const auto&) {
    RefreshPlayers();
    RefreshCard();
  }).AddTo(mUserSubscriptions);
  InitializeView();
}

void UserMenuView::InitializeView() {
  auto user = mUser.lock();
  if (!user) return;
  RefreshAccount();
  // A switch under way for the previous account must not leave the new one with disabled icons or
  // a turning spinner.
  mIconsEnabled.Set(true);
  mSwitching.Set(false);
  mSwitchingTo.Set(0.0);
  mSpinnerAngle.Set(0.0);
  RefreshPlayers();
  RefreshCard();
}

void UserMenuView::RefreshAccount() {
  auto user = mUser.lock();
  if (!user) return;
  // The dash appears when no start date is known, for instance when BindUser found an empty user
  // id and could not look one up.
  mUsageStartDate.Set(user->_usageStartDate ? UsageStartText(*user->_usageStartDate) : std::string("-"));
  mMailAddress.Set(user->MailAddress());
  mPasswordStars.Set(PasswordStars(user->Password()));
  mUserId.Set(user->Id());
  mAppVersion.Set(platform::Platform::Device().AppVersion());
  mIsGuest.Set(User::IsGuest());
}

// Rebuilds the player rows, their icon subscriptions and the visibility of the menu entries from
// the account's present state.
void UserMenuView::RefreshPlayers() {
  auto user = mUser.lock();
  if (!user) return;
  std::vector<std::shared_ptr<Player>> players;
  for (int i = 0; i < user->Players.Count(); ++i) players.push_back(user->Players[i]);
  // Sorting by id keeps the rows in the same order whatever order the account holds its players
  // in.
  std::sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
  std::vector<Row> rows;
  // Old callbacks refer to the items and row numbers of the previous list, so they are removed
  // before the items are cleared.
  mItemSubscriptions.Clear();
  mItems.clear();
  for (const auto& p : players) {
    rows.push_back(Row{{"playerId", static_cast<double>(p->Id)},
                       {"name", p->Name},
                       {"torvId", p->TorvId},
                       {"icon", IconOf(*p)},
                       {"current", p->Id == user->CurrentPlayerId()},
                       {"iconLoading", !p->Icon.Value()}});
    mItems.push_back(std::make_unique<PlayerSwitchItemViewModel>(p, user));
  }
  mPlayers->Reset(rows);
  // Subscribes only after Reset has put the rows in place. A captured row number stays right
  // because each rebuild drops these subscriptions, and item refers to the heap object that mItems
  // owns.
  for (int row = 0; row < static_cast<int>(mItems.size()); ++row) {
    auto& item = *mItems[static_cast<std::size_t>(row)];
    item.Icon.Changes()
        .Subscribe([this, row, &item](const platform::ImagePtr& icon) {
          // Signing out clears the list while these subscriptions remain, so a late icon may find
          // its row gone. The update touches just the two icon columns; a null icon shows the
          // default picture and keeps the loading mark.
          if (row < mPlayers->Size()) mPlayers->Update(row, Row{{"icon", IconOf(*item.Model)}, {"iconLoading", !icon}});
        })
        .AddTo(mItemSubscriptions);
  }
  // Rows whose screen is not built yet are left out: a guest's "add player" leads to the account
  // registration, everyone else's to the player editor.
  const bool editorExists = SceneTransitionManager::CanOpenOverlay(SceneTransitionManager::kPlayerOperationPath);
  // The entry disappears once the count reaches kShownPlayers. OnAddPlayer checks the account's
  // own MaxPlayerCount separately.
  mAddPlayerVisible.Set(user->PlayerCount() < kShownPlayers && (User::IsGuest() || editorExists));
  mEditPlayerVisible.Set(!User::IsGuest() && editorExists);
  mQrVisible.Set(SceneTransitionManager::CanOpenOverlay(SceneTransitionManager::kQRCodeReaderPath));
}

void UserMenuView::RefreshCard() {
  auto user = mUser.lock();
  auto player = user ? user->CurrentPlayer() : nullptr;
  if (!player) return;
  // The same player object keeps its view model and only has its data updated; a different one
  // needs a new view model and a new setup of the card.
  if (mCardViewModel && mCardViewModel->Model == player) {
    mCardViewModel->UpdateData();
    return;
  }
  // The card is moved to the new view model before the assignment below frees the old one, so it
  // does not point at a destroyed object in between.
  auto viewModel = std::make_unique<PlayerCardViewModel>(player);
  mCard.InitializeView(viewModel.get());
  mCardViewModel = std::move(viewModel);
}

// Animates from wherever *value stands now, so a panel turned round halfway continues from there
// without a jump. The pointer must outlive the tween; callers pass members of this view. Setting
// the object as target lets KillTarget stop all slides of the menu at once, and their done
// callbacks with them.
void UserMenuView::Slide(Field<double> field, float* value, float to, std::function<void()> done) {
  auto tween = GetRuntime()
                   .GetTweens()
                   .To<float>([value] { return *value; },
                              [field, value](float v) {
                                *value = v;
                                field.Set(v);
                              },
                              to, kSlideSeconds)
                   .SetEase(runtime::Ease::OutExpo)
                   .SetTarget(Object().GetRef());
  if (done) tween.OnComplete(std::move(done));
}

void UserMenuView::ShowPlayerSwitchMenu() {
  // From the confirmed sign-out until onLogout arrives the account is on its way out, so the menu
  // stays shut.
  if (mSigningOut) return;
  // The menu is about the signed-in account; without one there is nothing to show.
  if (mUser.expired()) {
    Log::w("the user menu opens for a signed-in account only");
    return;
  }
  // Opened again while still sliding away: the closing stops here, or its end would take the
  // menu off the screen under the person's finger (and run what was to follow the closing).
  GetRuntime().GetTweens().KillTarget(Object());
  mOpen = true;
  mView.Publish();
  // The account may have changed since the menu was last open (a new mail address or
  // password, a guest's upgrade): the panel shows what holds now.
  RefreshAccount();
  // The rows are empty before the first fill and after a sign-out has cleared them. Otherwise the
  // subscriptions from BindUser have kept them up to date.
  if (mPlayers->Size() == 0) InitializeView();
  // Leaving through an entry of the account panel closes the menu with that panel's action still
  // set, so each opening starts again with the action that closes everything.
  mBackgroundAction = [this] { HidePlayerSwitchMenu(); };
  ShowMenu(Flag(ShowStatus::SwitchPlayer) | Flag(ShowStatus::Card));
}

// Adds the flags to what is shown and slides in the panels they name. SwitchPlayer and Card share
// one slide, so either bit moves both. The background goes to half opacity, where it already rests
// if another panel is open.
void UserMenuView::ShowMenu(int flags) {
  _showStatus |= flags;
  if (flags & (Flag(ShowStatus::SwitchPlayer) | Flag(ShowStatus::Card))) Slide(mSwitchSlide, &mSwitch, 1.f);
  if (flags & Flag(ShowStatus::Account)) Slide(mAccountSlide, &mAccount, 1.f);
  if (flags & Flag(ShowStatus::Help)) Slide(mHelpSlide, &mHelp, 1.f);
  Slide(mBackgroundAlpha, &mBackground, 0.5f);
}

// Slides out the named panels and leaves the background dimmed, because a panel beneath may still
// be open; fading it is left to CloseThen.
void UserMenuView::HideMenu(int flags, std::function<void()> done) {
  _showStatus &= ~flags;
  if (_showStatus == 0) _showStatus = Flag(ShowStatus::None);
  if (flags & (Flag(ShowStatus::SwitchPlayer) | Flag(ShowStatus::Card))) Slide(mSwitchSlide, &mSwitch, 0.f);
  if (flags & Flag(ShowStatus::Account)) Slide(mAccountSlide, &mAccount, 0.f);
  if (flags & Flag(ShowStatus::Help)) Slide(mHelpSlide, &mHelp, 0.f);
  if (done) Slide(mBackgroundAlpha, &mBackground, mBackground, std::move(done));
}

void UserMenuView::HidePlayerSwitchMenu() { CloseThen({}); }

// Closes the menu and then runs next. A menu that is not open runs next at once, so callers need
// not check. Reopening during the fade kills the tween, and next is then dropped.
void UserMenuView::CloseThen(std::function<void()> next) {
  if (!mOpen) {
    if (next) next();
    return;
  }
  _previousShowStatus = _showStatus;
  HideMenu(kAllPanels);
  // The menu leaves the screen once the panels are out of sight.
  Slide(mBackgroundAlpha, &mBackground, 0.f, [this, next = std::move(next)] {
    // The menu counts as closed and is withdrawn before next runs, so a step that calls CloseThen
    // again goes straight through.
    mOpen = false;
    mView.Withdraw();
    if (next) next();
  });
}

// Switches the account to the player locally first and then hands the change to the repository.
// Its answer runs done and after that switches the master player.
void UserMenuView::SwitchPlayer(int playerId, std::function<void()> done) {
  auto user = mUser.lock();
  if (!user) return;
  auto old = user->CurrentPlayer();
  // Nothing needs to change when there is no current player or the tapped one is already current;
  // done still runs so the caller can end its waiting state.
  if (!old || old->Id == playerId) {
    if (done) done();
    return;
  }
  auto next = user->FindPlayer(playerId);
  if (!next) {
    Log::w("no player " + std::to_string(playerId) + " to switch to");
    if (done) done();
    return;
  }
  user->SwitchPlayer(next);
  // The answer may come after the account is gone, so the callback holds it weakly and skips the
  // master switch in that case.
  std::weak_ptr<User> weakUser = user;
  UserRepository::SwitchPlayer(old, next, [done, weakUser, playerId] {
    if (done) done();
    if (auto u = weakUser.lock()) u->SwitchMasterPlayer(playerId, {});
  });
}

void UserMenuView::OnTapPlayer(int playerId) {
  // One switch at a time: the icons stay disabled until the callback below enables them, and taps
  // in between are ignored.
  if (!mIconsEnabled.Get()) return;
  // The waiting state has to be set before SwitchPlayer is called. For the player who is already
  // current, the callback runs within that call, and setting the state afterwards would leave the
  // icons disabled and the spinner turning.
  mIconsEnabled.Set(false);
  mSwitching.Set(true);
  // The spinner turns on the icon that was tapped: that player is current from now on.
  mSwitchingTo.Set(static_cast<double>(playerId));
  SwitchPlayer(playerId, [self = GetRef<UserMenuView>()] {
    auto* menu = self.Get();
    if (!menu) return;
    menu->ShowMenu(Flag(ShowStatus::Card));
    menu->mIconsEnabled.Set(true);
    menu->mSwitching.Set(false);
    menu->mSwitchingTo.Set(0.0);
    menu->mSpinnerAngle.Set(0.0);
  });
}

// Takes one of three ways: a guest is asked to register an account first, an account with room
// goes to the player registration, and a full one gets an error dialog.
void UserMenuView::OnAddPlayer() {
  auto user = mUser.lock();
  if (!user) return;
  auto* dialog = Dialog::Instance();
  if (User::IsGuest()) {
    if (dialog) {
      (void)dialog->Show(Text("guest_add_player"), Text("NewAccountRegstTtl"), std::nullopt, [this] {
        CloseThen([] {
          auto& preferences = platform::Platform::Preferences();
          preferences.SetBool(AccountEditScene::kEditAccountKey, false);
          preferences.Save();
          if (auto* t = SceneTransitionManager::Instance()) t->ToGuestAccountRegistrationScene();
        });
      });
    }
    return;
  }
  // The limit itself counts as full: with a maximum of 5, an account with 4 players gets the
  // registration screen and one with 5 the error.
  if (user->PlayerCount() < user->MaxPlayerCount()) {
    CloseThen([] {
      if (auto* t = SceneTransitionManager::Instance()) (void)t->ToPlayerRegistrationScene();
    });
    return;
  }
  if (dialog) (void)dialog->Show(Text("add_player_error"), std::string("OK"));
}

void UserMenuView::OnSignOut() {
  auto* dialog = Dialog::Instance();
  if (!dialog || mSigningOut) return;
  const bool guest = User::IsGuest();
  (void)dialog->Show(Text(guest ? "MSignOutCation" : "MSignOutCfm"), Text("MSignOut"), Text("MCancel"), [this] {
    // Checked again because the answer comes later than the question, and another confirmation may
    // have started the sign-out meanwhile.
    if (mSigningOut) return;
    mSigningOut = true;
    // Stops a closing already under way, so that the step waiting behind it does not open another
    // screen during the sign-out.
    GetRuntime().GetTweens().KillTarget(Object());
    CloseThen([this] {
      // The entrance comes once the sign-out is done. Leaving a dart machine first (or
      // removing a guest account) waits for the server; an entrance shown before that let a
      // person sign in again, and the late end of the old sign-out then signed them out.
      mSignedOut.Dispose();
      // Subscribed before Logout is called, so a sign-out that finishes immediately is not missed.
      // First ends the subscription after one event, and clearing mSigningOut there allows the
      // menu to open again.
      mSignedOut = AccountService::Instance().onLogout.AsObservable().First().Subscribe([this](const rx::Unit&) {
        mSigningOut = false;
        if (auto* t = SceneTransitionManager::Instance()) t->ToEntrance();
      });
      _showStatus = _previousShowStatus = Flag(ShowStatus::None);
      mPlayers->Clear();
      AccountService::Instance().Logout();
    });
  });
}

// Works without a signed-in account too: the ids are then "-1", and ContactMailBody leaves the
// account line out.
void UserMenuView::OnContact() {
  auto user = mUser.lock();
  auto player = user ? user->CurrentPlayer() : nullptr;
  auto& device = platform::Platform::Device();
  const std::string body = ContactMailBody(device.PlatformName(), device.PlatformName(), device.AppVersion(),
                                           MemoryMegabytes(), player ? player->TorvId : std::string("-1"),
                                           user ? user->Id() : std::string("-1"));
  (void)ComposeSupportMail(Conster::GameSettings::CONTACT_EMAIL(), "「Message from TORV CARD」", body);
}

}  // namespace torv::ui

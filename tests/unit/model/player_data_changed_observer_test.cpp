// The two refresh flags and the events that raise them, as the request queue and the account
// service deliver them.

#include "model/playdata/player_data_changed_observer.h"

#include <gtest/gtest.h>

#include "model/account/player.h"
#include "model/account/user.h"
#include "runtime/rx/subject.h"
#include "support/app_world.h"
#include "support/play_data_events_stub.h"

namespace {

using torv::rx::Subject;
using torv::rx::Unit;
using torv::rx::unit;

// Drives the observer through four Rx subjects that stand in for the request queue and the account
// service, and reads back its two flags, IsDataChanged and NeedRequest. SetUp wires the subjects
// into the events stub, creates the component on that stub and starts two subscriptions that count
// redraws and fetches. Both flags begin raised, so a test that wants to see an event raise one
// must first lower them with Reset.
class PlayerDataChangedObserverTest : public torv::test::AppWorldTest {
 protected:
  void SetUp() override {
    events.playDataChanged = playDataChanged.AsObservable();
    events.playDataRequested = playDataRequested.AsObservable();
    events.loggedOut = loggedOut.AsObservable();
    events.loggedIn = loggedIn.AsObservable();
    // The streams are put into the stub before this line, so they are there at whatever moment the
    // component subscribes to them.
    observer = &world.runtime.CreateObject("PlayerDataChangedObserver").AddComponent<PlayerDataChangedObserver>(&events);
    changes = observer->PlayerDataChanged().Subscribe([this](const Unit&) { ++redraws; });
    // Counts only changes to true: the false written by Reset is filtered out, and the raised
    // starting value is not counted either.
    requests = observer->NeedRequest.Changes().Where([](const bool& v) { return v; }).Subscribe([this](const bool&) {
      ++fetches;
    });
  }
  void TearDown() override {
    // The callbacks write to this fixture's counters, so they are ended before the base class
    // tears the world down.
    changes.Dispose();
    requests.Dispose();
    AppWorldTest::TearDown();
  }

  Subject<Unit> playDataChanged, playDataRequested, loggedOut;
  Subject<std::shared_ptr<User>> loggedIn;
  torv::test::PlayDataEventsStub events;
  PlayerDataChangedObserver* observer = nullptr;
  torv::rx::Disposable changes, requests;
  int redraws = 0;
  int fetches = 0;
};

TEST_F(PlayerDataChangedObserverTest, BothFlagsStartRaisedAndAFetchCycleGivesOneRedraw) {
  EXPECT_TRUE(observer->IsDataChanged.Value());
  EXPECT_TRUE(observer->NeedRequest.Value());
  EXPECT_TRUE(observer->NeedRequestPlayerData());
  EXPECT_EQ(PlayerDataChangedObserver::Instance(), observer);

  // The dashboard's fetch completes: it resets, then the queue announces the applied reply.
  observer->Reset();
  EXPECT_FALSE(observer->IsDataChanged.Value());
  EXPECT_FALSE(observer->NeedRequest.Value());
  EXPECT_FALSE(observer->NeedRequestPlayerData());
  playDataChanged.OnNext(unit);
  EXPECT_TRUE(observer->IsDataChanged.Value());
  EXPECT_EQ(redraws, 1);
  // Further announcements without a reset are not new changes.
  playDataChanged.OnNext(unit);
  // The flag is still true from the first announcement, so raising it again is no change and the
  // count stays at 1.
  EXPECT_EQ(redraws, 1);
}

TEST_F(PlayerDataChangedObserverTest, TwoPushesBeforeTheFetchAskForOneFetch) {
  observer->Reset();
  playDataRequested.OnNext(unit);
  playDataRequested.OnNext(unit);
  EXPECT_TRUE(observer->NeedRequest.Value());
  EXPECT_EQ(fetches, 1);
  observer->Reset();
  playDataRequested.OnNext(unit);
  EXPECT_EQ(fetches, 2);
}

TEST_F(PlayerDataChangedObserverTest, PlayerSwitchesCountFromSignInUntilSignOut) {
  auto user = std::make_shared<User>();
  auto player = std::make_shared<Player>(5);

  observer->Reset();
  loggedIn.OnNext(user);
  EXPECT_TRUE(observer->IsDataChanged.Value());
  // Signing in asks only for a redraw, whereas signing out, further down, raises both flags.
  EXPECT_FALSE(observer->NeedRequest.Value());

  observer->Reset();
  user->onSwitchCurrentPlayer.OnNext(player);
  EXPECT_TRUE(observer->IsDataChanged.Value());

  observer->Reset();
  loggedOut.OnNext(unit);
  EXPECT_TRUE(observer->IsDataChanged.Value());
  EXPECT_TRUE(observer->NeedRequest.Value());

  // The signed-out account's switches no longer count.
  observer->Reset();
  user->onSwitchCurrentPlayer.OnNext(player);
  EXPECT_FALSE(observer->IsDataChanged.Value());

  // A second sign-in listens to the new account only.
  auto next = std::make_shared<User>();
  loggedIn.OnNext(next);
  // The sign-in itself raised IsDataChanged, so without this reset the old account's switch could
  // not be shown to be ignored.
  observer->Reset();
  user->onSwitchCurrentPlayer.OnNext(player);
  EXPECT_FALSE(observer->IsDataChanged.Value());
  next->onSwitchCurrentPlayer.OnNext(player);
  EXPECT_TRUE(observer->IsDataChanged.Value());
}

TEST_F(PlayerDataChangedObserverTest, NothingIsHeardOnceTheComponentIsGone) {
  auto user = std::make_shared<User>();
  loggedIn.OnNext(user);
  torv::runtime::Destroy(observer->Object());
  world.runtime.Advance(0.1);
  EXPECT_EQ(PlayerDataChangedObserver::Instance(), nullptr);
  // Were anything still subscribed, it would write into a destroyed component.
  playDataChanged.OnNext(unit);
  playDataRequested.OnNext(unit);
  user->onSwitchCurrentPlayer.OnNext(std::make_shared<Player>(1));
  loggedOut.OnNext(unit);
  EXPECT_FALSE(playDataChanged.HasObservers());
  // The account's switch stream was joined at sign-in, apart from the service's own streams, so
  // its release is checked separately.
  EXPECT_FALSE(user->onSwitchCurrentPlayer.HasObservers());
}

}  // namespace

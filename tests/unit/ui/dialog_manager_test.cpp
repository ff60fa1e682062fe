/*
 * Drives DialogManager through simulated frames and checks the three kinds of object it puts on
 * screen: a single loading indicator, shop toasts that slide in and leave on a timer, and pop-ups
 * whose class the caller supplies. A test calls a Show method, moves time on with Frame() or
 * rt.Advance(), then reads the component's View() fields, the log or the runtime's object lookups.
 * Toasts and several pop-ups are made during the call but filled at the end of the frame, so their
 * content can be checked only after a frame has run.
 */
#include "ui/dialog_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ui_language.h"
#include "ui_runtime_fixture.h"

namespace torv::ui::testing {
namespace {

// A small language table: the three toast keys plus one more, in four languages.
const char* kLanguageFile =
    "Japanese:Japanese\nEnglish:English\n|["
    R"({"Key":"CheckinShop","Languages":[)"
    R"({"LanguageName":"Japanese","LanguageData":"にチェックインしました"},)"
    R"({"LanguageName":"English","LanguageData":"Checked in to "},)"
    R"({"LanguageName":"ChineseSimplified","LanguageData":"已签到"},)"
    R"({"LanguageName":"Korean","LanguageData":"체크인: "}]},)"
    R"({"Key":"ShopNotice","Languages":[{"LanguageName":"English","LanguageData":"New message from "}]},)"
    R"({"Key":"ShopCouponUpdate","Languages":[{"LanguageName":"English","LanguageData":"New coupons at "}]},)"
    R"({"Key":"Yes","Languages":[{"LanguageName":"English","LanguageData":"Yes"}]}])";

class DialogManagerTest : public UiRuntimeTest {
 protected:
  DialogManagerTest() : manager(Create<DialogManager>("DialogManager")) {
    // The table is loaded before a language is picked from it. The log is cleared last, so counts
    // in the tests leave out whatever start-up wrote.
    UiLanguage().LoadLanguagesFile(kLanguageFile);
    UiLanguage().SetLanguage("English");
    Frame();
    log.Clear();
  }

  // Searches the runtime instead of asking the manager, so a second indicator the manager had lost
  // track of would still be counted.
  std::vector<LoadingDialog*> Indicators() const { return rt.FindObjectsOfType<LoadingDialog>(); }
  template <class T>
  static double Number(T& component, const char* field) {
    // std::get throws if the field holds another type, so a mistyped field fails the test instead
    // of reading as 0.
    return std::get<double>(component.View().Get(field));
  }

  DialogManager& manager;
};

// ---- the busy indicator ----

TEST_F(DialogManagerTest, TheLoadingIndicatorExistsOnceAndOneHideRemovesIt) {
  manager.ShowLoadingDialog(false);
  manager.ShowLoadingDialog(false);
  Frame();
  ASSERT_EQ(Indicators().size(), 1u);
  EXPECT_EQ(manager.ShowingLoading(), Indicators().front());
  // The second call adds no object but still logs, hence two lines for one indicator.
  EXPECT_EQ(log.Count(LogLevel::Info, "show loading"), 2);

  // Shows are not counted: one hide undoes both calls above.
  manager.HideLoadingDialog();
  Frame();
  EXPECT_TRUE(Indicators().empty());
  EXPECT_EQ(manager.ShowingLoading(), nullptr);
  // Hiding again is harmless and only logs.
  manager.HideLoadingDialog();
  EXPECT_EQ(log.Count(LogLevel::Info, "hide loading"), 2);
}

TEST_F(DialogManagerTest, TheIndicatorIsVisibleAtOnceAndSpinsAfterItsDelayOrAtOnce) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate);
    manager.ShowLoadingDialog(immediate);
    LoadingDialog* loading = manager.ShowingLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->View().IsPublished());
    EXPECT_TRUE(std::get<bool>(loading->View().Get("visible")));
    const double start = Now();
    const double spinFrom = immediate ? 0.0 : LoadingDialog::DelayForAnimation;

    // -1 means no movement yet. The loop gives up one second after the expected start, so an
    // indicator that never spins leaves -1 here and fails the lower bound below.
    double firstMove = -1;
    while (firstMove < 0 && Now() - start < spinFrom + 1.0) {
      Frame();
      if (Number(*loading, "spinnerAngle") != 0.0) firstMove = Now() - start;
    }
    EXPECT_TRUE(std::get<bool>(loading->View().Get("visible")));
    EXPECT_GE(firstMove, spinFrom);
    // The 0.1 s of slack is about three frames at 30 frames a second.
    EXPECT_LE(firstMove, spinFrom + 0.1);

    manager.HideLoadingDialog();
    Frame();
  }
}

TEST_F(DialogManagerTest, TheSpinTurnsOnceASecondWithoutEndAndShowingAgainDoesNotRestartIt) {
  manager.ShowLoadingDialog(true);
  LoadingDialog& loading = *manager.ShowingLoading();
  std::vector<double> angles;
  for (int i = 0; i < 30 * 5; ++i) {  // five seconds of frames
    Frame();
    angles.push_back(Number(loading, "spinnerAngle"));
    // By now 71 frames have run, about 71 * 12 = 852 degrees, so the repeated call lands some 130
    // degrees into the third turn and not at a wrap.
    if (i == 30 * 2 + 10) manager.ShowLoadingDialog(true);
  }
  int wraps = 0;
  for (std::size_t i = 1; i < angles.size(); ++i) {
    ASSERT_GE(angles[i], 0.0);
    ASSERT_LE(angles[i], 360.0);
    const double step = angles[i] - angles[i - 1];
    // A falling angle is taken as the jump from near 360 back to near 0. It is only counted, since
    // its size depends on where the frames fall.
    if (step < 0) {
      ++wraps;
    } else {
      EXPECT_NEAR(step, 12.0, 0.01) << i;  // 360 degrees a second at 30 frames a second
    }
  }
  // 150 frames of 12 degrees make five full turns, but the fifth wrap may fall just after the last
  // sample, so four are enough.
  EXPECT_GE(wraps, 4);
  EXPECT_TRUE(loading.HasAnimation());
}

TEST_F(DialogManagerTest, HidingDuringTheDelayLeavesNoSpinBehind) {
  manager.ShowLoadingDialog(false);
  // The object is destroyed before the check, so a Ref is kept: it can still be asked whether its
  // target is alive, which a plain pointer cannot.
  runtime::Ref<LoadingDialog> loading = manager.ShowingLoading()->GetRef<LoadingDialog>();
  rt.Advance(1.0);
  manager.HideLoadingDialog();
  rt.Advance(3.0);
  EXPECT_FALSE(loading.IsAlive());
  // This counts the tweens of the whole runtime, so nothing else may be animating at this point
  // either.
  EXPECT_EQ(rt.GetTweens().ActiveCount(), 0u);
}

TEST_F(DialogManagerTest, TheIndicatorSurvivesASceneLoad) {
  // The new scene builds nothing, so an indicator found after the load was carried over from
  // before it. The manager has to survive too, as it is used again below.
  rt.RegisterScene("Next", [](runtime::Runtime&) {});
  manager.ShowLoadingDialog(false);
  rt.LoadScene("Next");
  Frame();
  ASSERT_NE(manager.ShowingLoading(), nullptr);
  manager.HideLoadingDialog();
  Frame();
  EXPECT_TRUE(Indicators().empty());
}

// ---- shop toasts ----

struct ToastTimeline {
  // Empty until the callback runs, which keeps "never called" apart from "called at time 0".
  std::optional<double> onHideAt;
  int onHideCalls = 0;
};

TEST_F(DialogManagerTest, ACheckInToastSlidesInStaysAndFiresOnHideAboutTwoAndAHalfSecondsAfterShow) {
  ToastTimeline timeline;
  const double start = Now();
  manager.ShowShopCheckInDialog("Bull's Eye", [&] {
    timeline.onHideAt = Now() - start;
    ++timeline.onHideCalls;
  });
  // One second in, the half-second slide has ended and the two-second stay is still running, so
  // the panel rests exactly at its shown position.
  rt.Advance(1.0);
  ShopCheckInDialog* toast = rt.FindObjectOfType<ShopCheckInDialog>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(Number(*toast, "panelY"), ShopToast::kShownY);
  EXPECT_EQ(std::get<std::string>(toast->View().Get("kind")), "ShopCheckInDialog");
  runtime::ObjectRef object = toast->Object().GetRef();

  rt.Advance(4.0);
  ASSERT_TRUE(timeline.onHideAt.has_value());
  EXPECT_GE(*timeline.onHideAt, 2.5);
  // The slide-out would end at about 0.5 + 2 + 0.5 = 3 s. An upper bound of 2.75 s therefore means
  // onHide runs as the hide begins, not once the toast is gone.
  EXPECT_LE(*timeline.onHideAt, 2.5 + 0.25);
  EXPECT_EQ(timeline.onHideCalls, 1);
  // Slid out and gone.
  EXPECT_FALSE(object.IsAlive());
}

TEST_F(DialogManagerTest, TheToastStayIgnoresTheTimeScale) {
  // The moves run in game time, the 2-second stay in real time: at double speed the moves take
  // a quarter second each, so the hide begins about 2.25 s of real time after Show.
  clock->SetTimeScale(2.0);
  std::optional<double> onHideAt;
  const double start = Now();
  manager.ShowShopCheckInDialog("Shop", [&] { onHideAt = Now() - start; });
  rt.Advance(4.0);
  ASSERT_TRUE(onHideAt.has_value());
  // The bounds tell the clocks apart: a stay in game time would give 0.25 + 1 = 1.25 s, and moves
  // in real time 0.5 + 2 = 2.5 s, both outside 2.25 to 2.45.
  EXPECT_GE(*onHideAt, 2.25);
  EXPECT_LE(*onHideAt, 2.25 + 0.2);
}

TEST_F(DialogManagerTest, AnEarlyHideLeavesAtOnceAndOnHideStillRunsOnce) {
  int onHide = 0;
  manager.ShowShopCheckInDialog("Shop", [&] { ++onHide; });
  rt.Advance(0.8);
  ShopCheckInDialog* toast = rt.FindObjectOfType<ShopCheckInDialog>();
  ASSERT_NE(toast, nullptr);
  toast->Hide();
  toast->Hide();
  // Runs well past 2.5 s, when the stay would have ended by itself, so a leftover timer calling
  // onHide a second time would be noticed.
  rt.Advance(5.0);
  EXPECT_EQ(onHide, 1);
  EXPECT_EQ(rt.FindObjectOfType<ShopCheckInDialog>(), nullptr);
}

TEST_F(DialogManagerTest, TheToastIsFilledOnlyAtTheEndOfTheFrame) {
  manager.ShowShopMessageReceivedDialog("Shop");
  ShopNoticeDialog* toast = rt.FindObjectOfType<ShopNoticeDialog>();
  ASSERT_NE(toast, nullptr);  // made at once ...
  EXPECT_EQ(std::get<std::string>(toast->View().Get("message")), "");
  Frame();  // ... and shown at the end of the frame
  EXPECT_EQ(std::get<std::string>(toast->View().Get("message")), "New message from Shop");
}

struct WordOrderCase {
  const char* language;
  const char* message;
};

class ToastWordOrderTest : public DialogManagerTest, public ::testing::WithParamInterface<WordOrderCase> {};

// Name and text are joined with nothing between them: the English entry brings its own trailing
// space, while the Japanese and Chinese texts follow the name directly.
TEST_P(ToastWordOrderTest, TheShopNameGoesFirstOnlyInJapaneseAndChinese) {
  UiLanguage().SetLanguage(GetParam().language);
  manager.ShowShopCheckInDialog("DARTS BAR", {});
  Frame();
  ShopCheckInDialog* toast = rt.FindObjectOfType<ShopCheckInDialog>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(std::get<std::string>(toast->View().Get("message")), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Languages, ToastWordOrderTest,
                         ::testing::Values(WordOrderCase{"Japanese", "DARTS BARにチェックインしました"},
                                           WordOrderCase{"ChineseSimplified", "DARTS BAR已签到"},
                                           WordOrderCase{"English", "Checked in to DARTS BAR"},
                                           WordOrderCase{"Korean", "체크인: DARTS BAR"},
                                           // No text of its own: English, still name last.
                                           WordOrderCase{"Spain", "Checked in to DARTS BAR"}));

TEST_F(DialogManagerTest, EachToastUsesItsOwnKey) {
  manager.ShowShopCheckInDialog("S", {});
  manager.ShowShopMessageReceivedDialog("S");
  manager.ShowShopCouponUpdateDialog("S");
  Frame();
  auto message = [&](auto* toast) {
    return toast ? std::get<std::string>(toast->View().Get("message")) : std::string("<none>");
  };
  EXPECT_EQ(message(rt.FindObjectOfType<ShopCheckInDialog>()), "Checked in to S");
  EXPECT_EQ(message(rt.FindObjectOfType<ShopNoticeDialog>()), "New message from S");
  EXPECT_EQ(message(rt.FindObjectOfType<ShopCouponUpdateDialog>()), "New coupons at S");
}

// ---- pop-ups of other screens ----

struct FakeCoupon {
  std::string title;
};
// ShowReceiveMessage passes the data string on to Initialize, not the whole struct, so a push type
// needs this member.
struct FakeChatPush {
  std::string data;
};

// Stands for a screen's pop-up class: records its entry calls with the frame they came in.
class FakePopup : public runtime::Component {
 public:
  // The two overloads let one fake stand for both the coupon and the friend request pop-up; the
  // argument type decides which is called.
  void Show(const FakeCoupon& coupon) { calls.push_back("Show " + coupon.title + Frame()); }
  void Show(int friendId) { calls.push_back("Show " + std::to_string(friendId) + Frame()); }
  void Initialize(const std::string& data) { calls.push_back("Initialize " + data + Frame()); }
  void SetViewModel(std::unique_ptr<std::string> vm) { calls.push_back("SetViewModel " + *vm + Frame()); }
  // Read at the moment of the entry call, so each record shows the frame in which the manager made
  // it.
  std::string Frame() const { return " @" + std::to_string(GetRuntime().FrameCount()); }
  std::vector<std::string> calls;
};

// A pop-up that cannot be made without its template.
class WiredPopup : public runtime::Component {
 public:
  explicit WiredPopup(std::string wiring) : wiring(std::move(wiring)) {}
  std::string wiring;
};

TEST_F(DialogManagerTest, ScreenPopupsAreMadeAtOnceAndEnteredAtTheEndOfTheFrame) {
  // The entries are expected within the next Frame(), which raises the count first: from a count
  // of 5 the records end in " @6".
  const auto frame = " @" + std::to_string(rt.FrameCount() + 1);
  manager.ShowRecommendCouponDialog<FakeCoupon, FakePopup>(FakeCoupon{"10% off"});
  manager.ShowAcceptFriendRequestDialog<FakePopup>(77);
  manager.ShowReceiveMessage<FakeChatPush, FakePopup>(FakeChatPush{"hello"});
  std::vector<FakePopup*> popups = rt.FindObjectsOfType<FakePopup>();
  ASSERT_EQ(popups.size(), 3u);
  for (FakePopup* p : popups) EXPECT_TRUE(p->calls.empty());
  Frame();
  std::vector<std::string> all;
  for (FakePopup* p : popups) all.insert(all.end(), p->calls.begin(), p->calls.end());
  // Relies on the lookup returning pop-ups in the order they were made, as do the checks on
  // popups[0] below.
  EXPECT_EQ(all, (std::vector<std::string>{"Show 10% off" + frame, "Show 77" + frame, "Initialize hello" + frame}));
  EXPECT_EQ(popups[0]->Object().Name(), "RecommendCouponDialog");
  EXPECT_EQ(popups[0]->Object().Parent(), &manager.Object());
}

TEST_F(DialogManagerTest, EntryDialogsAreReturnedReadyAndTemplatesReplaceTheDefault) {
  FakePopup* board = manager.ShowTorvBoardEntryDialog<std::unique_ptr<std::string>, FakePopup>(
      std::make_unique<std::string>("board vm"));
  ASSERT_NE(board, nullptr);
  // No Frame() has run since the call, so this pop-up was entered before it was returned, unlike
  // the ones in the previous test.
  EXPECT_EQ(board->calls.size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the frame number at the end out of the
  // comparison.
  EXPECT_EQ(board->calls[0].rfind("SetViewModel board vm", 0), 0u);

  // WiredPopup has no default constructor, so without a template the manager can only log an error
  // and return null.
  EXPECT_EQ(manager.ShowEntryDialog<WiredPopup>(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "no template for pop-up EntryDialog"));
  // The template adds the component to the object it is handed and returns it. It is registered
  // per pop-up type, and the next ShowEntryDialog for that type uses it.
  manager.SetTemplate<WiredPopup>([](runtime::SceneObject& o) -> WiredPopup& {
    return o.AddComponent<WiredPopup>("from template");
  });
  WiredPopup* entry = manager.ShowEntryDialog<WiredPopup>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->wiring, "from template");
}

TEST_F(DialogManagerTest, APopupDestroyedBeforeTheEndOfTheFrameIsNotEntered) {
  bool entered = false;
  FakePopup* popup = manager.InstantiateThenAtEndOfFrame<FakePopup>("P", {}, [&](FakePopup&) { entered = true; });
  ASSERT_NE(popup, nullptr);
  // Destroyed while its entry is still pending. The callback takes a reference to the pop-up, so
  // running it now would hand over a dead component.
  rt.Destroy(popup->Object());
  rt.Advance(0.2);
  EXPECT_FALSE(entered);
}

}  // namespace
}  // namespace torv::ui::testing

/*
 * Exercises the root manager from its first use to its end. GM::Me() makes it on demand and
 * switches off the log as it starts, GM::NM() hangs the session manager's object under it, and
 * GM::DBM() and GM::DBMLan() work without it. Once it has ended, these services throw and Me()
 * gives null, even if a later scene holds another root manager. Destroying an object takes effect
 * when a frame ends, so the tests run a frame before they look at the result.
 */
#include "root/gm.h"
#include "root/db_manager.h"
#include "net/session/native_net_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"
#include "unit/root/app_context_fixture.h"

namespace torv::test {
namespace {

using PavoFramework::ApplicationQuitException;
using PavoFramework::GM;

using GMTest = AppContextTest;

TEST_F(GMTest, NMIsMadeOnceOnItsOwnObjectUnderTheRootManager) {
  // Asking for the session manager first makes the root manager as a side effect, so one root
  // object is found below.
  NativeNetManager& first = GM::NM();
  NativeNetManager& second = GM::NM();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.Object().Name(), "CloudNetManager");

  GM* gm = GM::Me();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->Object().Name(), "PavoFramework.GM");
  EXPECT_EQ(first.Object().Parent(), &gm->Object());
  EXPECT_EQ(rt().Roots().size(), 1u);
  EXPECT_EQ(GM::Me(), gm);
}

TEST_F(GMTest, CreationSilencesTheLogAndSetsUpTheRun) {
  LogCapture log;
  Log::i("before");
  struct RecordingShell final : PavoFramework::IShellControls {
    // Starting values differ from those expected later, so a setting that is never passed on shows
    // up.
    int vsync = -1;
    bool background = false, awake = false;
    void SetVSyncCount(int v) override { vsync = v; }
    void SetRunInBackground(bool b) override { background = b; }
    void SetScreenNeverSleeps(bool a) override { awake = a; }
  } shell;
  // The shell has to be in place before the first GM::Me(), because creation is what passes the
  // settings to it.
  GM::SetShellControls(&shell);
  // The default is already 30, so starting from 60 proves that creation sets the rate.
  rt().SetTargetFrameRate(60);
  rt().RegisterScene("Next", [](runtime::Runtime&) {});

  GM* gm = GM::Me();
  Log::i("info");
  Log::i("coloured", Color::Red());
  Log::w("warning");
  Log::e("error");
  EXPECT_EQ(log.Lines().size(), 1u);  // only the line from before the root manager existed
  EXPECT_EQ(rt().TargetFrameRate(), 30);
  EXPECT_EQ(shell.vsync, 0);
  EXPECT_TRUE(shell.background);
  EXPECT_TRUE(shell.awake);

  rt().LoadScene("Next");
  rt().Frame();
  EXPECT_EQ(GM::Me(), gm);  // survives scene loads, with the session manager under it
  // Still null because the root manager does not make a session manager until NM() is called.
  EXPECT_EQ(rt().Find("CloudNetManager"), nullptr);
  GM::NM();
  rt().LoadScene("Next");
  rt().Frame();
  EXPECT_NE(rt().Find("CloudNetManager"), nullptr);
}

TEST_F(GMTest, DataManagersDoNotCreateTheRootManager) {
  PavoFramework::DBManager& dbm = GM::DBM();
  EXPECT_EQ(&dbm, &GM::DBM());
  dbm.Account.torvId = "T1";
  EXPECT_EQ(GM::DBM().Account.torvId, "T1");
  EXPECT_EQ(&GM::DBMLan(), &GM::DBMLan());
  EXPECT_FALSE(GM::HasInstance());
  EXPECT_TRUE(rt().Roots().empty());
}

TEST_F(GMTest, ARootManagerPlacedInASceneIsTheOne) {
  rt().RegisterScene("First", [](runtime::Runtime& r) { r.CreateObject("Root").AddComponent<GM>(); });
  rt().LoadScene("First");
  rt().Frame();
  // Read before any call to Me(), so the component placed in the scene did the set-up itself.
  EXPECT_FALSE(Log::EnableLog);
  GM* gm = GM::Me();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->Object().Name(), "Root");
  EXPECT_EQ(rt().Roots().size(), 1u);
}

// Every way of ending the root manager leaves the same state behind.
enum class Ending { DestroyObject, ApplicationQuit };

class GMEndingTest : public AppContextTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(GMEndingTest, AfterTheEndServicesThrowAndMeIsNull) {
  GM::NM();
  GM* gm = GM::Me();
  ASSERT_NE(gm, nullptr);
  if (GetParam() == Ending::DestroyObject) {
    rt().Destroy(gm->Object());
    rt().Frame();
  } else {
    rt().NotifyApplicationQuit();
  }

  EXPECT_EQ(GM::Me(), nullptr);
  EXPECT_TRUE(GM::IsDestroyed());
  EXPECT_TRUE(GM::ApplicationIsQuitting());
  // The unary plus turns each lambda into a plain function pointer. Without it the three closure
  // types differ and the braced list has no common element type.
  for (auto call : {+[] { GM::NM(); }, +[] { GM::DBM(); }, +[] { GM::DBMLan(); }}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const ApplicationQuitException& e) {
      EXPECT_STREQ(e.what(), "application quit");
    }
  }

  // Even a new scene with a root manager in it does not bring one back.
  rt().RegisterScene("Again", [](runtime::Runtime& r) { r.CreateObject("Root").AddComponent<GM>(); });
  rt().LoadScene("Again");
  rt().Frame();
  EXPECT_EQ(GM::Me(), nullptr);
  // EXPECT_THROW accepts derived types, so a handler for the standard type catches this too.
  EXPECT_THROW(GM::NM(), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Endings, GMEndingTest, ::testing::Values(Ending::DestroyObject, Ending::ApplicationQuit));

TEST_F(GMTest, ThrownQuitEndsOnlyTheFrameWorkThatAsked) {
  GM* gm = GM::Me();
  rt().Destroy(gm->Object());
  rt().Frame();
  bool reached = false, next = false;
  rt().Post([&] {
    // Throws out of this callback, so the next line is not reached, yet the callback posted after
    // it still runs in the same frame.
    GM::NM();
    reached = true;
  });
  rt().Post([&] { next = true; });
  rt().Frame();
  EXPECT_FALSE(reached);
  EXPECT_TRUE(next);
}

TEST_F(GMTest, ALostSessionManagerObjectIsMadeAgain) {
  NativeNetManager& first = GM::NM();
  rt().Destroy(first.Object());
  NativeNetManager& second = GM::NM();  // the old one is on its way out
  // Both objects still exist here, as no frame has run, so different addresses really mean
  // different managers.
  EXPECT_NE(&first, &second);
  rt().Frame();
  EXPECT_EQ(&GM::NM(), &second);
  EXPECT_EQ(GM::Me()->Object().Children().size(), 1u);
}

TEST_F(GMTest, WithoutARuntimeMeIsAProgrammingError) {
  world.End();
  // A logic_error, unlike the runtime_error after a quit, so a handler for the quit does not
  // swallow it.
  EXPECT_THROW(GM::Me(), std::logic_error);
}

}  // namespace
}  // namespace torv::test

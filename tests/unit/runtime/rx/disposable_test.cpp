/*
 * Checks that a disposable's action runs once however often and through whichever copy it is
 * disposed, and that bags and scene objects dispose what was added to them when they end.
 */
#include "runtime/rx/disposable.h"

#include <gtest/gtest.h>

#include "runtime/rx/subject.h"
#include "runtime/runtime.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::rx {
namespace {

TEST(DisposableTest, DisposesOnceEvenWhenDisposingReentersIt) {
  int calls = 0;
  // Declared before it is given its action, so that the action can capture it and dispose it again
  // from inside.
  Disposable d;
  d = Disposable([&] {
    ++calls;
    d.Dispose();
  });
  // Copies share one state, so disposing this one also marks the original as disposed.
  Disposable copy = d;
  copy.Dispose();
  d.Dispose();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(d.IsDisposed());
  Disposable::Empty().Dispose();
}

TEST(DisposableTest, CompositeDisposesAllAndLateAdditionsAtOnce) {
  int calls = 0;
  {
    CompositeDisposable bag;
    Disposable([&] { ++calls; }).AddTo(bag);
    Disposable([&] { ++calls; }).AddTo(bag);
    // Clear() disposes the contents but leaves the bag open for more, whereas after Dispose() each
    // addition is disposed on the spot.
    bag.Clear();
    EXPECT_EQ(calls, 2);
    Disposable([&] { ++calls; }).AddTo(bag);
    bag.Dispose();
    EXPECT_EQ(calls, 3);
    Disposable([&] { ++calls; }).AddTo(bag);
    EXPECT_EQ(calls, 4);
  }
  int scoped = 0;
  {
    CompositeDisposable bag;
    bag.Add(Disposable([&] { ++scoped; }));
  }
  EXPECT_EQ(scoped, 1);  // a bag going out of scope ends what it holds
}

TEST(DisposableTest, ASubscriptionTiedToAnObjectEndsWithIt) {
  runtime::testing::ManualRuntime m;
  Subject<int> pushes;
  std::vector<int> seen;
  runtime::SceneObject& screen = m.runtime.CreateObject("screen");
  struct View : runtime::Component {};
  auto& view = screen.AddComponent<View>();
  pushes.Subscribe([&](int v) { seen.push_back(v); }).AddTo(screen);
  // Tied to the component rather than the object, it ends at the same moment, since both go when
  // the frame ends.
  pushes.Subscribe([&](int v) { seen.push_back(v * 100); }).AddTo(view);
  pushes.OnNext(1);
  m.runtime.Destroy(screen);
  pushes.OnNext(2);  // still there until the frame ends
  m.runtime.Frame();
  pushes.OnNext(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 100, 2, 200}));
  EXPECT_FALSE(pushes.HasObservers());
}

}  // namespace
}  // namespace torv::rx

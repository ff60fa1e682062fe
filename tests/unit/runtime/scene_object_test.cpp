/*
 * Checks scene objects and components on a runtime that moves only when a test calls Frame, so
 * each test decides when updates, deferred destruction and scene changes happen. Probe components
 * write their hooks to a shared list whose order is compared. Awake and OnEnable arrive while a
 * component is being added to an active object, Start and Update during a frame, and the hooks for
 * destruction in the frame after Destroy.
 */
#include "runtime/scene_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "unit/runtime/manual_runtime.h"

namespace torv::runtime {
namespace {

using testing::ManualRuntime;
using Events = std::vector<std::string>;

// Records its hooks as "<tag>.<hook>".
class Probe : public Component {
 public:
  // Keeps a reference to the list, which must outlive the component because OnDisable and
  // OnDestroy still write to it during tear-down.
  Probe(Events& events, std::string tag) : mEvents(events), mTag(std::move(tag)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationFocus(bool focused) override { Log(focused ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Log("Quit"); }

 private:
  void Log(const std::string& hook) { mEvents.push_back(mTag + "." + hook); }
  Events& mEvents;
  std::string mTag;
};

class SceneObjectTest : public ::testing::Test {
 protected:
  Events events;  // outlives the runtime, whose tear-down still reports
  ManualRuntime m;
  // Declared after m, so the runtime exists by the time the reference is bound.
  Runtime& rt = m.runtime;
};

TEST_F(SceneObjectTest, LifecycleHooksComeInOrderAndStartOnlyOnce) {
  SceneObject& o = rt.CreateObject("o");
  o.AddComponent<Probe>(events, "p");
  EXPECT_EQ(events, (Events{"p.Awake", "p.OnEnable"}));
  // Start waits for the first frame and runs just before the first Update; the second frame brings
  // only Update.
  rt.Frame();
  rt.Frame();
  EXPECT_EQ(events, (Events{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update"}));

  events.clear();
  o.SetActive(false);
  rt.Frame();
  // Activating again repeats OnEnable but not Start. The frame spent inactive added no Update.
  o.SetActive(true);
  rt.Frame();
  EXPECT_EQ(events, (Events{"p.OnDisable", "p.OnEnable", "p.Update"}));
}

TEST_F(SceneObjectTest, InactiveParentSilencesChildrenAndDisabledComponentsSkipUpdates) {
  SceneObject& parent = rt.CreateObject("parent");
  SceneObject& child = parent.CreateChild("child");
  auto& probe = child.AddComponent<Probe>(events, "c");
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The parent's state does not change the child's own flag, only the combined result in
  // ActiveInHierarchy.
  EXPECT_TRUE(child.ActiveSelf());
  // Start has not run yet and does not run here, as the component is inactive through its parent.
  rt.Frame();
  // OnDisable was already reported when the parent went inactive, so this adds no second one.
  probe.SetEnabled(false);
  parent.SetActive(true);  // the component is still disabled: no OnEnable, no Update
  rt.Frame();
  // Now the object is active and the component enabled, so OnEnable comes, and the next frame
  // finally runs the Start that was still pending.
  probe.SetEnabled(true);
  rt.Frame();
  EXPECT_EQ(events, (Events{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.Update"}));
}

class AddsInUpdate : public Component {
 public:
  explicit AddsInUpdate(Events& events) : mEvents(events) {}
  void Update() override {
    if (!mAdded) {
      // Set before adding, so that later updates add nothing more.
      mAdded = true;
      // Adds to the object while the runtime is running its updates. Awake and OnEnable run inside
      // this call, while Start and Update wait for the next frame.
      Object().AddComponent<Probe>(mEvents, "late");
    }
  }

 private:
  Events& mEvents;
  bool mAdded = false;
};

TEST_F(SceneObjectTest, ComponentAddedDuringUpdateStartsNextFrame) {
  rt.CreateObject("o").AddComponent<AddsInUpdate>(events);
  rt.Frame();
  EXPECT_EQ(events, (Events{"late.Awake", "late.OnEnable"}));
  rt.Frame();
  EXPECT_EQ(events, (Events{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(SceneObjectTest, DestroyIsDeferredAndTakesTheChildren) {
  SceneObject& parent = rt.CreateObject("parent");
  parent.AddComponent<Probe>(events, "parent");
  SceneObject& child = parent.CreateChild("child");
  child.AddComponent<Probe>(events, "child");
  // Weak references are taken up front because parent and child are dangling references once the
  // frame has destroyed them.
  ObjectRef parentRef = parent.GetRef();
  ObjectRef childRef = child.GetRef();
  Ref<Probe> probeRef = child.GetComponent<Probe>()->GetRef<Probe>();
  bool callback = false;
  child.OnDestroyed([&] { callback = true; });
  events.clear();

  rt.Destroy(parent);
  rt.Destroy(parent);  // twice is harmless
  // Between Destroy and the end of the frame the object still exists but counts as unusable, so
  // IsAlive and IsUsable differ.
  EXPECT_TRUE(parentRef.IsAlive());
  EXPECT_FALSE(parentRef.IsUsable());
  EXPECT_EQ(rt.Find("child"), nullptr);  // objects on their way out are not found
  EXPECT_TRUE(events.empty());

  rt.Frame();
  // Each object gets OnDisable and then OnDestroy, the parent before its child. Calling Destroy
  // twice did not double them.
  EXPECT_EQ(events, (Events{"parent.OnDisable", "parent.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(probeRef.Get(), nullptr);
  EXPECT_TRUE(callback);
  EXPECT_TRUE(rt.Roots().empty());
  EXPECT_TRUE(ObjectRef().IsEmpty());
}

TEST_F(SceneObjectTest, ReparentingRefusesCyclesAndFollowsActivity) {
  SceneObject& a = rt.CreateObject("a");
  SceneObject& b = a.CreateChild("b");
  SceneObject& c = rt.CreateObject("c");
  // b is a child of a, so this would close a loop. A refused move returns false and leaves the
  // tree as it was.
  EXPECT_FALSE(a.SetParent(&b));
  EXPECT_FALSE(a.SetParent(&a));

  c.SetActive(false);
  b.AddComponent<Probe>(events, "b");
  // b is active until it moves under the inactive c, and the move itself causes the OnDisable
  // expected below.
  ASSERT_TRUE(b.SetParent(&c));
  EXPECT_EQ(b.Parent(), &c);
  EXPECT_TRUE(a.Children().empty());
  EXPECT_EQ(c.FindChild("b"), &b);
  EXPECT_EQ(events, (Events{"b.Awake", "b.OnEnable", "b.OnDisable"}));
  // A null parent makes b a root again, next to a and c, which gives three roots.
  ASSERT_TRUE(b.SetParent(nullptr));
  EXPECT_EQ(rt.Roots().size(), 3u);
}

TEST_F(SceneObjectTest, ComponentLookupAcrossObjectsAndScenes) {
  struct Marker : Component {};
  SceneObject& root = rt.CreateObject("root");
  SceneObject& deep = root.CreateChild("x").CreateChild("deep");
  auto& marker = deep.AddComponent<Marker>();
  // GetComponent looks at the object itself only; the InChildren form also finds the marker two
  // levels down.
  EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &marker);
  EXPECT_EQ(rt.FindObjectOfType<Marker>(), &marker);
  EXPECT_EQ(rt.Find("deep"), &deep);
  rt.Destroy(root);
  // No frame has run since Destroy, yet the marker is already hidden because its root is on the
  // way out.
  EXPECT_EQ(rt.FindObjectOfType<Marker>(), nullptr);
}

TEST_F(SceneObjectTest, HandlersAreCalledByName) {
  SceneObject& o = rt.CreateObject("BeaconCore");
  std::vector<nlohmann::json> got;
  o.SetHandler("OnBeacon", [&](const nlohmann::json& j) { got.push_back(j); });
  // The result tells whether a handler of that name was there to call.
  EXPECT_TRUE(o.InvokeHandler("OnBeacon", nlohmann::json{{"a", 1}}));
  EXPECT_FALSE(o.InvokeHandler("Missing", nullptr));
  // Looks up the object by name first and then its handler. An unknown object gives false instead
  // of throwing.
  EXPECT_TRUE(rt.SendMessage("BeaconCore", "OnBeacon", "x"));
  EXPECT_FALSE(rt.SendMessage("Nobody", "OnBeacon", "x"));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], "x");

  // A handler may replace itself while running.
  o.SetHandler("Once", [&](const nlohmann::json&) { o.RemoveHandler("Once"); });
  EXPECT_TRUE(o.InvokeHandler("Once", nullptr));
  EXPECT_FALSE(o.HasHandler("Once"));

  rt.Destroy(o);
  // The reference o is still valid because destruction waits for a frame and none has run, but a
  // doomed object no longer answers its handlers.
  EXPECT_FALSE(o.InvokeHandler("OnBeacon", nullptr));
}

TEST_F(SceneObjectTest, SceneLoadKeepsPersistentObjectsOnly) {
  // Registering only stores the function that builds the scene; its objects appear once the scene
  // has been loaded.
  rt.RegisterScene("Start", [&](Runtime& r) { r.CreateObject("start-screen").AddComponent<Probe>(events, "start"); });
  rt.RegisterScene("Home", [&](Runtime& r) { r.CreateObject("home-screen").AddComponent<Probe>(events, "home"); });
  EXPECT_THROW(rt.LoadScene("Nowhere"), SceneNotFoundError);

  SceneObject& keeper = rt.CreateObject("keeper");
  SceneObject& keptChild = keeper.CreateChild("kept-child");
  // Called on a child, but persistence belongs to the whole tree, so the root "keeper" is marked
  // as well.
  DontDestroyOnLoad(keptChild);  // keeps its root
  rt.LoadScene("Start");
  rt.Frame();
  EXPECT_EQ(rt.ActiveScene(), "Start");
  ASSERT_NE(rt.Find("start-screen"), nullptr);
  EXPECT_TRUE(keeper.IsPersistent());
  // Drops start.Awake and start.OnEnable from the first load. That scene was built too late in its
  // frame for Start, which is why start.Start shows up in the next list.
  events.clear();

  rt.LoadScene("Home");
  EXPECT_NE(rt.Find("start-screen"), nullptr);  // the old scene stays until the frame ends
  // Within this frame the old scene updates, is then destroyed, and only after that is the new one
  // built. home.Start would follow in the next frame.
  rt.Frame();
  EXPECT_EQ(rt.Find("start-screen"), nullptr);
  EXPECT_NE(rt.Find("home-screen"), nullptr);
  EXPECT_NE(rt.Find("kept-child"), nullptr);
  // The old scene still plays the frame in which the load was asked for.
  EXPECT_EQ(events, (Events{"start.Start", "start.Update", "start.OnDisable", "start.OnDestroy", "home.Awake",
                            "home.OnEnable"}));
}

TEST_F(SceneObjectTest, FocusAndQuitReachEveryComponent) {
  rt.CreateObject("a").AddComponent<Probe>(events, "a");
  SceneObject& b = rt.CreateObject("b");
  b.AddComponent<Probe>(events, "b");
  // Being inactive stops updates but not these notices: "b" still reports Blur and Quit.
  b.SetActive(false);
  events.clear();
  rt.NotifyApplicationFocus(false);
  rt.NotifyApplicationQuit();
  EXPECT_TRUE(rt.IsQuitting());
  EXPECT_EQ(events, (Events{"a.Blur", "b.Blur", "a.Quit", "b.Quit"}));
}

TEST_F(SceneObjectTest, TearingDownTheRuntimeDestroysEverything) {
  // Declared outside the block because the probe writes to it while the runtime is being
  // destroyed.
  Events local;
  {
    ManualRuntime other;
    SceneObject& o = other.runtime.CreateObject("o");
    o.AddComponent<Probe>(local, "o");
    // Persistence covers scene changes only, so the object still goes down with its runtime. No
    // frame ran, so there is no Start, but OnDisable and OnDestroy come all the same.
    DontDestroyOnLoad(o);
  }
  EXPECT_EQ(local, (Events{"o.Awake", "o.OnEnable", "o.OnDisable", "o.OnDestroy"}));
}

}  // namespace
}  // namespace torv::runtime

#pragma once
// The base of the long-lived components of the first scene (request queue, dialogs, header,
// session holder...). The first one created becomes Instance and is kept across scene loads;
// a later one (the first scene loaded again) destroys its own object. Nothing creates an
// instance on demand: until the scene has made it, Instance() is null. The instance is the
// run's (RunState): a fresh run starts from none.

#include "runtime/component.h"
#include "runtime/object_ref.h"
#include "runtime/run_state.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"

template <class T>
class ComponentSingleton : public torv::runtime::Component {
 public:
  // The registered instance, or null (also once its object is gone).
  static T* Instance() { return Registered().Get(); }
  static bool HasInstance() { return Registered().IsAlive(); }

  // True for a duplicate that is taking its object down; derived Awake code may check it.
  bool IsDuplicate() const { return mDuplicate; }

 protected:
  void OnAttach() override {
    T* self = static_cast<T*>(this);
    torv::runtime::Ref<T>& sInstance = Registered();
    if (!sInstance.IsUsable()) sInstance = GetRef<T>();
    if (sInstance.Get() != self) {
      mDuplicate = true;
      torv::runtime::Destroy(Object());
      return;
    }
    torv::runtime::DontDestroyOnLoad(Object());
  }

 private:
  struct Slot {
    torv::runtime::Ref<T> instance;
  };
  static torv::runtime::Ref<T>& Registered() { return torv::runtime::PerRun<Slot>().instance; }

  bool mDuplicate = false;
};

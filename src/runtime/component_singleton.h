#pragma once
// The base of the long-lived components of the first scene (request queue, dialogs, header,
// session holder...). The first one created becomes Instance and is kept across scene loads;
// a later one (the first scene loaded again) destroys its own object. Nothing creates an
// instance on demand: until the scene has made it, Instance() is null. A fresh world
// (ProcessState::Reset) starts from no instance.

#include "runtime/component.h"
#include "runtime/object_ref.h"
#include "runtime/process_state.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"

template <class T>
class ComponentSingleton : public torv::runtime::Component {
 public:
  // The registered instance, or null (also once its object is gone).
  static T* Instance() { return sInstance.Get(); }
  static bool HasInstance() { return sInstance.IsAlive(); }

  // True for a duplicate that is taking its object down; derived Awake code may check it.
  bool IsDuplicate() const { return mDuplicate; }

 protected:
  void OnAttach() override {
    static const bool resetRegistered = (torv::runtime::ProcessState::OnReset([] { sInstance = {}; }), true);
    (void)resetRegistered;
    T* self = static_cast<T*>(this);
    if (!sInstance.IsUsable()) sInstance = GetRef<T>();
    if (sInstance.Get() != self) {
      mDuplicate = true;
      torv::runtime::Destroy(Object());
      return;
    }
    torv::runtime::DontDestroyOnLoad(Object());
  }

 private:
  static inline torv::runtime::Ref<T> sInstance;
  bool mDuplicate = false;
};

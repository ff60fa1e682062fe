#pragma once
// The root manager's singleton base: the instance is found in the loaded scenes or made on
// demand (on a new object named after the type, "PavoFramework.GM"). Once the instance's
// object is destroyed or the app starts quitting, Me() returns null for the rest of the run,
// so late callers during shutdown cannot bring a second root manager to life. This is the
// run's (RunState): a fresh run starts again from "never created, not quitting".

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "runtime/component.h"
#include "runtime/object_ref.h"
#include "runtime/run_state.h"
#include "runtime/runtime.h"
#include "runtime/scene_object.h"

namespace PavoFramework {

// "PavoFramework::GM" written the dotted way, "PavoFramework.GM".
template <class T>
std::string FullTypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
  std::string dotted;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted += '.';
      ++i;
    } else {
      dotted += name[i];
    }
  }
  return dotted;
}

template <class T>
class Pv_Singleton : public torv::runtime::Component {
 public:
  // Null once the app is quitting. Needs a current runtime to find or make the instance.
  static T* Me() {
    State& s = ThisRun();
    if (s.quitting) return nullptr;
    if (T* instance = s.instance.Get()) return instance;
    torv::runtime::Runtime* runtime = torv::runtime::Runtime::Current();
    if (!runtime) throw std::logic_error(FullTypeName<T>() + " needs a current runtime");
    if (T* found = runtime->FindObjectOfType<T>()) {
      s.instance = found->template GetRef<T>();
      return found;
    }
    torv::runtime::SceneObject& object = runtime->CreateObject(FullTypeName<T>());
    T& created = object.AddComponent<T>();
    s.instance = created.template GetRef<T>();
    return &created;
  }

  static bool IsDestroyed() { return !ThisRun().instance.IsAlive(); }
  static bool HasInstance() { return !IsDestroyed(); }
  static bool ApplicationIsQuitting() { return ThisRun().quitting; }

  void OnApplicationQuit() override { MarkQuitting(); }

 protected:
  void OnAttach() override {
    State& s = ThisRun();
    // A scene that contains the component provides the instance.
    if (!s.quitting && !s.instance.IsUsable()) s.instance = GetRef<T>();
    // Bound to the object's end rather than to OnDestroy, so a derived OnDestroy cannot skip it.
    // An object of an ended run that is destroyed later must not mark a new one as quitting.
    const int generation = s.generation;
    Object().OnDestroyed([generation] {
      if (generation == ThisRun().generation) MarkQuitting();
    });
  }

 private:
  struct State {
    torv::runtime::Ref<T> instance;
    bool quitting = false;
    int generation = ++sGenerations;
  };
  static State& ThisRun() { return torv::runtime::PerRun<State>(); }
  static void MarkQuitting() {
    State& s = ThisRun();
    s.instance = {};
    s.quitting = true;
  }

  // Counts the runs that made this state, so each run's is told apart from the last one's.
  static inline int sGenerations = 0;
};

}  // namespace PavoFramework

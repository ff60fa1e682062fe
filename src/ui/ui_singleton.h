#pragma once
// The earlier local name of the first-scene singleton rule, kept for code written against it;
// it is the app's ComponentSingleton. New code derives from ComponentSingleton directly.

#include "core/app/component_singleton.h"

namespace torv::ui {

template <class T>
class UiSingleton : public ComponentSingleton<T> {
 public:
  static void ResetInstanceForTests() { ComponentSingleton<T>::ResetForTesting(); }

 protected:
  // True when this component is the instance; a duplicate is already taking its object down.
  bool AwakeSingleton() { return !this->IsDuplicate(); }
  bool IsInstance() const { return ComponentSingleton<T>::Instance() == this; }

  void Awake() override {}
  void OnDestroy() override {}
};

}  // namespace torv::ui

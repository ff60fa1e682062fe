#pragma once
// A value that announces its changes. Setting the value it already has announces nothing;
// a new subscriber receives the current value first.

#include <memory>
#include <utility>

#include "runtime/rx/disposable.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"

namespace torv::rx {

template <class T>
class ReactiveProperty : public ObservableOps<ReactiveProperty<T>, T> {
 public:
  using ValueType = T;

  ReactiveProperty() : ReactiveProperty(T{}) {}
  explicit ReactiveProperty(T initial) : mState(std::make_shared<State>(std::move(initial))) {}
  ReactiveProperty(const ReactiveProperty&) = delete;
  ReactiveProperty& operator=(const ReactiveProperty&) = delete;

  const T& Value() const { return mState->value; }
  void SetValue(T value) {
    if (mState->value == value) return;
    mState->value = std::move(value);
    Notify();
  }
  // Announces even an unchanged value (a refresh).
  void SetValueAndForceNotify(T value) {
    mState->value = std::move(value);
    Notify();
  }
  ReactiveProperty& operator=(T value) {
    SetValue(std::move(value));
    return *this;
  }

  using ObservableOps<ReactiveProperty<T>, T>::Subscribe;
  Disposable Subscribe(Observer<T> observer) const { return Subscribe(mState, std::move(observer)); }
  Observable<T> AsObservable() const {
    auto state = mState;
    return Observable<T>([state](Observer<T> o) { return Subscribe(state, std::move(o)); });
  }
  // Only the changes, without the current value on subscribe.
  Observable<T> Changes() const {
    auto state = mState;
    return Observable<T>([state](Observer<T> o) { return state->core->Add(std::move(o), state->core); });
  }
  bool HasObservers() const { return mState->core->HasObservers(); }

 private:
  struct State {
    explicit State(T v) : value(std::move(v)) {}
    T value;
    std::shared_ptr<detail::SubjectCore<T>> core = std::make_shared<detail::SubjectCore<T>>();
  };
  void Notify() {
    T copy = mState->value;  // a handler may set the property again while this goes out
    mState->core->Next(copy);
  }
  static Disposable Subscribe(const std::shared_ptr<State>& state, Observer<T> observer) {
    Disposable d = state->core->Add(observer, state->core);
    T current = state->value;
    observer.OnNext(current);
    return d;
  }
  std::shared_ptr<State> mState;
};

}  // namespace torv::rx

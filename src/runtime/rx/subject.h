#pragma once
// Subjects: streams fed by hand. A plain Subject delivers each value to the observers
// subscribed at that moment; after an error it delivers nothing more and a later subscriber
// gets the error at once; after completion a later subscriber gets the completion.
// BehaviorSubject also holds a current value that every new subscriber receives first.
//
// Observers subscribed while a value is being delivered start with the next value; an
// observer disposed while a value is being delivered receives nothing more, not even the
// rest of that delivery.

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/rx/disposable.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/observer.h"

namespace torv::rx {

namespace detail {
template <class T>
class SubjectCore {
 public:
  struct Entry {
    Observer<T> observer;
    bool active = true;
  };

  Disposable Add(Observer<T> observer, const std::shared_ptr<SubjectCore>& self) {
    auto entry = std::make_shared<Entry>(Entry{std::move(observer), true});
    mEntries.push_back(entry);
    std::weak_ptr<SubjectCore> weakSelf = self;
    std::weak_ptr<Entry> weakEntry = entry;
    return Disposable([weakSelf, weakEntry] {
      auto e = weakEntry.lock();
      if (!e) return;
      e->active = false;
      if (auto s = weakSelf.lock()) s->Remove(e.get());
    });
  }

  void Next(const T& value) {
    if (mStopped) return;
    auto snapshot = mEntries;
    for (auto& e : snapshot)
      if (e->active) e->observer.OnNext(value);
  }
  void Error(std::exception_ptr error) {
    if (mStopped) return;
    mStopped = true;
    mError = error;
    auto snapshot = std::move(mEntries);
    mEntries.clear();
    for (auto& e : snapshot)
      if (e->active) {
        e->active = false;
        e->observer.OnError(error);
      }
  }
  void Completed() {
    if (mStopped) return;
    mStopped = true;
    auto snapshot = std::move(mEntries);
    mEntries.clear();
    for (auto& e : snapshot)
      if (e->active) {
        e->active = false;
        e->observer.OnCompleted();
      }
  }
  // Tells a late subscriber how the stream ended; false if it has not.
  bool ReplayStop(const Observer<T>& observer) const {
    if (!mStopped) return false;
    if (mError)
      observer.OnError(mError);
    else
      observer.OnCompleted();
    return true;
  }

  bool Stopped() const { return mStopped; }
  bool HasObservers() const {
    for (auto& e : mEntries)
      if (e->active) return true;
    return false;
  }
  void Clear() {
    for (auto& e : mEntries) e->active = false;
    mEntries.clear();
  }

 private:
  void Remove(Entry* entry) {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
      if (it->get() == entry) {
        mEntries.erase(it);
        return;
      }
  }

  std::vector<std::shared_ptr<Entry>> mEntries;
  bool mStopped = false;
  std::exception_ptr mError;
};
}  // namespace detail

template <class T>
class Subject : public ObservableOps<Subject<T>, T> {
 public:
  using ValueType = T;

  Subject() = default;
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  Subject(Subject&&) noexcept = default;
  Subject& operator=(Subject&&) noexcept = default;

  void OnNext(const T& value) { mCore->Next(value); }
  void OnError(std::exception_ptr error) { mCore->Error(error); }
  template <class E>
    requires std::is_base_of_v<std::exception, E>
  void OnError(const E& error) {
    mCore->Error(std::make_exception_ptr(error));
  }
  void OnCompleted() { mCore->Completed(); }

  using ObservableOps<Subject<T>, T>::Subscribe;
  Disposable Subscribe(Observer<T> observer) const { return Subscribe(mCore, std::move(observer)); }
  Observable<T> AsObservable() const {
    std::shared_ptr<detail::SubjectCore<T>> core = mCore;
    return Observable<T>([core](Observer<T> o) { return Subscribe(core, std::move(o)); });
  }

  bool HasObservers() const { return mCore->HasObservers(); }
  bool IsStopped() const { return mCore->Stopped(); }
  // Drops every observer without telling them.
  void Dispose() { mCore->Clear(); }

 private:
  static Disposable Subscribe(const std::shared_ptr<detail::SubjectCore<T>>& core, Observer<T> observer) {
    if (core->ReplayStop(observer)) return Disposable::Empty();
    return core->Add(std::move(observer), core);
  }
  std::shared_ptr<detail::SubjectCore<T>> mCore = std::make_shared<detail::SubjectCore<T>>();
};

template <class T>
class BehaviorSubject : public ObservableOps<BehaviorSubject<T>, T> {
 public:
  using ValueType = T;

  explicit BehaviorSubject(T initial) : mState(std::make_shared<State>(std::move(initial))) {}
  BehaviorSubject(const BehaviorSubject&) = delete;
  BehaviorSubject& operator=(const BehaviorSubject&) = delete;

  const T& Value() const { return mState->value; }
  void OnNext(const T& value) {
    if (mState->core->Stopped()) return;
    mState->value = value;
    mState->core->Next(value);
  }
  void OnError(std::exception_ptr error) { mState->core->Error(error); }
  void OnCompleted() { mState->core->Completed(); }

  using ObservableOps<BehaviorSubject<T>, T>::Subscribe;
  Disposable Subscribe(Observer<T> observer) const { return Subscribe(mState, std::move(observer)); }
  Observable<T> AsObservable() const {
    auto state = mState;
    return Observable<T>([state](Observer<T> o) { return Subscribe(state, std::move(o)); });
  }
  bool HasObservers() const { return mState->core->HasObservers(); }

 private:
  struct State {
    explicit State(T v) : value(std::move(v)) {}
    T value;
    std::shared_ptr<detail::SubjectCore<T>> core = std::make_shared<detail::SubjectCore<T>>();
  };
  static Disposable Subscribe(const std::shared_ptr<State>& state, Observer<T> observer) {
    if (state->core->ReplayStop(observer)) return Disposable::Empty();
    // Registered before the current value goes out, so a value emitted from inside that
    // first delivery is not missed.
    auto entryObserver = observer;
    Disposable d = state->core->Add(std::move(entryObserver), state->core);
    T current = state->value;
    observer.OnNext(current);
    return d;
  }
  std::shared_ptr<State> mState;
};

}  // namespace torv::rx

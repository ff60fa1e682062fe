#pragma once
// A stream that can be subscribed to, and the operators screens use on streams: First,
// Where, Select, DistinctUntilChanged, Skip, Take, Debounce, AsUnitObservable and Merge.
// Streams are for the main thread; emit from other threads through Runtime::Post.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "rx/disposable.h"
#include "rx/observer.h"
#include "rx/unit.h"

namespace torv::rx {

// First on a stream that completes without a value.
class EmptySequenceError : public std::runtime_error {
 public:
  EmptySequenceError() : std::runtime_error("sequence contains no elements") {}
};

template <class T>
class Observable;

namespace detail {
// Schedules a call on the current runtime's clock; used by Debounce. Returns a cancel handle.
Disposable ScheduleAfter(double seconds, bool scaled, std::function<void()> callback);

// Per-subscription state of an operator: the upstream subscription (which may arrive after
// the first values, when the source emits during Subscribe) and whether it has ended.
struct OperatorLink {
  Disposable upstream;
  bool stopped = false;
  void Stop() {
    stopped = true;
    upstream.Dispose();
  }
};
}  // namespace detail

// The operators, shared by Observable and by everything that can be seen as one
// (subjects, reactive properties, commands). Derived provides AsObservable().
template <class Derived, class T>
class ObservableOps {
 public:
  Disposable Subscribe(Observer<T> observer) const { return Self().Subscribe(std::move(observer)); }
  Disposable Subscribe(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError = {},
                       std::function<void()> onCompleted = {}) const {
    return Self().Subscribe(Observer<T>{std::move(onNext), std::move(onError), std::move(onCompleted)});
  }

  Observable<T> Where(std::function<bool(const T&)> predicate) const;
  template <class F>
  Observable<std::decay_t<std::invoke_result_t<F, const T&>>> Select(F selector) const;
  // The first value (matching the predicate), then completion; EmptySequenceError if the
  // stream completes before one arrives.
  Observable<T> First(std::function<bool(const T&)> predicate = {}) const;
  Observable<T> DistinctUntilChanged() const;
  Observable<T> Skip(int count) const;
  Observable<T> Take(int count) const;
  // Passes a value on only once the stream has been quiet for the given time, on the current
  // runtime's clock (scaled time unless told otherwise). Completion flushes the held value.
  Observable<T> Debounce(double seconds, bool scaled = true) const;
  Observable<Unit> AsUnitObservable() const;

 private:
  Observable<T> Self() const { return static_cast<const Derived&>(*this).AsObservable(); }
};

template <class T>
class Observable : public ObservableOps<Observable<T>, T> {
 public:
  using ValueType = T;
  using SubscribeFn = std::function<Disposable(Observer<T>)>;

  // A stream that never emits anything.
  Observable() = default;
  explicit Observable(SubscribeFn subscribe) : mSubscribe(std::make_shared<SubscribeFn>(std::move(subscribe))) {}

  using ObservableOps<Observable<T>, T>::Subscribe;
  Disposable Subscribe(Observer<T> observer) const {
    if (!mSubscribe) return Disposable::Empty();
    return (*mSubscribe)(std::move(observer));
  }
  const Observable& AsObservable() const { return *this; }

  // Streams that emit a single value then complete, or only complete, or only fail.
  static Observable Return(T value) {
    return Observable([value = std::move(value)](Observer<T> o) {
      o.OnNext(value);
      o.OnCompleted();
      return Disposable::Empty();
    });
  }
  static Observable Empty() {
    return Observable([](Observer<T> o) {
      o.OnCompleted();
      return Disposable::Empty();
    });
  }
  static Observable Throw(std::exception_ptr error) {
    return Observable([error](Observer<T> o) {
      o.OnError(error);
      return Disposable::Empty();
    });
  }

 private:
  std::shared_ptr<SubscribeFn> mSubscribe;
};

namespace detail {
// Builds an operator: on subscribe, makes a link, subscribes upstream with an observer built
// from the link and the downstream observer, and disposes upstream if it already stopped.
template <class In, class Out, class MakeObserver>
Observable<Out> Lift(Observable<In> source, MakeObserver make) {
  return Observable<Out>([source = std::move(source), make](Observer<Out> down) {
    auto link = std::make_shared<OperatorLink>();
    Disposable up = source.Subscribe(make(link, std::move(down)));
    link->upstream = up;
    if (link->stopped) up.Dispose();
    return Disposable([link] { link->Stop(); });
  });
}

// The upstream observer of an operator: `onNext` is the operator's own work; an error or the
// completion passes down once (or runs `onCompleted` instead), and nothing passes once the
// link has stopped.
template <class In, class Out, class OnNext>
Observer<In> Relay(std::shared_ptr<OperatorLink> link, Observer<Out> down, OnNext onNext,
                   std::function<void()> onCompleted = {}) {
  return Observer<In>{[link, onNext](const In& v) {
                        if (!link->stopped) onNext(v);
                      },
                      [link, down](std::exception_ptr e) {
                        if (link->stopped) return;
                        link->stopped = true;
                        down.OnError(e);
                      },
                      [link, down, onCompleted] {
                        if (link->stopped) return;
                        link->stopped = true;
                        if (onCompleted) {
                          onCompleted();
                        } else {
                          down.OnCompleted();
                        }
                      }};
}

// Runs a caller's predicate or selector; a throw stops the link and becomes the error
// downstream. True when it returned normally.
template <class Out, class F>
bool Guarded(OperatorLink& link, const Observer<Out>& down, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    link.Stop();
    down.OnError(std::current_exception());
    return false;
  }
}
}  // namespace detail

template <class Derived, class T>
Observable<T> ObservableOps<Derived, T>::Where(std::function<bool(const T&)> predicate) const {
  return detail::Lift<T, T>(Self(), [predicate](std::shared_ptr<detail::OperatorLink> link, Observer<T> down) {
    return detail::Relay<T>(link, down, [link, predicate, down](const T& v) {
      bool pass = false;
      if (detail::Guarded(*link, down, [&] { pass = predicate(v); }) && pass) down.OnNext(v);
    });
  });
}

template <class Derived, class T>
template <class F>
Observable<std::decay_t<std::invoke_result_t<F, const T&>>> ObservableOps<Derived, T>::Select(F selector) const {
  using R = std::decay_t<std::invoke_result_t<F, const T&>>;
  return detail::Lift<T, R>(Self(), [selector](std::shared_ptr<detail::OperatorLink> link, Observer<R> down) {
    return detail::Relay<T>(link, down, [link, selector, down](const T& v) {
      std::optional<R> mapped;
      if (detail::Guarded(*link, down, [&] { mapped.emplace(selector(v)); })) down.OnNext(*mapped);
    });
  });
}

template <class Derived, class T>
Observable<T> ObservableOps<Derived, T>::First(std::function<bool(const T&)> predicate) const {
  return detail::Lift<T, T>(Self(), [predicate](std::shared_ptr<detail::OperatorLink> link, Observer<T> down) {
    return detail::Relay<T>(
        link, down,
        [link, predicate, down](const T& v) {
          if (predicate) {
            bool pass = false;
            if (!detail::Guarded(*link, down, [&] { pass = predicate(v); }) || !pass) return;
          }
          link->Stop();
          down.OnNext(v);
          down.OnCompleted();
        },
        [down] { down.OnError(std::make_exception_ptr(EmptySequenceError())); });
  });
}

template <class Derived, class T>
Observable<T> ObservableOps<Derived, T>::DistinctUntilChanged() const {
  return detail::Lift<T, T>(Self(), [](std::shared_ptr<detail::OperatorLink> link, Observer<T> down) {
    auto last = std::make_shared<std::optional<T>>();
    return detail::Relay<T>(link, down, [last, down](const T& v) {
      if (*last && **last == v) return;
      *last = v;
      down.OnNext(v);
    });
  });
}

template <class Derived, class T>
Observable<T> ObservableOps<Derived, T>::Skip(int count) const {
  return detail::Lift<T, T>(Self(), [count](std::shared_ptr<detail::OperatorLink> link, Observer<T> down) {
    auto left = std::make_shared<int>(count);
    return detail::Relay<T>(link, down, [left, down](const T& v) {
      if (*left > 0) {
        --*left;
        return;
      }
      down.OnNext(v);
    });
  });
}

template <class Derived, class T>
Observable<T> ObservableOps<Derived, T>::Take(int count) const {
  if (count <= 0) return Observable<T>::Empty();
  return detail::Lift<T, T>(Self(), [count](std::shared_ptr<detail::OperatorLink> link, Observer<T> down) {
    auto left = std::make_shared<int>(count);
    return detail::Relay<T>(link, down, [link, left, down](const T& v) {
      if (--*left == 0) {
        link->Stop();
        down.OnNext(v);
        down.OnCompleted();
        return;
      }
      down.OnNext(v);
    });
  });
}

template <class Derived, class T>
Observable<T> ObservableOps<Derived, T>::Debounce(double seconds, bool scaled) const {
  Observable<T> source = Self();
  return Observable<T>([source, seconds, scaled](Observer<T> down) {
    struct State {
      detail::OperatorLink link;
      std::optional<T> held;
      Disposable timer;
    };
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    // The observer keeps the state alive for as long as the subscription lasts; the timer
    // only looks at it, so a disposed subscription's pending call finds nothing.
    Disposable up = source.Subscribe(Observer<T>{
        [state, weak, down, seconds, scaled](const T& v) {
          if (state->link.stopped) return;
          state->held = v;
          state->timer.Dispose();
          state->timer = detail::ScheduleAfter(seconds, scaled, [weak, down] {
            auto s2 = weak.lock();
            if (!s2 || s2->link.stopped || !s2->held) return;
            T value = std::move(*s2->held);
            s2->held.reset();
            down.OnNext(value);
          });
        },
        [state, down](std::exception_ptr e) {
          if (state->link.stopped) return;
          state->link.stopped = true;
          state->timer.Dispose();
          state->held.reset();
          down.OnError(e);
        },
        [state, down] {
          if (state->link.stopped) return;
          state->link.stopped = true;
          state->timer.Dispose();
          if (state->held) {
            T value = std::move(*state->held);
            state->held.reset();
            down.OnNext(value);
          }
          down.OnCompleted();
        }});
    state->link.upstream = up;
    if (state->link.stopped) up.Dispose();
    return Disposable([state] {
      state->link.Stop();
      state->timer.Dispose();
    });
  });
}

template <class Derived, class T>
Observable<Unit> ObservableOps<Derived, T>::AsUnitObservable() const {
  return Select([](const T&) { return Unit{}; });
}

// Values of all sources as they come; completes when every source has completed; the first
// error ends the merged stream and unsubscribes the others.
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
  return Observable<T>([sources = std::move(sources)](Observer<T> down) {
    struct State {
      std::vector<Disposable> ups;
      std::size_t remaining = 0;
      bool stopped = false;
      void Stop() {
        stopped = true;
        for (auto& d : ups) d.Dispose();
      }
    };
    auto state = std::make_shared<State>();
    state->remaining = sources.size();
    if (sources.empty()) {
      down.OnCompleted();
      return Disposable::Empty();
    }
    for (const auto& source : sources) {
      if (state->stopped) break;
      state->ups.push_back(source.Subscribe(Observer<T>{[state, down](const T& v) {
                                                          if (!state->stopped) down.OnNext(v);
                                                        },
                                                        [state, down](std::exception_ptr e) {
                                                          if (state->stopped) return;
                                                          state->Stop();
                                                          down.OnError(e);
                                                        },
                                                        [state, down] {
                                                          if (state->stopped) return;
                                                          if (--state->remaining == 0) {
                                                            state->stopped = true;
                                                            down.OnCompleted();
                                                          }
                                                        }}));
    }
    if (state->stopped) state->Stop();
    return Disposable([state] { state->Stop(); });
  });
}

template <class First, class... Rest>
  requires requires(const First& f) { f.AsObservable(); }
auto Merge(const First& first, const Rest&... rest) {
  using T = typename std::decay_t<decltype(first.AsObservable())>::ValueType;
  return Merge<T>(std::vector<Observable<T>>{Observable<T>(first.AsObservable()), Observable<T>(rest.AsObservable())...});
}

}  // namespace torv::rx

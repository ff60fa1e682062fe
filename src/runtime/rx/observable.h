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

#include "runtime/rx/disposable.h"
#include "runtime/rx/observer.h"
#include "runtime/rx/unit.h"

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
[[nodiscard]] Disposable ScheduleAfter(double seconds, bool scaled, std::function<void()> callback);

// Per-subscription state of an operator: the subscriptions to its sources (which may arrive
// after the first values, when a source emits during Subscribe), work it has scheduled, and
// whether it has ended. Ending disposes both.
struct OperatorLink {
  std::vector<Disposable> upstreams;
  Disposable pending;
  bool stopped = false;

  void Stop() {
    stopped = true;
    for (auto& up : upstreams) up.Dispose();
    pending.Dispose();
  }
  // Keeps a source's subscription; one that arrives after the link ended (the source ended
  // it, or a value did, while Subscribe was still running) is disposed at once.
  void Hold(Disposable up) {
    if (stopped) {
      up.Dispose();
      return;
    }
    upstreams.push_back(std::move(up));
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
// from the link and the downstream observer, and keeps the upstream subscription in the link.
template <class In, class Out, class MakeObserver>
Observable<Out> Lift(Observable<In> source, MakeObserver make) {
  return Observable<Out>([source = std::move(source), make](Observer<Out> down) {
    auto link = std::make_shared<OperatorLink>();
    link->Hold(source.Subscribe(make(link, std::move(down))));
    return Disposable([link] { link->Stop(); });
  });
}

// The upstream observer of an operator: `onNext` is the operator's own work, and nothing
// passes once the link has ended. An error ends the link and passes down once. Completion
// ends the link and passes down, unless the operator brings its own `onCompleted`: that one
// decides (Merge waits for its other sources) and ends the link itself.
template <class In, class Out, class OnNext>
Observer<In> Relay(std::shared_ptr<OperatorLink> link, Observer<Out> down, OnNext onNext,
                   std::function<void()> onCompleted = {}) {
  return Observer<In>{[link, onNext](const In& v) {
                        if (!link->stopped) onNext(v);
                      },
                      [link, down](std::exception_ptr e) {
                        if (link->stopped) return;
                        link->Stop();
                        down.OnError(e);
                      },
                      [link, down, onCompleted] {
                        if (link->stopped) return;
                        if (onCompleted) {
                          onCompleted();
                          return;
                        }
                        link->Stop();
                        down.OnCompleted();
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
        [link, down] {
          link->Stop();
          down.OnError(std::make_exception_ptr(EmptySequenceError()));
        });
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
  return detail::Lift<T, T>(Self(), [seconds, scaled](std::shared_ptr<detail::OperatorLink> link, Observer<T> down) {
    auto held = std::make_shared<std::optional<T>>();
    // The pending timer looks at the link without keeping it: a subscription that has ended
    // has also cancelled the timer, and one that is gone is not kept alive by it.
    std::weak_ptr<detail::OperatorLink> weak = link;
    return detail::Relay<T>(
        link, down,
        [link, weak, held, down, seconds, scaled](const T& v) {
          *held = v;
          link->pending.Dispose();
          link->pending = detail::ScheduleAfter(seconds, scaled, [weak, held, down] {
            auto alive = weak.lock();
            if (!alive || alive->stopped || !*held) return;
            T value = std::move(**held);
            held->reset();
            down.OnNext(value);
          });
        },
        [link, held, down] {
          link->Stop();
          if (*held) {
            T value = std::move(**held);
            held->reset();
            down.OnNext(value);
          }
          down.OnCompleted();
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
  if (sources.empty()) return Observable<T>::Empty();
  return Observable<T>([sources = std::move(sources)](Observer<T> down) {
    auto link = std::make_shared<detail::OperatorLink>();
    auto remaining = std::make_shared<std::size_t>(sources.size());
    for (const auto& source : sources) {
      if (link->stopped) break;
      link->Hold(source.Subscribe(detail::Relay<T>(
          link, down, [down](const T& v) { down.OnNext(v); },
          [link, remaining, down] {
            if (--*remaining > 0) return;
            link->Stop();
            down.OnCompleted();
          })));
    }
    return Disposable([link] { link->Stop(); });
  });
}

template <class First, class... Rest>
  requires requires(const First& f) { f.AsObservable(); }
auto Merge(const First& first, const Rest&... rest) {
  using T = typename std::decay_t<decltype(first.AsObservable())>::ValueType;
  return Merge<T>(std::vector<Observable<T>>{Observable<T>(first.AsObservable()), Observable<T>(rest.AsObservable())...});
}

}  // namespace torv::rx

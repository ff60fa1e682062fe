#pragma once
// A command a screen binds a button to: Execute announces the parameter to subscribers, but
// only while CanExecute holds. CanExecute can follow a stream of booleans.

#include <utility>

#include "runtime/rx/disposable.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

namespace torv::rx {

template <class T = Unit>
class ReactiveCommand : public ObservableOps<ReactiveCommand<T>, T> {
 public:
  using ValueType = T;

  ReactiveCommand() = default;
  // CanExecute starts with initial and then follows the source.
  explicit ReactiveCommand(const Observable<bool>& canExecuteSource, bool initial = true) : mCanExecute(initial) {
    mSource = canExecuteSource.Subscribe([this](bool can) { mCanExecute.SetValue(can); });
  }
  ReactiveCommand(const ReactiveCommand&) = delete;
  ReactiveCommand& operator=(const ReactiveCommand&) = delete;
  ~ReactiveCommand() { mSource.Dispose(); }

  const ReactiveProperty<bool>& CanExecute() const { return mCanExecute; }
  bool CanExecuteNow() const { return mCanExecute.Value(); }

  // false (and nothing announced) when the command cannot execute.
  bool Execute(const T& parameter = T{}) {
    if (!mCanExecute.Value()) return false;
    mExecuted.OnNext(parameter);
    return true;
  }

  using ObservableOps<ReactiveCommand<T>, T>::Subscribe;
  Disposable Subscribe(Observer<T> observer) const { return mExecuted.Subscribe(std::move(observer)); }
  Observable<T> AsObservable() const { return mExecuted.AsObservable(); }

  // Stops following the source and ends the command's stream.
  void Dispose() {
    mSource.Dispose();
    mCanExecute.SetValue(false);
    mExecuted.OnCompleted();
  }

 private:
  ReactiveProperty<bool> mCanExecute{true};
  Subject<T> mExecuted;
  Disposable mSource;
};

}  // namespace torv::rx

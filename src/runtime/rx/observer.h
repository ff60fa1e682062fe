#pragma once
// The receiving end of a stream: OnNext for each value, then at most one of OnError or
// OnCompleted. Any of the three may be absent.

#include <exception>
#include <functional>

namespace torv::rx {

template <class T>
struct Observer {
  std::function<void(const T&)> onNext;
  std::function<void(std::exception_ptr)> onError;
  std::function<void()> onCompleted;

  void OnNext(const T& value) const {
    if (onNext) onNext(value);
  }
  void OnError(std::exception_ptr error) const;
  void OnCompleted() const {
    if (onCompleted) onCompleted();
  }
};

namespace detail {
// An error nobody handles is logged rather than lost or thrown into the frame loop.
void ReportUnhandledError(std::exception_ptr error);
}  // namespace detail

template <class T>
void Observer<T>::OnError(std::exception_ptr error) const {
  if (onError)
    onError(error);
  else
    detail::ReportUnhandledError(error);
}

}  // namespace torv::rx

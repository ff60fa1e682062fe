#pragma once
// The dispatcher's stream of decoded instructions. Every reply whose "ret" is not 1 ends the
// current stream with an error, as its consumers (sign-in, version check) expect; a fresh
// stream then takes its place, so the error ends only the waits that were running, and a
// later sign-in still hears its own reply instead of a stale error.

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"

namespace TBNetCore {

// One item of the reply stream.
struct SubjectForPavoSocket {
  int result = 0;
  std::string action;
  nlohmann::ordered_json data;
};

class ReplyStream {
 public:
  void OnNext(const SubjectForPavoSocket& item) { mState->current.OnNext(item); }

  // Ends the running stream with an (empty) error and starts a new one. The new one is in
  // place before the error goes out, so a consumer that subscribes again from its error
  // handler waits for the next reply.
  void OnError() {
    torv::rx::Subject<SubjectForPavoSocket> ended = std::move(mState->current);
    mState->current = torv::rx::Subject<SubjectForPavoSocket>();
    ended.OnError(std::runtime_error(""));
  }

  // Subscribing attaches to the stream running at that moment.
  torv::rx::Observable<SubjectForPavoSocket> AsObservable() const {
    std::shared_ptr<State> state = mState;
    return torv::rx::Observable<SubjectForPavoSocket>(
        [state](torv::rx::Observer<SubjectForPavoSocket> o) { return state->current.Subscribe(std::move(o)); });
  }

 private:
  struct State {
    torv::rx::Subject<SubjectForPavoSocket> current;
  };
  std::shared_ptr<State> mState = std::make_shared<State>();
};

}  // namespace TBNetCore

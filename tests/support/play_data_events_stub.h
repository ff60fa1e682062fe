#pragma once
// The events the play-data flags follow, as a test sets them: each stream the test put in,
// or none.

#include <memory>

#include "model/playdata/player_data_changed_observer.h"

namespace torv::test {

class PlayDataEventsStub final : public IPlayDataEvents {
 public:
  Stream<rx::Unit> playDataChanged, playDataRequested, loggedOut;
  Stream<std::shared_ptr<User>> loggedIn;

  Stream<rx::Unit> PlayDataChanged() const override { return playDataChanged; }
  Stream<rx::Unit> PlayDataRequested() const override { return playDataRequested; }
  Stream<rx::Unit> LoggedOut() const override { return loggedOut; }
  Stream<std::shared_ptr<User>> LoggedIn() const override { return loggedIn; }
};

}  // namespace torv::test

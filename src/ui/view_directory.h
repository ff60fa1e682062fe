#pragma once
// The published states, which the shell draws, and who is told of each publish.

#include <functional>
#include <vector>

#include "runtime/rx/disposable.h"

namespace torv::ui {

class ViewState;

// The published states, which the shell draws. Ordered by layer, then by publish time.
class ViewDirectory {
 public:
  using Observer = std::function<void(ViewState& state, bool published)>;
  static std::vector<ViewState*> Published();
  // Told of every Publish (true) and Withdraw (false) until the handle is disposed.
  [[nodiscard]] static rx::Disposable Subscribe(Observer observer);

 private:
  friend class ViewState;
  static void Add(ViewState& state);
  static void Remove(ViewState& state);
};

}  // namespace torv::ui

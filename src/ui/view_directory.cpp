#include "ui/view_directory.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "runtime/run_state.h"
#include "ui/view_state.h"

namespace torv::ui {

namespace {

struct DirectoryEntry {
  ViewState* state;
  std::uint64_t order;
};
struct DirectoryObserver {
  ViewDirectory::Observer observer;
  bool active = true;
};
struct Directory {
  std::vector<DirectoryEntry> entries;
  std::vector<std::shared_ptr<DirectoryObserver>> observers;
  std::uint64_t nextOrder = 0;
};
Directory& TheDirectory() { return runtime::PerRun<Directory>(); }

}  // namespace

std::vector<ViewState*> ViewDirectory::Published() {
  auto entries = TheDirectory().entries;
  std::stable_sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    if (a.state->Layer() != b.state->Layer()) return a.state->Layer() < b.state->Layer();
    return a.order < b.order;
  });
  std::vector<ViewState*> states;
  states.reserve(entries.size());
  for (const auto& e : entries) states.push_back(e.state);
  return states;
}

rx::Disposable ViewDirectory::Subscribe(Observer observer) {
  auto slot = std::make_shared<DirectoryObserver>();
  slot->observer = std::move(observer);
  TheDirectory().observers.push_back(slot);
  return rx::Disposable([weak = std::weak_ptr<DirectoryObserver>(slot)] {
    auto s = weak.lock();
    if (!s) return;
    s->active = false;
    auto& obs = TheDirectory().observers;
    obs.erase(std::remove(obs.begin(), obs.end(), s), obs.end());
  });
}

namespace {
void TellDirectoryObservers(ViewState& state, bool published) {
  auto snapshot = TheDirectory().observers;
  for (const auto& o : snapshot) {
    if (o->active) o->observer(state, published);
  }
}
}  // namespace

void ViewDirectory::Add(ViewState& state) {
  auto& d = TheDirectory();
  d.entries.push_back({&state, d.nextOrder++});
  TellDirectoryObservers(state, true);
}

void ViewDirectory::Remove(ViewState& state) {
  auto& d = TheDirectory();
  d.entries.erase(std::remove_if(d.entries.begin(), d.entries.end(),
                                 [&](const DirectoryEntry& e) { return e.state == &state; }),
                  d.entries.end());
  TellDirectoryObservers(state, false);
}

}  // namespace torv::ui

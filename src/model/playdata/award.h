#pragma once
// A player's award counts, one per award type, kept in a fixed order that the local cache
// stores them in.

#include <utility>
#include <vector>

#include "model/playdata/award_type.h"
#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"

class Award {
 public:
  using Entry = std::pair<AwardType, int>;

  // All fourteen types with count 0: the hit awards first, then the awards.
  Award();
  Award(const Award&) = delete;
  Award& operator=(const Award&) = delete;

  // Overwrites the count; a value that is no award type is ignored with a warning, so the
  // list keeps exactly the fourteen types.
  void SetValue(AwardType type, int value);
  int GetValue(AwardType type) const;

  const std::vector<Entry>& AwardDict() const { return mItems; }
  auto begin() const { return mItems.begin(); }
  auto end() const { return mItems.end(); }
  // Emits the entry after each change of a count.
  torv::rx::Observable<Entry> ObserveChanged() const { return mChanged.AsObservable(); }

 private:
  std::vector<Entry> mItems;
  torv::rx::Subject<Entry> mChanged;
};

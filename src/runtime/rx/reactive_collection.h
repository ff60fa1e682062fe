/*
 * Keeps a std::vector and pairs each kind of change with a Subject that carries it. A mutator
 * checks its indexes, alters the vector, sends the specific event, and last sends the new count if
 * the size changed. Handlers run inside the mutating call, so they already find the list altered.
 * A new subscriber is not told the present contents: it reads Items() first and then follows the
 * events.
 */
#pragma once
// A list that announces additions, removals, replacements, moves, resets and count changes,
// for screens that show a list and redraw only what changed.

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

namespace torv::rx {

template <class T>
struct CollectionAddEvent {
  int index;
  T value;
};
template <class T>
struct CollectionRemoveEvent {
  int index;
  T value;
};
template <class T>
struct CollectionReplaceEvent {
  int index;
  T oldValue;
  T newValue;
};
template <class T>
struct CollectionMoveEvent {
  int oldIndex;
  int newIndex;
  T value;
};

template <class T>
class ReactiveCollection {
 public:
  ReactiveCollection() = default;
  explicit ReactiveCollection(std::vector<T> items) : mItems(std::move(items)) {}
  ReactiveCollection(const ReactiveCollection&) = delete;
  ReactiveCollection& operator=(const ReactiveCollection&) = delete;

  int Count() const { return static_cast<int>(mItems.size()); }
  // Checked runs before the index becomes unsigned, so -1 throws with this class's message. The
  // reference may dangle once the list changes.
  const T& operator[](int index) const { return mItems.at(Checked(index)); }
  const std::vector<T>& Items() const { return mItems; }
  auto begin() const { return mItems.begin(); }
  auto end() const { return mItems.end(); }
  // Linear search with operator==; the first of several equal items wins, so Remove takes out only
  // that one.
  int IndexOf(const T& value) const {
    auto it = std::find(mItems.begin(), mItems.end(), value);
    return it == mItems.end() ? -1 : static_cast<int>(it - mItems.begin());
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }

  void Add(T value) { Insert(Count(), std::move(value)); }
  // index may equal Count() (append); anything else outside the list throws std::out_of_range.
  void Insert(int index, T value) {
    if (index < 0 || index > Count()) throw std::out_of_range("ReactiveCollection: insert index");
    // Inserted as a copy, because the same value is moved into the event next.
    mItems.insert(mItems.begin() + index, value);
    mAdd.OnNext(CollectionAddEvent<T>{index, std::move(value)});
    // Read after the add handlers return, so an item inserted by one of them is already counted.
    mCount.OnNext(Count());
  }
  void RemoveAt(int index) {
    Checked(index);
    T removed = std::move(mItems[index]);
    mItems.erase(mItems.begin() + index);
    mRemove.OnNext(CollectionRemoveEvent<T>{index, std::move(removed)});
    mCount.OnNext(Count());
  }
  bool Remove(const T& value) {
    int index = IndexOf(value);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }
  // Announces even when the new value equals the old one. The size stays the same, so no count
  // goes out.
  void Set(int index, T value) {
    Checked(index);
    T old = std::exchange(mItems[index], value);
    mReplace.OnNext(CollectionReplaceEvent<T>{index, std::move(old), std::move(value)});
  }
  // newIndex is the final position, counted after the item has been taken out: Move(0, 2) on [a,
  // b, c] erases to [b, c] and inserts at 2, giving [b, c, a]. The list is one shorter at that
  // point, so the highest valid newIndex is exactly the end.
  void Move(int oldIndex, int newIndex) {
    Checked(oldIndex);
    Checked(newIndex);
    T value = std::move(mItems[oldIndex]);
    mItems.erase(mItems.begin() + oldIndex);
    mItems.insert(mItems.begin() + newIndex, value);
    mMove.OnNext(CollectionMoveEvent<T>{oldIndex, newIndex, std::move(value)});
  }
  // Empties the list: one reset notice, and a count change if it held anything.
  void Clear() {
    bool hadItems = !mItems.empty();
    mItems.clear();
    // Sent for an empty list too. Items get no remove events of their own, so a subscriber that
    // tracks them must also handle the reset.
    mReset.OnNext(Unit{});
    if (hadItems) mCount.OnNext(0);
  }

  Observable<CollectionAddEvent<T>> ObserveAdd() const { return mAdd.AsObservable(); }
  Observable<CollectionRemoveEvent<T>> ObserveRemove() const { return mRemove.AsObservable(); }
  Observable<CollectionReplaceEvent<T>> ObserveReplace() const { return mReplace.AsObservable(); }
  Observable<CollectionMoveEvent<T>> ObserveMove() const { return mMove.AsObservable(); }
  Observable<Unit> ObserveReset() const { return mReset.AsObservable(); }
  Observable<int> ObserveCountChanged() const { return mCount.AsObservable(); }

 private:
  int Checked(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("ReactiveCollection: index");
    return index;
  }
  std::vector<T> mItems;
  Subject<CollectionAddEvent<T>> mAdd;
  Subject<CollectionRemoveEvent<T>> mRemove;
  Subject<CollectionReplaceEvent<T>> mReplace;
  Subject<CollectionMoveEvent<T>> mMove;
  Subject<Unit> mReset;
  Subject<int> mCount;
};

}  // namespace torv::rx

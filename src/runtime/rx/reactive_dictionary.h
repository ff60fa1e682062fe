/*
 * Keeps a std::map, so iteration runs in key order, and sends each change through a Subject once
 * the map has been altered. Set either hands a new key to Add or swaps the value in place, so one
 * call yields an add event or a replace event, not both. Count notices follow additions, removals
 * and a Clear that held something; a replacement sends none. Handlers run synchronously, before
 * the mutator returns.
 */
#pragma once
// A keyed map that announces additions, removals, replacements, resets and count changes.

#include <map>
#include <stdexcept>
#include <utility>

#include "runtime/rx/observable.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

namespace torv::rx {

template <class K, class V>
struct DictionaryAddEvent {
  K key;
  V value;
};
template <class K, class V>
struct DictionaryRemoveEvent {
  K key;
  V value;
};
template <class K, class V>
struct DictionaryReplaceEvent {
  K key;
  V oldValue;
  V newValue;
};

template <class K, class V>
class ReactiveDictionary {
 public:
  ReactiveDictionary() = default;
  ReactiveDictionary(const ReactiveDictionary&) = delete;
  ReactiveDictionary& operator=(const ReactiveDictionary&) = delete;

  int Count() const { return static_cast<int>(mItems.size()); }
  bool ContainsKey(const K& key) const { return mItems.count(key) > 0; }
  // nullptr when absent.
  const V* TryGetValue(const K& key) const {
    auto it = mItems.find(key);
    // Map nodes stay in place, so the pointer survives changes to other keys and lasts until this
    // key is removed or the map is cleared. A later Set on the key shows through it.
    return it == mItems.end() ? nullptr : &it->second;
  }
  // Throws std::out_of_range for an absent key and never inserts one.
  const V& At(const K& key) const { return mItems.at(key); }
  const std::map<K, V>& Items() const { return mItems; }
  auto begin() const { return mItems.begin(); }
  auto end() const { return mItems.end(); }

  // Adding a key that is already there throws std::invalid_argument and changes nothing.
  void Add(const K& key, V value) {
    if (ContainsKey(key)) throw std::invalid_argument("ReactiveDictionary: key already present");
    // The map gets a copy, since the value itself is moved into the event.
    mItems.emplace(key, value);
    mAdd.OnNext(DictionaryAddEvent<K, V>{key, std::move(value)});
    mCount.OnNext(Count());
  }
  // Adds, or replaces the value of an existing key.
  void Set(const K& key, V value) {
    auto it = mItems.find(key);
    if (it == mItems.end()) {
      Add(key, std::move(value));
      return;
    }
    // The old value comes out as the new one goes in, so the event can carry both. No comparison
    // is made: setting an equal value is announced as well.
    V old = std::exchange(it->second, value);
    mReplace.OnNext(DictionaryReplaceEvent<K, V>{key, std::move(old), std::move(value)});
  }
  bool Remove(const K& key) {
    auto it = mItems.find(key);
    if (it == mItems.end()) return false;
    // Taken out before erase destroys the node, so the remove event can still deliver it.
    V removed = std::move(it->second);
    mItems.erase(it);
    mRemove.OnNext(DictionaryRemoveEvent<K, V>{key, std::move(removed)});
    mCount.OnNext(Count());
    return true;
  }
  void Clear() {
    bool hadItems = !mItems.empty();
    mItems.clear();
    // Goes out even when the map was empty, and stands in for separate remove events.
    mReset.OnNext(Unit{});
    if (hadItems) mCount.OnNext(0);
  }

  Observable<DictionaryAddEvent<K, V>> ObserveAdd() const { return mAdd.AsObservable(); }
  Observable<DictionaryRemoveEvent<K, V>> ObserveRemove() const { return mRemove.AsObservable(); }
  Observable<DictionaryReplaceEvent<K, V>> ObserveReplace() const { return mReplace.AsObservable(); }
  Observable<Unit> ObserveReset() const { return mReset.AsObservable(); }
  Observable<int> ObserveCountChanged() const { return mCount.AsObservable(); }

 private:
  std::map<K, V> mItems;
  Subject<DictionaryAddEvent<K, V>> mAdd;
  Subject<DictionaryRemoveEvent<K, V>> mRemove;
  Subject<DictionaryReplaceEvent<K, V>> mReplace;
  Subject<Unit> mReset;
  Subject<int> mCount;
};

}  // namespace torv::rx

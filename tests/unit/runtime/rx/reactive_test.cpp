/*
 * Drives reactive values, lists, dictionaries and commands, and compares the text lines that their
 * subscribers recorded. Comparing a whole list checks the order of events and also that nothing
 * extra was sent. Where a test has a CompositeDisposable, it is declared first and so destroyed
 * last, after the object it subscribed to.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/rx/reactive_collection.h"
#include "runtime/rx/reactive_command.h"
#include "runtime/rx/reactive_dictionary.h"
#include "runtime/rx/reactive_property.h"
#include "unit/runtime/rx/record.h"

namespace torv::rx {
namespace {

using testing::Events;
using testing::Record;

// Subscribing delivers the held value at once, which is why the list opens with an entry for "a"
// before any set, and why "b" starts at z@y without seeing x@y.
TEST(ReactivePropertyTest, IsDistinctAndGivesNewSubscribersTheCurrentValue) {
  CompositeDisposable subs;
  ReactiveProperty<std::string> mail;
  Events events;
  mail.Subscribe(Record<std::string>(events, "a")).AddTo(subs);
  mail.SetValue("x@y");
  // Equal to the value already held, so it is silent: the expected list has a single "a:x@y".
  mail.SetValue("x@y");
  mail = std::string("z@y");
  mail.Subscribe(Record<std::string>(events, "b")).AddTo(subs);
  // Skips the equality check: z@y is already held, yet both subscribers get it once more.
  mail.SetValueAndForceNotify("z@y");
  EXPECT_EQ(events, (Events{"a:", "a:x@y", "a:z@y", "b:z@y", "a:z@y", "b:z@y"}));
}

TEST(ReactivePropertyTest, ChangesSkipTheCurrentValueAndASetInsideAHandlerIsSeenByAll) {
  CompositeDisposable subs;
  ReactiveProperty<int> p(1);
  Events events;
  p.Changes().Subscribe(Record<int>(events, "changes")).AddTo(subs);
  // The handler also runs for the 3 it sets itself. The test on v fails then, so the nesting ends
  // after one level.
  p.Subscribe([&](int v) {
    if (v == 2) p.SetValue(3);  // a handler correcting the value
  }).AddTo(subs);
  // The place in the subscription order matters. SetValue(2) reaches the correcting handler first,
  // its nested SetValue(3) runs through all subscribers, and only then does the outer call hand 2
  // to this one.
  p.Subscribe(Record<int>(events, "late")).AddTo(subs);
  p.SetValue(2);
  // The last event an observer saw need not be the current value: "late" ends on 2 while the
  // property holds 3.
  EXPECT_EQ(p.Value(), 3);
  EXPECT_EQ(events.back(), "late:2");  // the outer delivery finishes with the value it carried
  EXPECT_NE(std::find(events.begin(), events.end(), "late:3"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "changes:3"), events.end());
}

TEST(ReactiveCollectionTest, AnnouncesEachKindOfChange) {
  CompositeDisposable subs;
  ReactiveCollection<std::string> list;
  Events events;
  list.ObserveAdd().Subscribe([&](const auto& e) { events.push_back("add " + std::to_string(e.index) + " " + e.value); }).AddTo(subs);
  list.ObserveRemove().Subscribe(
      [&](const auto& e) { events.push_back("remove " + std::to_string(e.index) + " " + e.value); }).AddTo(subs);
  list.ObserveReplace().Subscribe([&](const auto& e) {
    events.push_back("replace " + std::to_string(e.index) + " " + e.oldValue + "->" + e.newValue);
  }).AddTo(subs);
  list.ObserveMove().Subscribe([&](const auto& e) {
    events.push_back("move " + std::to_string(e.oldIndex) + "->" + std::to_string(e.newIndex) + " " + e.value);
  }).AddTo(subs);
  list.ObserveReset().Subscribe([&](Unit) { events.push_back("reset"); }).AddTo(subs);
  // The count event follows the add, remove or reset that caused it and carries the new size.
  // Replace and move leave the size alone and send none.
  list.ObserveCountChanged().Subscribe(Record<int>(events, "count")).AddTo(subs);

  list.Add("a");
  list.Add("b");
  // Inserting shifts the rest: a, b becomes c, a, b, so the Set at index 1 below replaces "a".
  list.Insert(0, "c");
  list.Set(1, "A");
  // The target index is the final position: c, A, b becomes A, b, c. That puts "b" at index 1, as
  // the remove event reports.
  list.Move(0, 2);
  EXPECT_TRUE(list.Remove("b"));
  // A value that is not found returns false and sends no event.
  EXPECT_FALSE(list.Remove("missing"));
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"A", "c"}));
  list.Clear();
  list.Clear();  // an empty list resets without a count change

  EXPECT_EQ(events, (Events{"add 0 a", "count:1", "add 1 b", "count:2", "add 0 c", "count:3", "replace 1 a->A",
                            "move 0->2 c", "remove 1 b", "count:2", "reset", "count:0", "reset"}));
}

TEST(ReactiveCollectionTest, BadIndexesThrowAndChangeNothing) {
  CompositeDisposable subs;
  // Two elements, so the valid indexes are 0 and 1. The calls below use 3, -1, 2, 2 and 5.
  ReactiveCollection<int> list(std::vector<int>{1, 2});
  Events events;
  // Count subscribers get no current value on subscribing. The final check for an empty list
  // depends on that as well as on the throwing calls staying silent.
  list.ObserveCountChanged().Subscribe(Record<int>(events, "count")).AddTo(subs);
  EXPECT_THROW(list.Insert(3, 9), std::out_of_range);
  EXPECT_THROW(list.RemoveAt(-1), std::out_of_range);
  EXPECT_THROW(list.Set(2, 9), std::out_of_range);
  EXPECT_THROW(list.Move(0, 2), std::out_of_range);
  // The cast discards the result on purpose, as only the exception matters.
  EXPECT_THROW((void)list[5], std::out_of_range);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(events.empty());
}

TEST(ReactiveDictionaryTest, AnnouncesChangesAndRefusesADuplicateAdd) {
  CompositeDisposable subs;
  ReactiveDictionary<int, std::string> friends;
  Events events;
  friends.ObserveAdd().Subscribe([&](const auto& e) { events.push_back("add " + std::to_string(e.key) + " " + e.value); }).AddTo(subs);
  friends.ObserveRemove().Subscribe(
      [&](const auto& e) { events.push_back("remove " + std::to_string(e.key) + " " + e.value); }).AddTo(subs);
  friends.ObserveReplace().Subscribe([&](const auto& e) {
    events.push_back("replace " + std::to_string(e.key) + " " + e.oldValue + "->" + e.newValue);
  }).AddTo(subs);
  friends.ObserveReset().Subscribe([&](Unit) { events.push_back("reset"); }).AddTo(subs);
  friends.ObserveCountChanged().Subscribe(Record<int>(events, "count")).AddTo(subs);

  friends.Add(7, "ann");
  // The refused add leaves no trace: no event is recorded, and the next replace still reports
  // "ann" as the old value.
  EXPECT_THROW(friends.Add(7, "bob"), std::invalid_argument);
  friends.Set(7, "anne");
  // Set on an absent key acts as an add, with its count event. On a present key, as just above, it
  // is a replace with no count event.
  friends.Set(8, "bob");
  // An ASSERT and not an EXPECT, because the next check dereferences the pointer.
  ASSERT_NE(friends.TryGetValue(7), nullptr);
  EXPECT_EQ(*friends.TryGetValue(7), "anne");
  EXPECT_EQ(friends.TryGetValue(9), nullptr);
  EXPECT_TRUE(friends.Remove(8));
  EXPECT_FALSE(friends.Remove(8));
  friends.Clear();
  EXPECT_EQ(events, (Events{"add 7 ann", "count:1", "replace 7 ann->anne", "add 8 bob", "count:2", "remove 8 bob",
                            "count:1", "reset", "count:0"}));
}

TEST(ReactiveCommandTest, ExecutesOnlyWhileItCan) {
  CompositeDisposable subs;
  // Starts false, so the command starts out refusing. CanExecute replays that state to its
  // subscriber as "can:false".
  ReactiveProperty<bool> formValid(false);
  ReactiveCommand<std::string> login(formValid.AsObservable(), false);
  Events events;
  login.Subscribe(Record<std::string>(events, "login")).AddTo(subs);
  login.CanExecute().Subscribe(Record<bool>(events, "can")).AddTo(subs);

  // A refused call returns false and its argument is dropped, not queued: "first" does not appear
  // once the form becomes valid.
  EXPECT_FALSE(login.Execute("first"));
  formValid.SetValue(true);
  EXPECT_TRUE(login.Execute("second"));
  // Disposing first turns CanExecute false and then completes the command's own stream, hence
  // "can:false" before "login:done".
  login.Dispose();
  EXPECT_FALSE(login.Execute("third"));
  formValid.SetValue(false);
  formValid.SetValue(true);  // no longer followed
  EXPECT_EQ(events, (Events{"can:false", "can:true", "login:second", "can:false", "login:done"}));
}

TEST(ReactiveCommandTest, WithoutASourceItCanAlwaysExecute) {
  CompositeDisposable subs;
  ReactiveCommand<> tap;
  int taps = 0;
  tap.Subscribe([&](Unit) { ++taps; }).AddTo(subs);
  EXPECT_TRUE(tap.Execute());
  EXPECT_TRUE(tap.CanExecuteNow());
  EXPECT_EQ(taps, 1);
}

// The property lives longer than the command that follows it, so the command has to unsubscribe
// when it is destroyed.
TEST(ReactiveCommandTest, OutlivedSourceDoesNotReachADestroyedCommand) {
  ReactiveProperty<bool> source(true);
  {
    ReactiveCommand<> command(source.AsObservable());
  }
  source.SetValue(false);  // must not touch the destroyed command
  // Checks the unsubscription directly; the SetValue above could pass by luck even with a dangling
  // subscription.
  EXPECT_FALSE(source.HasObservers());
}

}  // namespace
}  // namespace torv::rx

#pragma once
// Asks before entering a shop machine, or before leaving it: the machine's name, one button
// for the step and one to close. The panel grows in and shrinks out in 0.2 s.
//
// Drawn from its ViewState (component "EntryDialog", layer Popup). Fields:
//   visible       bool    the dialog is up (from the start of the grow to the end of the shrink)
//   panelScale    number  0..1
//   machineName   text
//   entryText     text    the question (localized: entering or leaving)
//   entryVisible, deEntryVisible  bool  which of the two step buttons is shown
//   entryLabel, deEntryLabel, closeLabel  text  (localized)
// Actions: "entry", "deEntry", "close".

#include <functional>
#include <string>

#include "runtime/component.h"
#include "ui/view_state.h"

namespace torv::ui {

class EntryDialog : public runtime::Component {
 public:
  static constexpr double kAnimationSeconds = 0.2;

  EntryDialog();
  void ShowEntry(const std::string& machineName, std::function<void()> onEntry);
  void ShowDeEntry(const std::string& machineName, std::function<void()> onDeEntry);
  void Hide();
  ViewState& View() { return mView; }
  bool IsActive() const { return mVisible.Get(); }

 private:
  void Show(const std::string& machineName, bool entry);

  ViewState mView{"EntryDialog", ViewLayer::Popup};
  Field<bool> mVisible;
  Field<double> mPanelScale;
  Field<std::string> mMachineName;
  LocalizedField _entryText;
  Field<bool> mEntryVisible;
  Field<bool> mDeEntryVisible;
  std::function<void()> _onEntry;
  std::function<void()> _onDeEntry;
  bool mHiding = false;
};

}  // namespace torv::ui

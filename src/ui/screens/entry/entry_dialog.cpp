/*
 * Runs a one-question popup from its grow to its shrink. ShowEntry and ShowDeEntry store the
 * callback for one step, clear the other and share Show; a step button hides the dialog and then
 * runs its callback. Both tweens carry the same tag, so starting one cancels the other. When the
 * shrink completes, the view is withdrawn and the owning object destroyed.
 */
#include "ui/screens/entry/entry_dialog.h"

#include "runtime/runtime.h"

namespace torv::ui {

namespace {
const char* const kTweenTag = "EntryDialog";
}

EntryDialog::EntryDialog() {
  mVisible = mView.DeclareBool("visible", false);
  mPanelScale = mView.DeclareNumber("panelScale", 0.0);
  mMachineName = mView.DeclareText("machineName");
  _entryText = mView.DeclareLocalized("entryText", "possiblebeacon");
  mEntryVisible = mView.DeclareBool("entryVisible", false);
  mDeEntryVisible = mView.DeclareBool("deEntryVisible", false);
  mView.DeclareLocalized("entryLabel", "EntryButton");
  mView.DeclareLocalized("deEntryLabel", "LeaveButton");
  mView.DeclareLocalized("closeLabel", "Close");
  mView.DeclareAction("entry", [this] {
    // Taps count only between the start of the grow and the start of the shrink, and only for the
    // button on offer, so a double tap runs the action once.
    if (!mVisible.Get() || mHiding || !mEntryVisible.Get()) return;
    // The local copy keeps the function alive even if the action replaces the stored callback
    // while it runs.
    auto action = _onEntry;
    Hide();
    if (action) action();
  });
  mView.DeclareAction("deEntry", [this] {
    if (!mVisible.Get() || mHiding || !mDeEntryVisible.Get()) return;
    auto action = _onDeEntry;
    Hide();
    if (action) action();
  });
  mView.DeclareAction("close", [this] { Hide(); });
}

void EntryDialog::ShowEntry(const std::string& machineName, std::function<void()> onEntry) {
  _onEntry = std::move(onEntry);
  _onDeEntry = {};
  Show(machineName, true);
}

void EntryDialog::ShowDeEntry(const std::string& machineName, std::function<void()> onDeEntry) {
  _onDeEntry = std::move(onDeEntry);
  _onEntry = {};
  Show(machineName, false);
}

void EntryDialog::Show(const std::string& machineName, bool entry) {
  auto& tweens = GetRuntime().GetTweens();
  // A shrink still under way has to be stopped, or its completion would destroy the object now
  // being shown again. It then cannot clear mHiding either, hence the next line.
  tweens.Kill(kTweenTag, false);
  mHiding = false;
  mPanelScale.Set(0.0);
  mEntryVisible.Set(entry);
  mDeEntryVisible.Set(!entry);
  _entryText.SetKey(entry ? "possiblebeacon" : "CurrentlyEntry");
  mMachineName.Set(machineName);
  // Published after the fields are set, so the first state drawn already has scale 0 and the right
  // button.
  mView.Publish();
  tweens.To<float>([this] { return static_cast<float>(mPanelScale.Get()); }, [this](float v) { mPanelScale.Set(v); }, 1.f,
                   kAnimationSeconds)
      .SetEase(runtime::Ease::OutSine)
      .SetId(kTweenTag)
      .SetTarget(Object().GetRef())
      .OnStart([this] { mVisible.Set(true); });
}

void EntryDialog::Hide() {
  if (!mView.IsPublished() || mHiding) return;
  mHiding = true;
  auto& tweens = GetRuntime().GetTweens();
  tweens.Kill(kTweenTag, false);
  // Starts from the present scale: closed halfway through the grow, the panel goes from 0.5 to 0.
  tweens.To<float>([this] { return static_cast<float>(mPanelScale.Get()); }, [this](float v) { mPanelScale.Set(v); }, 0.f,
                   kAnimationSeconds)
      .SetEase(runtime::Ease::OutSine)
      .SetId(kTweenTag)
      .SetTarget(Object().GetRef())
      .OnComplete([this] {
        mHiding = false;
        mVisible.Set(false);
        mView.Withdraw();
        // One dialog per question: a hidden one is not asked again.
        GetRuntime().Destroy(Object());
      });
}

}  // namespace torv::ui

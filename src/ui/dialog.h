#pragma once
// The app's queued message dialog: one dialog on screen at a time, in the order of the Show
// calls, each shown on a frame after its Show once nothing else is up. Show hands back an id
// that Hide takes, whether the dialog is already shown or still waiting.
//
// The panel grows from scale 0 to 1 in 0.5 s (quintic ease-out, tween tag
// "DialogShowAnimation") and shrinks back the same way ("DialogHideAnimation"). Hiding frees
// the slot at once, so the next dialog may start while the panel is still shrinking: it then
// stops the shrink and grows again from the scale reached, and the dimming stays up.
//
// Drawn by the shell from its ViewState (component "Dialog", layer Dialog). Fields:
//   visible            bool    the dialog is on screen (from the start of a show until a hide
//                              has finished shrinking the panel)
//   backgroundVisible  bool    the dimming layer behind the panel; it also catches taps
//   closeOnBackground  bool    a tap on the dimming layer closes the dialog
//   panelScale         number  the panel's scale, 0..1 (the tweens move it)
//   message            text    the message, already localized by the caller
//   positiveVisible    bool    the positive button is shown
//   positiveText       text    its label
//   negativeVisible    bool    the negative button is shown
//   negativeText       text    its label
// Actions: "positive", "negative" (button taps), "background" (a tap outside the panel).

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "runtime/component_singleton.h"
#include "ui/view_state.h"

namespace torv::ui {

// One waiting dialog. A missing button text means no such button; an action may be empty.
struct DialogQueueItem {
  std::string Id;
  std::string Message;
  std::optional<std::string> PositiveMessage;
  std::optional<std::string> NegativeMessage;
  std::function<void()> PositveAction;
  std::function<void()> NegativeAction;
  bool EnableClose = false;
};

class Dialog : public ComponentSingleton<Dialog> {
 public:
  static constexpr const char* kShowAnimationTag = "DialogShowAnimation";
  static constexpr const char* kHideAnimationTag = "DialogHideAnimation";
  static constexpr double kAnimationSeconds = 0.5;
  // The id the dialog starts with, so that hiding it once at creation sets the start state.
  static inline const std::string kFirstShowId = "first show";

  Dialog();

  // Queues a dialog and returns its id (a new GUID). A dialog with the same message, buttons
  // and closing as one already shown or waiting is not queued again: its id is returned. A
  // button runs its action, then closes
  // the dialog; with enableClose a tap outside closes it too. With no buttons and no
  // enableClose the dialog stays until Hide.
  std::string Show(std::string message, std::optional<std::string> positiveMessage = std::nullopt,
                   std::optional<std::string> negativeMessage = std::nullopt,
                   std::function<void()> positiveAction = {}, std::function<void()> negativeAction = {},
                   bool enableClose = false);

  // Displays one item now; the frame update uses it for the oldest queued item.
  void ShowDialog(const std::string& id, const std::string& message, const std::optional<std::string>& positiveMessage,
                  const std::optional<std::string>& negativeMessage, std::function<void()> positiveAction,
                  std::function<void()> negativeAction, bool enableClose);

  // Closes the shown dialog with this id, or drops it from the queue; another id does nothing.
  void Hide(const std::string& id);
  // Closes the shown (or last shown) dialog.
  void Hide();

  bool IsShowing() const { return _showed; }
  const std::string& ShowedId() const { return _showedId; }
  std::size_t QueuedCount() const { return _queue.size(); }

  ViewState& View() { return mView; }

 protected:
  void Awake() override;
  void Update() override;
  // Only a queued dialog waiting for the shown one to go needs frames.
  bool WantsFrames() const override { return !_showed && !_queue.empty(); }

 private:
  void OnShowStarted(const DialogQueueItem& item);
  void RunClosing(const std::function<void()>& action);
  void OnPositive();
  void OnNegative();
  void OnBackground();

  ViewState mView{"Dialog", ViewLayer::Dialog};
  Field<bool> mVisible;
  Field<bool> mBackgroundVisible;
  Field<bool> mCloseOnBackground;
  Field<double> mPanelScale;
  Field<std::string> mMessage;
  Field<bool> mPositiveVisible;
  Field<std::string> mPositiveText;
  Field<bool> mNegativeVisible;
  Field<std::string> mNegativeText;

  // What the buttons do now; replaced whenever a dialog starts showing.
  std::function<void()> mPositiveClick;
  std::function<void()> mNegativeClick;

  std::deque<DialogQueueItem> _queue;
  DialogQueueItem mShown;  // the texts of the shown dialog (its actions live in the clicks)
  bool mActing = false;    // a button's action of the shown dialog is running
  bool _showed = false;
  std::string _showedId = kFirstShowId;
};

}  // namespace torv::ui

#include "ui/dialog.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "runtime/runtime.h"
#include "runtime/tween.h"
#include "ui/guid.h"

namespace torv::ui {

Dialog::Dialog()
    : mVisible(mView.DeclareBool("visible", false)),
      mBackgroundVisible(mView.DeclareBool("backgroundVisible", false)),
      mCloseOnBackground(mView.DeclareBool("closeOnBackground", false)),
      mPanelScale(mView.DeclareNumber("panelScale", 0.0)),
      mMessage(mView.DeclareText("message")),
      mPositiveVisible(mView.DeclareBool("positiveVisible", false)),
      mPositiveText(mView.DeclareText("positiveText")),
      mNegativeVisible(mView.DeclareBool("negativeVisible", false)),
      mNegativeText(mView.DeclareText("negativeText")) {
  mView.DeclareAction("positive", [this] { OnPositive(); });
  mView.DeclareAction("negative", [this] { OnNegative(); });
  mView.DeclareAction("background", [this] { OnBackground(); });
}

void Dialog::Awake() {
  if (IsDuplicate()) return;
  mView.Publish();
  // Runs the hide animation once, so the app starts with the panel shrunk and no dimming.
  Hide(kFirstShowId);
}

void Dialog::Update() {
  if (_showed || _queue.empty()) return;
  DialogQueueItem item = std::move(_queue.front());
  _queue.pop_front();
  ShowDialog(item.Id, item.Message, item.PositiveMessage, item.NegativeMessage, std::move(item.PositveAction),
             std::move(item.NegativeAction), item.EnableClose);
}

std::string Dialog::Show(std::string message, std::optional<std::string> positiveMessage,
                         std::optional<std::string> negativeMessage, std::function<void()> positiveAction,
                         std::function<void()> negativeAction, bool enableClose) {
  // One dialog per condition: a failure reported again while its dialog is up or waiting (a
  // connection that keeps failing, a reply that arrives twice) would otherwise stack copies
  // that each need a tap. The caller gets the id of the one already there.
  auto same = [&](const std::string& m, const std::optional<std::string>& p, const std::optional<std::string>& n,
                  bool c) { return m == message && p == positiveMessage && n == negativeMessage && c == enableClose; };
  // The shown one's own button action may ask for it again (a retry that fails at once): it
  // is closing, so that one is queued anew.
  if (_showed && !mActing && same(mShown.Message, mShown.PositiveMessage, mShown.NegativeMessage, mShown.EnableClose)) {
    Log::i("Dialog already shown: " + message);
    return _showedId;
  }
  for (const auto& queued : _queue) {
    if (same(queued.Message, queued.PositiveMessage, queued.NegativeMessage, queued.EnableClose)) {
      Log::i("Dialog already waiting: " + message);
      return queued.Id;
    }
  }
  std::string id = NewGuid();
  _queue.push_back(DialogQueueItem{id, std::move(message), std::move(positiveMessage), std::move(negativeMessage),
                                   std::move(positiveAction), std::move(negativeAction), enableClose});
  return id;
}

void Dialog::ShowDialog(const std::string& id, const std::string& message,
                        const std::optional<std::string>& positiveMessage,
                        const std::optional<std::string>& negativeMessage, std::function<void()> positiveAction,
                        std::function<void()> negativeAction, bool enableClose) {
  Log::i("Show Dialog id:" + id + " message:" + message);
  _showed = true;
  _showedId = id;
  mShown = DialogQueueItem{id, message, positiveMessage, negativeMessage, {}, {}, enableClose};
  mCloseOnBackground.Set(enableClose);

  DialogQueueItem item{id, message, positiveMessage, negativeMessage, std::move(positiveAction),
                       std::move(negativeAction), enableClose};
  GetRuntime()
      .GetTweens()
      .To<float>([this] { return static_cast<float>(mPanelScale.Get()); },
                 [this](float v) { mPanelScale.Set(v); }, 1.f, kAnimationSeconds)
      .SetEase(runtime::Ease::OutQuint)
      .SetId(kShowAnimationTag)
      .SetTarget(Object().GetRef())
      .OnStart([this, item = std::move(item)] { OnShowStarted(item); });
}

void Dialog::OnShowStarted(const DialogQueueItem& item) {
  // A dialog still shrinking is taken over: its shrink must not finish and drop the dimming.
  GetRuntime().GetTweens().Kill(kHideAnimationTag, false);
  mMessage.Set(item.Message);
  mVisible.Set(true);

  // A button acts only for the dialog it was wired for and only while that dialog is up, so a
  // second tap during the closing animation does not run the action again.
  const std::string id = item.Id;
  mPositiveVisible.Set(item.PositiveMessage.has_value());
  mPositiveText.Set(item.PositiveMessage.value_or(""));
  mPositiveClick = [this, id, action = item.PositveAction] {
    if (!_showed || _showedId != id) return;
    RunClosing(action);
    Hide(id);
  };
  mNegativeVisible.Set(item.NegativeMessage.has_value());
  mNegativeText.Set(item.NegativeMessage.value_or(""));
  mNegativeClick = [this, id, action = item.NegativeAction] {
    if (!_showed || _showedId != id) return;
    RunClosing(action);
    Hide(id);
  };
  mBackgroundVisible.Set(true);
}

void Dialog::RunClosing(const std::function<void()>& action) {
  if (!action) return;
  mActing = true;
  action();
  mActing = false;
}

void Dialog::Hide(const std::string& id) {
  Log::i("Hide Dialog id:" + id);
  if (id == _showedId) {
    _showed = false;
    auto& tweens = GetRuntime().GetTweens();
    tweens.Kill(kShowAnimationTag, false);
    tweens
        .To<float>([this] { return static_cast<float>(mPanelScale.Get()); },
                   [this](float v) { mPanelScale.Set(v); }, 0.f, kAnimationSeconds)
        .SetEase(runtime::Ease::OutQuint)
        .SetId(kHideAnimationTag)
        .SetTarget(Object().GetRef())
        .OnComplete([this] {
          mBackgroundVisible.Set(false);
          mVisible.Set(false);
        });
    return;
  }
  auto matches = [&id](const DialogQueueItem& item) { return item.Id == id; };
  if (std::any_of(_queue.begin(), _queue.end(), matches)) {
    // Erasing keeps the other items in their order.
    _queue.erase(std::remove_if(_queue.begin(), _queue.end(), matches), _queue.end());
  }
}

void Dialog::Hide() { Hide(std::string(_showedId)); }

// A hidden button cannot be tapped; a stray action for one is ignored.
void Dialog::OnPositive() {
  if (!mPositiveVisible.Get()) return;
  if (auto click = mPositiveClick) click();
}

void Dialog::OnNegative() {
  if (!mNegativeVisible.Get()) return;
  if (auto click = mNegativeClick) click();
}

void Dialog::OnBackground() {
  if (mCloseOnBackground.Get()) Hide();
}

}  // namespace torv::ui

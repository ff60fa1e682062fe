#pragma once
// A page of the play-data screen, as the flick menu sees it.

#include <string>

#include "runtime/object_ref.h"
#include "runtime/tween.h"
#include "ui/view_state.h"

namespace torv::runtime {
class SceneObject;
}

namespace torv::ui {

// What a page declares its fields on and animates with: the screen's one state, the tweens of
// its runtime and the screen's object, whose end stops every animation a page started.
struct PageContext {
  ViewState& view;
  runtime::Tweens& tweens;
  runtime::ObjectRef owner;

  // A float animation tied to the screen's object, stopped by its id.
  runtime::TweenHandle Animate(const std::string& id, float from, float to, double seconds, runtime::Ease ease,
                               std::function<void(float)> set) const {
    return tweens.FromTo<float>(std::move(set), from, to, seconds).SetEase(ease).SetId(id).SetTarget(owner);
  }
};

class FlickMenuContentItem {
 public:
  virtual ~FlickMenuContentItem() = default;
  // The language key of the page's title in the strip above the pages.
  virtual const char* TitleKey() const = 0;
  // The page has become the current one.
  virtual void MoveOnCenter() = 0;
  // The page is being left (or the screen disabled).
  virtual void OnFlick() = 0;
  // The current player switched or the play data changed: show the new numbers.
  virtual void Redraw() = 0;
  // Every frame while the screen is enabled, for pages that batch their drawing.
  virtual void Update() {}
  // The page's help view is open (its header shows "HELP" with a back control).
  virtual bool HelpOpen() const { return false; }
  virtual void CloseHelp() {}
  // A panel over the page takes the touches: a swipe must not move the pages under it.
  virtual bool BlocksSwipe() const { return false; }
};

}  // namespace torv::ui

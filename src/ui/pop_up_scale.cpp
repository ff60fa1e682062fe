/*
 * Runs one tween for both directions, with `hiding` choosing whether its start shows the panel or
 * its completion hides and destroys it.
 */
#include "ui/pop_up_scale.h"

#include "runtime/runtime.h"
#include "runtime/scene_object.h"

namespace torv::ui {

runtime::TweenHandle ScalePopUp(runtime::Component& owner, Field<double> scale, Field<bool> visible, float end,
                                double seconds, runtime::Ease ease, bool hiding) {
  // Growth starts from the current scale, so reversing at 0.4 continues from 0.4 without a jump.
  return owner.GetRuntime()
      .GetTweens()
      .To<float>([scale] { return static_cast<float>(scale.Get()); }, [scale](float v) { scale.Set(v); }, end, seconds)
      .SetEase(ease)
      .SetTarget(owner.Object().GetRef())
      .OnStart([visible, hiding] {
        if (!hiding) visible.Set(true);
      })
      .OnComplete([&owner, visible, hiding] {
        if (!hiding) return;
        visible.Set(false);
        runtime::Destroy(owner.Object());
      });
}

}  // namespace torv::ui

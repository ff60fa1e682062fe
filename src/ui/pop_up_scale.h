#pragma once
// A pop-up's panel grows in and shrinks away on its scale field: it is drawn from the first
// step of growing, and once shrunk to nothing it is hidden and its object goes with it. The
// tween ends with the owner's object.

#include "runtime/component.h"
#include "runtime/tween.h"
#include "ui/view_state.h"

namespace torv::ui {

runtime::TweenHandle ScalePopUp(runtime::Component& owner, Field<double> scale, Field<bool> visible, float end,
                                double seconds, runtime::Ease ease, bool hiding);

}  // namespace torv::ui

#pragma once
// The player editor's save area: a bar with a save button that slides up from the bottom edge
// while the editor holds a draft, so saving is in reach without scrolling to the end of the
// form. It declares its fields on the editor's state and slides with the runtime's tweens.
// Fields:
//   saveAreaVisible   bool    the area exists for this editor (not for the first player)
//   saveAreaText      text    the button's label
//   saveAreaY         number  the area's anchored Y: 0 out of sight, 600 fully in
//   saveAreaShown     number  the same as a fraction, 0 to 1, for the shell's layout
// Action: "saveAreaSave".

#include <functional>
#include <string>

#include "runtime/object_ref.h"
#include "ui/view_state.h"

namespace torv::runtime {
class Tweens;
}

namespace torv::ui {

class SlideAreaForPlayerOperationView {
 public:
  static constexpr float kInY = 600.f;
  static constexpr float kOutY = 0.f;
  static constexpr double kSlideSeconds = 0.5;

  enum class Variant { Creation, Edit, FirstCreation };

  explicit SlideAreaForPlayerOperationView(ViewState& host);
  ~SlideAreaForPlayerOperationView();
  SlideAreaForPlayerOperationView(const SlideAreaForPlayerOperationView&) = delete;
  SlideAreaForPlayerOperationView& operator=(const SlideAreaForPlayerOperationView&) = delete;

  // The tweens run on the host object's frames and stop with it.
  void Initialize(Variant variant, runtime::Tweens& tweens, runtime::ObjectRef target);
  void SlideIn();
  void SlideOut();

  float AnchoredY() const { return mY; }
  bool IsIn() const { return mIn; }
  bool IsVisible() const { return mVisible.Get(); }

  std::function<void()> OnSave;

 private:
  void SlideTo(float to);
  void Apply(float y);

  Field<bool> mVisible;
  LocalizedField mText;
  Field<double> mYField, mShown;
  runtime::Tweens* mTweens = nullptr;
  runtime::ObjectRef mTarget;
  std::string mTweenId;
  float mY = kOutY;
  bool mIn = false;
};

}  // namespace torv::ui

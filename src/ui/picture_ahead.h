#pragma once
// Pictures a screen about to open will draw. The shell may decode them ahead, on threads of
// its own, while the current screen still shows, so that the next screen's first frame does
// not wait for them: the start screen has the entrance's pictures decoded during its fade.
// Without a shell (headless runs, tests) nothing is done. Main thread only.

#include <functional>
#include <vector>

#include "ui/image_handle.h"

namespace torv::ui {

class PictureAhead {
 public:
  using Hook = std::function<void(const ImageHandle&)>;

  // The shell's decoder; an empty hook removes it.
  static void Install(Hook hook);
  // Asks for each picture to be decoded ahead. Only for pictures that will be drawn soon:
  // a decoded picture is held until it is drawn.
  static void Decode(const std::vector<ImageHandle>& pictures);
};

}  // namespace torv::ui

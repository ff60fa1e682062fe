#pragma once
// A decoded picture (an icon, a card's photo, a coupon's image) as a screen's image value.

#include "platform/image.h"
#include "ui/image_handle.h"

namespace torv::ui {

// Nothing for a missing or broken picture, so the screen keeps its placeholder. The same
// picture gives the same handle for as long as it lives, however many screens show it and
// however often they are opened: the shell decodes it once, and a screen drawn again (a
// friend's card each time the friend screen opens) takes in no new copy of its pixels.
// Main thread only, like the states that hold the handles.
ImageHandle PictureOf(const platform::ImagePtr& image);

}  // namespace torv::ui

/*
 * Holds one hook for the whole process and passes it each non-empty picture in the given order, on
 * the caller's thread.
 */
#include "ui/picture_ahead.h"

namespace torv::ui {

namespace {
PictureAhead::Hook& InstalledHook() {
  static PictureAhead::Hook hook;
  return hook;
}
}  // namespace

void PictureAhead::Install(Hook hook) { InstalledHook() = std::move(hook); }

void PictureAhead::Decode(const std::vector<ImageHandle>& pictures) {
  const auto& hook = InstalledHook();
  if (!hook) return;
  for (const auto& picture : pictures) {
    if (!picture.Empty()) hook(picture);
  }
}

}  // namespace torv::ui

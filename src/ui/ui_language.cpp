#include "ui/ui_language.h"

#include "root/gm.h"

namespace torv::ui {

PavoFramework::DBManager_Language& UiLanguage() { return PavoFramework::GM::DBMLan(); }

}  // namespace torv::ui

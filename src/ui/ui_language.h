#pragma once
// The language data as the screens reach it: the root manager's language manager.
// Look texts up with a literal key, UiLanguage().CheckLanguageData("Key"), so the
// key-coverage check of Language.txt finds every key.

#include "l10n/db_manager_language.h"

namespace torv::ui {

PavoFramework::DBManager_Language& UiLanguage();

}  // namespace torv::ui

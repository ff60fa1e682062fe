#pragma once
// Random identifiers in the usual 36-character GUID text form
// ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower-case hex), e.g. to name a queued dialog.

#include <string>

namespace torv::ui {

std::string NewGuid();

}  // namespace torv::ui

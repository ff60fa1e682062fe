// LogCapture is header-only; this file keeps the support library non-empty.
#include "log_capture.h"

#pragma once

#include "core/RunOptions.h"

namespace kolvanto::core {

// Takes the decimal separator, the time separator and the long time format from the user's
// locale (LC_ALL, LC_NUMERIC, LC_TIME, LANG), without touching the process's global locale.
// An unknown or unusable locale leaves the options as they are.
void takeUserLocale(RunOptions& options);

// Fixed separators with the 24-hour long time format hh<sep>mm<sep>ss.
void setLocaleChars(RunOptions& options, char decimalChar, char timeChar);

} // namespace kolvanto::core

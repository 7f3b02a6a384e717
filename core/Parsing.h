#pragma once

#include <string>
#include <string_view>

#include "core/RunOptions.h"

namespace kolvanto::core {

// The number and time services the conversions rely on. Every failure raises ConversionError
// with the German message and the text as given.

// Optional sign and decimal digits in the 32-bit range; anything else, the empty text included,
// raises "'<text>' ist kein gültiger Integerwert".
int parseInteger(std::string_view text);

// Optional sign, digits and at most one decimalChar ("5." and ".5" read); no exponent, no blanks.
// Anything else raises "'<text>' ist kein gültiger Gleitkommawert".
long double parseDecimal(std::string_view text, char decimalChar);

// h or hh, m or mm, s or ss joined by timeChar; hours up to 23, minutes and seconds up to 59.
// Returns the seconds of the day; anything else raises "'<text>' ist keine gültige Uhrzeit".
int parseTimeOfDay(std::string_view text, char timeChar);

// A time of day (0 to 86399 seconds) in the long time format of the options.
std::string formatLongTime(int secondsOfDay, const RunOptions& options);

} // namespace kolvanto::core

#pragma once

namespace kolvanto::exit_status {

// The converter's exit statuses; the numbers from 64 on are those that batch scripts know.
inline constexpr int kOk = 0;          // every log converted
inline constexpr int kNotStarted = 1;  // the run could not start (too short, no usable first pair)
inline constexpr int kConversion = 2;  // a malformed number in the log ended the run
inline constexpr int kAborted = 3;     // --on-error abort answered a report
inline constexpr int kUsage = 64;      // unknown option, bad value, unknown --set key
inline constexpr int kNoInput = 66;    // a log or the settings file cannot be read
inline constexpr int kCantCreate = 73; // an output file cannot be created or written
inline constexpr int kInternal = 70;   // anything else that went wrong inside the converter

} // namespace kolvanto::exit_status

#pragma once

#include <stdexcept>
#include <string>

namespace kolvanto::core {

// A malformed number or time in the log. The message is German, Windows-1252, and names the
// offending text; readers and rules let it through to whoever started the run.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kolvanto::core

#pragma once

#include <stdexcept>
#include <string>

namespace kolvanto::core {

// A malformed number or time in the log. The message is German, Windows-1252, and names the
// offending text; readers and rules let it through to whoever started the run. The text comes
// from the log and may hold NUL bytes, which what() would cut at: message() holds all of it.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message) : std::runtime_error(message), m_message(message) {}

    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

} // namespace kolvanto::core

#pragma once

#include <stdexcept>

namespace kolvanto::settings {

// A settings file that cannot be read or written. The message is German, in Windows-1252.
class SettingsError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

} // namespace kolvanto::settings

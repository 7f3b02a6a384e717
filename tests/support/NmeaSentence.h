#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kolvanto::test {

// "$" + body + "*" + the two upper-case hex digits the body's checksum needs, computed here on
// its own so that test logs do not lean on the code under test.
inline std::string sentence(std::string_view body)
{
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X", sum);
    return "$" + std::string(body) + "*" + checksum;
}

} // namespace kolvanto::test

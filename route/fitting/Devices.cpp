#include "route/fitting/Devices.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kolvanto::route::fitting {

namespace {

// clang-format off
constexpr std::array kDevices{
    Device{"none",        "ohne Grenze", 0},
    Device{"garmin",      "Garmin Handger\u00E4t (aktuell)", 250},
    Device{"garmin-old",  "Garmin Handger\u00E4t (\u00E4lter)", 50},
    Device{"garmin-30",   "Garmin Handger\u00E4t (sehr alt)", 30},
    Device{"magellan",    "Magellan", 50},
    Device{"tomtom",      "TomTom (ab 2014)", 255},
    Device{"tomtom-old",  "TomTom (vor 2014)", 48},
    Device{"igo",         "iGo", 100},
    Device{"google-maps", "Google Maps Routen-Link", 10},
    Device{"navigon",     "Navigon MN|4", 0},
};
// clang-format on

bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::span<const Device> devices()
{
    return kDevices;
}

const Device* deviceNamed(std::string_view name)
{
    const auto found =
        std::ranges::find_if(kDevices, [&](const Device& device) { return sameName(device.name, name); });
    return found == kDevices.end() ? nullptr : &*found;
}

int effectiveBudget(bool budgetOn, int maxPoints, int formatDeviceLimit)
{
    if (!budgetOn)
        return 0;
    if (maxPoints > 0)
        return std::max(maxPoints, 2);
    return formatDeviceLimit > 0 ? formatDeviceLimit : kDefaultBudget;
}

} // namespace kolvanto::route::fitting

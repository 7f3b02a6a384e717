#pragma once

#include <span>
#include <string_view>

namespace kolvanto::route::fitting {

// A family of navigation devices or apps and the most route points it takes.
struct Device {
    std::string_view name;    // the converter's --device name
    std::string_view caption; // the window's list (UTF-8)
    int maxPoints = 0;        // 0: no limit
};

// The devices the point budget offers, "ohne Grenze" first.
std::span<const Device> devices();

// The device of that --device name, compared without regard to case; nullptr when none is.
const Device* deviceNamed(std::string_view name);

// The budget a run applies: 0 when the budget is off (or its device has no limit); else the
// number given, where it is 0 the format's device limit, and where that is unknown too 250.
int effectiveBudget(bool budgetOn, int maxPoints, int formatDeviceLimit);

// The budget used where neither the settings nor the format give one: Garmin's current handhelds.
inline constexpr int kDefaultBudget = 250;

} // namespace kolvanto::route::fitting

#include "settings/SettingsKeys.h"

#include "settings/SettingsValues.h"

#include <algorithm>
#include <array>

namespace kolvanto::settings {

namespace {

// Each key's member, written once: KOLVANTO_FIELD(rules.stopMinutes) gives the function that
// returns settings.rules.stopMinutes.
#define KOLVANTO_FIELD(member)                                                                                         \
    [](Settings & settings) -> auto&                                                                                   \
    {                                                                                                                  \
        return settings.member;                                                                                        \
    }

constexpr SettingsKey key(std::string_view section, std::string_view name, SettingsField field)
{
    return {section, name, field};
}

// An integer shown in a spin field: the field clamps what it is given to its range.
constexpr SettingsKey spin(std::string_view name, int& (*field)(Settings&), int minimum, int maximum)
{
    return {"Setup", name, field, true, minimum, maximum};
}

// Read by the program, never written back: only a user editing the file sets them.
constexpr SettingsKey debug(std::string_view name, bool& (*field)(Settings&))
{
    return {"Debug", name, field, false, 0, 0, false};
}

// In the order the window reads them. [Pos] H is the window's left edge, [Size] H its height.
// clang-format off
const std::array kKeys{
    key("Navi", "Sys", KOLVANTO_FIELD(formatNumber)),
    key("Options", "ShowInfo", KOLVANTO_FIELD(showInfo)),
    key("Size", "H", KOLVANTO_FIELD(windowHeight)),
    key("Size", "W", KOLVANTO_FIELD(windowWidth)),
    key("Pos", "T", KOLVANTO_FIELD(windowTop)),
    key("Pos", "H", KOLVANTO_FIELD(windowLeft)),
    key("Size", "NMH", KOLVANTO_FIELD(logFrameHeight)),
    key("Size", "NMW", KOLVANTO_FIELD(logFrameWidth)),
    key("Size", "NAH", KOLVANTO_FIELD(listingFrameHeight)),
    key("Size", "NAW", KOLVANTO_FIELD(listingFrameWidth)),
    key("Size", "STH", KOLVANTO_FIELD(rulesFrameHeight)),
    key("Size", "STW", KOLVANTO_FIELD(rulesFrameWidth)),
    key("Setup", "DiC", KOLVANTO_FIELD(rules.distanceRule)),
    spin("DiM", KOLVANTO_FIELD(rules.distanceMetres), 0, 99000),
    spin("DiK", KOLVANTO_FIELD(rules.distanceMaxSpeed), 0, 300),
    key("Setup", "RwC", KOLVANTO_FIELD(rules.turnRule)),
    spin("RwG", KOLVANTO_FIELD(rules.turnDegrees), 0, 90),
    spin("RwK", KOLVANTO_FIELD(rules.turnMinSpeed), 0, 300),
    key("Setup", "StopC", KOLVANTO_FIELD(rules.stopRule)),
    spin("Stop", KOLVANTO_FIELD(rules.stopMinutes), 1, 8400),
    key("Setup", "SecC", KOLVANTO_FIELD(rules.timeRule)),
    spin("Sek", KOLVANTO_FIELD(rules.timeSeconds), 1, 100000),
    spin("MinDist", KOLVANTO_FIELD(rules.minimumDistance), 0, 20000),
    key("Setup", "AGC", KOLVANTO_FIELD(rules.allFixes)),
    key("Setup", "MaxPtsC", KOLVANTO_FIELD(rules.pointBudget)),
    spin("MaxPts", KOLVANTO_FIELD(rules.maxPoints), 0, 100000),
    key("Setup", "ShapeC", KOLVANTO_FIELD(rules.keepShape)),
    spin("Shape", KOLVANTO_FIELD(rules.maxDeviation), 1, 100000),
    key("Setup", "SplitPtsC", KOLVANTO_FIELD(rules.splitByPoints)),
    spin("SplitPts", KOLVANTO_FIELD(rules.splitPoints), 2, 100000),
    key("Setup", "SplitDay", KOLVANTO_FIELD(rules.splitByDay)),
    key("Setup", "SplitGapC", KOLVANTO_FIELD(rules.splitByGap)),
    spin("SplitGap", KOLVANTO_FIELD(rules.splitGapMinutes), 1, 100000),
    key("Setup", "JumpC", KOLVANTO_FIELD(rules.dropJumps)),
    spin("Jump", KOLVANTO_FIELD(rules.maxJumpKmh), 1, 100000),
    key("Setup", "HdopC", KOLVANTO_FIELD(rules.dropHighHdop)),
    spin("Hdop", KOLVANTO_FIELD(rules.maxHdop), 1, 99),
    key("Setup", "SatC", KOLVANTO_FIELD(rules.dropFewSatellites)),
    spin("Sat", KOLVANTO_FIELD(rules.minSatellites), 1, 99),
    key("Pref", "StopSpeed", KOLVANTO_FIELD(stopSpeed)),
    key("Pref", "StartSpeed", KOLVANTO_FIELD(startSpeed)),
    key("Pref", "HKor", KOLVANTO_FIELD(altitudeCorrection)),
    key("Pref", "CSVTrenner", KOLVANTO_FIELD(csvSeparator)),
    key("Pref", "TimeKor", KOLVANTO_FIELD(timeCorrection)),
    key("Pref", "GNSS", KOLVANTO_FIELD(gnssReading)),
    key("Dir", "NMEA", KOLVANTO_FIELD(logFolder)),
    key("Dir", "Navi", KOLVANTO_FIELD(routeFolder)),
    key("Dir", "NMEAFilter", KOLVANTO_FIELD(logFilter)),
    key("Karte", "TileUrl", KOLVANTO_FIELD(tileUrl)),
    key("Karte", "TileAttribution", KOLVANTO_FIELD(tileAttribution)),
    key("Karte", "Tiles", KOLVANTO_FIELD(showTiles)),
    key("Karte", "Left", KOLVANTO_FIELD(mapLeft)),
    key("Karte", "Top", KOLVANTO_FIELD(mapTop)),
    key("Karte", "Width", KOLVANTO_FIELD(mapWidth)),
    key("Karte", "Height", KOLVANTO_FIELD(mapHeight)),
    debug("Find", KOLVANTO_FIELD(showFindButton)),
    debug("ShowErrorMenu", KOLVANTO_FIELD(showErrorMenu)),
    debug("ShowError", KOLVANTO_FIELD(showErrors)),
};
// clang-format on

#undef KOLVANTO_FIELD

} // namespace

std::span<const SettingsKey> settingsKeys()
{
    return kKeys;
}

const SettingsKey* findSettingsKey(std::string_view section, std::string_view key)
{
    const auto found = std::ranges::find_if(
        kKeys, [&](const SettingsKey& entry) { return sameName(entry.section, section) && sameName(entry.key, key); });
    return found == kKeys.end() ? nullptr : &*found;
}

} // namespace kolvanto::settings

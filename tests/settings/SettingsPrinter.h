#pragma once

#include "settings/Settings.h"

#include <ostream>

namespace kolvanto::settings {

// Lets a failed comparison of two records show both in full.
inline void PrintTo(const settings::Settings& s, std::ostream* os)
{
    *os << "{Sys=" << s.formatNumber << " ShowInfo=" << s.showInfo << " Size=" << s.windowHeight << 'x' << s.windowWidth
        << " Pos=" << s.windowTop << ',' << s.windowLeft << " NM=" << s.logFrameHeight << 'x' << s.logFrameWidth
        << " NA=" << s.listingFrameHeight << 'x' << s.listingFrameWidth << " ST=" << s.rulesFrameHeight << 'x'
        << s.rulesFrameWidth << " DiC=" << s.rules.distanceRule << " DiM=" << s.rules.distanceMetres
        << " DiK=" << s.rules.distanceMaxSpeed << " RwC=" << s.rules.turnRule << " RwG=" << s.rules.turnDegrees
        << " RwK=" << s.rules.turnMinSpeed << " StopC=" << s.rules.stopRule << " Stop=" << s.rules.stopMinutes
        << " SecC=" << s.rules.timeRule << " Sek=" << s.rules.timeSeconds << " MinDist=" << s.rules.minimumDistance
        << " AGC=" << s.rules.allFixes << " StopSpeed=" << s.stopSpeed << " StartSpeed=" << s.startSpeed
        << " HKor=" << s.altitudeCorrection << " CSVTrenner='" << s.csvSeparator << "' TimeKor=" << s.timeCorrection
        << " DirNMEA='" << s.logFolder << "' DirNavi='" << s.routeFolder << "' Find=" << s.showFindButton
        << " ShowErrorMenu=" << s.showErrorMenu << " ShowError=" << s.showErrors << '}';
}

} // namespace kolvanto::settings

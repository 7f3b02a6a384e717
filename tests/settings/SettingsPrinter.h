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
        << s.rulesFrameWidth << " DiC=" << s.distanceRule << " DiM=" << s.distanceMetres
        << " DiK=" << s.distanceMaxSpeed << " RwC=" << s.turnRule << " RwG=" << s.turnDegrees
        << " RwK=" << s.turnMinSpeed << " StopC=" << s.stopRule << " Stop=" << s.stopMinutes << " SecC=" << s.timeRule
        << " Sek=" << s.timeSeconds << " MinDist=" << s.minimumDistance << " AGC=" << s.allFixes
        << " StopSpeed=" << s.stopSpeed << " StartSpeed=" << s.startSpeed << " HKor=" << s.altitudeCorrection
        << " CSVTrenner='" << s.csvSeparator << "' TimeKor=" << s.timeCorrection << " DirNMEA='" << s.logFolder
        << "' DirNavi='" << s.routeFolder << "' Find=" << s.showFindButton << " ShowErrorMenu=" << s.showErrorMenu
        << " ShowError=" << s.showErrors << '}';
}

} // namespace kolvanto::settings

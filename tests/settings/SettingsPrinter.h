#pragma once

#include "settings/Settings.h"

#include <ostream>

namespace kolvanto {

// Lets a failed comparison of two records show both in full.
inline void PrintTo(const TSettings& s, std::ostream* os)
{
    *os << "{Sys=" << s.Sys << " ShowInfo=" << s.ShowInfo << " Size=" << s.SizeH << 'x' << s.SizeW << " Pos=" << s.PosT
        << ',' << s.PosH << " NM=" << s.SizeNMH << 'x' << s.SizeNMW << " NA=" << s.SizeNAH << 'x' << s.SizeNAW
        << " ST=" << s.SizeSTH << 'x' << s.SizeSTW << " DiC=" << s.DiC << " DiM=" << s.DiM << " DiK=" << s.DiK
        << " RwC=" << s.RwC << " RwG=" << s.RwG << " RwK=" << s.RwK << " StopC=" << s.StopC << " Stop=" << s.Stop
        << " SecC=" << s.SecC << " Sek=" << s.Sek << " MinDist=" << s.MinDist << " AGC=" << s.AGC
        << " StopSpeed=" << s.StopSpeed << " StartSpeed=" << s.StartSpeed << " HKor=" << s.HKor << " CSVTrenner='"
        << s.CSVTrenner << "' TimeKor=" << s.TimeKor << " DirNMEA='" << s.DirNMEA << "' DirNavi='" << s.DirNavi
        << "' Find=" << s.Find << " ShowErrorMenu=" << s.ShowErrorMenu << " ShowError=" << s.ShowError << '}';
}

} // namespace kolvanto

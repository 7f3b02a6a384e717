#pragma once

#include <string>

namespace kolvanto {

struct TRunOptions;

// Every value of the settings file; the defaults are those of a first start without a file.
struct TSettings {
    int Sys = 1;                  // [Navi] output format number
    bool ShowInfo = false;        // [Options]
    int SizeH = 693, SizeW = 853; // [Size] H W: window height and width
    int PosT = 20, PosH = 20;     // [Pos] T H: window top and left edge (the left edge is stored as H)
    int SizeNMH = 338, SizeNMW = 440, SizeNAH = 338, SizeNAW = 398, SizeSTH = 223, SizeSTW = 843;
    // [Setup] the rule controls
    bool DiC = true;
    int DiM = 1000, DiK = 50;
    bool RwC = true;
    int RwG = 75, RwK = 20;
    bool StopC = true;
    int Stop = 3;
    bool SecC = false;
    int Sek = 30;
    int MinDist = 50;
    bool AGC = false;
    // [Pref] run options without a control
    double StopSpeed = 1.0, StartSpeed = 7.0;
    int HKor = -48;
    std::string CSVTrenner = ";";
    int TimeKor = 0;
    // [Dir] start folders of the file dialogs, Windows-1252 paths
    std::string DirNMEA, DirNavi;
    // [Debug], read but never written
    bool Find = false, ShowErrorMenu = false, ShowError = false;

    bool operator==(const TSettings&) const = default;
};

// Hands the settings that steer a run to the run options. Sys 1..3 selects that format; any other
// number leaves the options' format as it is. Also ShowInfo, ShowError, StopSpeed, StartSpeed,
// HKor, CsvSeparator (CSVTrenner) and TimeKor.
void applyToOptions(const TSettings& settings, TRunOptions& options);

} // namespace kolvanto

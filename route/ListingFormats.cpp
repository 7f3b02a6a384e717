#include "route/ListingFormats.h"

#include <array>

#include "core/Arithmetic.h"
#include "core/Conversions.h"

namespace kolvanto {

namespace {

std::string_view time6(const TGpsFix& fix)
{
    return std::string_view(fix.FixTime).substr(0, 6);
}

// At least two digits, as "%2.2d" writes a non-negative number.
std::string twoDigits(int value)
{
    std::string text = std::to_string(value);
    if (value >= 0 && text.size() < 2)
        text.insert(0, 1, '0');
    return text;
}

std::string autoRouteLineWith(const TGpsFix& fix, const TRunOptions& options, std::string_view pointNumber,
                              std::string_view timeLabel)
{
    std::string line(pointNumber);
    line += timeLabel;
    line += TimeChange(fix.FixTime, options);
    line += ";Speed: ";
    line += fix.SpeedKmh;
    line += "; H\xF6he :";
    line += fix.Altitude;
    line += ';';
    line += PunktZuKomma(fix.LatDez);
    line += ';';
    line += PunktZuKomma(fix.LonDez);
    return line;
}

std::string ruleInfoHead(std::string_view pointNumber, const TGpsFix& fix, int distance)
{
    std::string info(pointNumber);
    info += "-T:";
    info += time6(fix);
    info += " D:";
    info += std::to_string(distance);
    return info;
}

} // namespace

std::string mn42Line(const TGpsFix& fix, std::string_view pointInfo)
{
    std::string line(pointInfo);
    line += "|-|-|-|-|-|-|-|-|-|-|";
    line += fix.LonDez;
    line += '|';
    line += fix.LatDez;
    line += "|-|-|";
    return line;
}

std::string autoRouteLine(const TGpsFix& fix, const TRunOptions& options, std::string_view pointNumber)
{
    return autoRouteLineWith(fix, options, pointNumber, " | Time: ");
}

std::string autoRouteStartLine(const TGpsFix& fix, const TRunOptions& options)
{
    return autoRouteLineWith(fix, options, "1", " | Start-Time: ");
}

std::string csvHeader(const TRunOptions& options)
{
    static constexpr std::array<const char*, 14> names = {
        "Zeit",          "NB NMEA org",      "\xD6L NMEA org", "NB Dez.Grad", "\xD6L Dez.Grad",
        "NB Gr.Min.Sek", "\xD6L Gr.Min.Sek", "Speed",          "H\xF6he",     "Kurs",
        "Distanz",       "Sat Ok",           "Sat Anzahl",     "HDOP"};
    std::string line;
    for (const char* name : names) {
        if (!line.empty())
            line += options.CsvSeparator;
        line += name;
    }
    return line;
}

std::string csvRow(const TGpsFix& fix, const TRunOptions& options, int distance)
{
    const char dc = options.DecimalChar;
    const std::array<std::string, 14> values = {
        TimeChange(fix.FixTime, options), PZD(fix.LatNmea, dc),  PZD(fix.LonNmea, dc),  PZD(fix.LatDez, dc),
        PZD(fix.LonDez, dc),              PZD(fix.LatGrad, dc),  PZD(fix.LonGrad, dc),  PZD(fix.SpeedKmh, dc),
        PZD(fix.Altitude, dc),            PZD(fix.Course, dc),   std::to_string(distance), fix.FixQuality,
        fix.SatCount,                     PZD(fix.Hdop, dc)};
    std::string line = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) {
        line += options.CsvSeparator;
        line += values[i];
    }
    return line;
}

std::string startInfo(const TGpsFix& fix)
{
    std::string info = "1T:";
    info += time6(fix);
    return info;
}

std::string distanceInfo(std::string_view pointNumber, const TGpsFix& fix, int distance, int meterDist)
{
    std::string info = ruleInfoHead(pointNumber, fix, distance);
    info += " M";
    info += twoDigits(meterDist);
    info += "K:";
    info += fix.SpeedKmh;
    return info;
}

std::string timeInfo(std::string_view pointNumber, const TGpsFix& fix, int distance)
{
    std::string info = ruleInfoHead(pointNumber, fix, distance);
    info += "K:";
    info += fix.SpeedKmh;
    return info;
}

std::string turnInfo(std::string_view pointNumber, const TGpsFix& fix, int distance)
{
    std::string info = ruleInfoHead(pointNumber, fix, distance);
    info += "G:";
    info += std::to_string(fix.LastTurn);
    info += "K:";
    info += fix.SpeedKmh;
    return info;
}

std::string stopInfo(std::string_view pointNumber, std::string_view startTime, std::string_view endTime,
                     int minutes)
{
    std::string info(pointNumber);
    info += "-PS:";
    info += startTime;
    info += "PE:";
    info += endTime;
    info += "PD:";
    info += std::to_string(minutes);
    return info;
}

std::string allFixesInfo(std::string_view pointNumber, const TGpsFix& fix, const TRunOptions& options)
{
    std::string info(pointNumber);
    info += "-T:";
    info += TimeChange(fix.FixTime, options);
    info += " N:";
    info += fix.ValidLatNmea;
    info += " O:";
    info += fix.ValidLonNmea;
    info += " K:";
    info += fix.SpeedKmh;
    return info;
}

std::string nextPointNumber(const std::vector<std::string>& listing)
{
    return std::to_string(listing.size() + 1);
}

void appendPointLines(std::vector<std::string>& listing, const TGpsFix& fix, const TRunOptions& options,
                      std::string_view pointNumber, std::string_view pointInfo, int distance)
{
    if (options.FormatMN42)
        listing.push_back(mn42Line(fix, pointInfo));
    if (options.FormatAutoRoute)
        listing.push_back(autoRouteLine(fix, options, pointNumber));
    if (options.FormatCSV)
        listing.push_back(csvRow(fix, options, distance));
}

} // namespace kolvanto

#include "route/ListingFormats.h"

#include <array>

#include "core/Arithmetic.h"
#include "core/Conversions.h"

namespace kolvanto::route {

namespace {

std::string_view time6(const core::GpsFix& fix)
{
    return std::string_view(fix.time).substr(0, 6);
}

// At least two digits, as "%2.2d" writes a non-negative number.
std::string twoDigits(int value)
{
    std::string text = std::to_string(value);
    if (value >= 0 && text.size() < 2)
        text.insert(0, 1, '0');
    return text;
}

std::string autoRouteLineWith(const core::GpsFix& fix, const core::RunOptions& options, std::string_view pointNumber,
                              std::string_view timeLabel)
{
    std::string line(pointNumber);
    line += timeLabel;
    line += core::displayTime(fix.time, options);
    line += ";Speed: ";
    line += fix.speedKmh;
    line += "; H\xF6he :";
    line += fix.altitude;
    line += ';';
    line += core::withDecimalComma(fix.latitudeDecimal());
    line += ';';
    line += core::withDecimalComma(fix.longitudeDecimal());
    return line;
}

std::string ruleInfoHead(std::string_view pointNumber, const core::GpsFix& fix, int distance)
{
    std::string info(pointNumber);
    info += "-T:";
    info += time6(fix);
    info += " D:";
    info += std::to_string(distance);
    return info;
}

} // namespace

std::string mn42Line(const core::GpsFix& fix, std::string_view pointInfo)
{
    std::string line(pointInfo);
    line += "|-|-|-|-|-|-|-|-|-|-|";
    line += fix.longitudeDecimal();
    line += '|';
    line += fix.latitudeDecimal();
    line += "|-|-|";
    return line;
}

std::string autoRouteLine(const core::GpsFix& fix, const core::RunOptions& options, std::string_view pointNumber)
{
    return autoRouteLineWith(fix, options, pointNumber, " | Time: ");
}

std::string autoRouteStartLine(const core::GpsFix& fix, const core::RunOptions& options)
{
    return autoRouteLineWith(fix, options, "1", " | Start-Time: ");
}

std::string csvHeader(const core::RunOptions& options)
{
    static constexpr std::array<const char*, 14> names = {
        "Zeit",  "NB NMEA org", "\xD6L NMEA org", "NB Dez.Grad", "\xD6L Dez.Grad", "NB Gr.Min.Sek", "\xD6L Gr.Min.Sek",
        "Speed", "H\xF6he",     "Kurs",           "Distanz",     "Sat Ok",         "Sat Anzahl",    "HDOP"};
    std::string line;
    for (const char* name : names) {
        if (!line.empty())
            line += options.csvSeparator;
        line += name;
    }
    return line;
}

std::string csvRow(const core::GpsFix& fix, const core::RunOptions& options, int distance)
{
    // One string for the whole row, grown once: the all-fixes mode makes a row for every fix.
    const char dc = options.decimalChar;
    std::string line = core::displayTime(fix.time, options);
    line.reserve(192);
    const auto addText = [&line, &options](std::string_view text) {
        line += options.csvSeparator;
        line += text;
    };
    const auto addDecimal = [&line, &options, dc](std::string_view text) {
        line += options.csvSeparator;
        core::appendWithDecimalChar(line, text, dc);
    };
    addDecimal(fix.latitudeNmea);
    addDecimal(fix.longitudeNmea);
    addDecimal(fix.latitudeDecimal());
    addDecimal(fix.longitudeDecimal());
    addDecimal(fix.latitudeDms());
    addDecimal(fix.longitudeDms());
    addDecimal(fix.speedKmh);
    addDecimal(fix.altitude);
    addDecimal(fix.course);
    addText(std::to_string(distance));
    addText(fix.quality);
    addText(fix.satellites);
    addDecimal(fix.hdop);
    return line;
}

std::string startInfo(const core::GpsFix& fix)
{
    std::string info = "1T:";
    info += time6(fix);
    return info;
}

std::string distanceInfo(std::string_view pointNumber, const core::GpsFix& fix, int distance, int meterDist)
{
    std::string info = ruleInfoHead(pointNumber, fix, distance);
    info += " M";
    info += twoDigits(meterDist);
    info += "K:";
    info += fix.speedKmh;
    return info;
}

std::string timeInfo(std::string_view pointNumber, const core::GpsFix& fix, int distance)
{
    std::string info = ruleInfoHead(pointNumber, fix, distance);
    info += "K:";
    info += fix.speedKmh;
    return info;
}

std::string turnInfo(std::string_view pointNumber, const core::GpsFix& fix, int distance, int turnDegrees)
{
    std::string info = ruleInfoHead(pointNumber, fix, distance);
    info += "G:";
    info += std::to_string(turnDegrees);
    info += "K:";
    info += fix.speedKmh;
    return info;
}

std::string shapeInfo(std::string_view pointNumber, const core::GpsFix& fix, int distance)
{
    std::string info = ruleInfoHead(pointNumber, fix, distance);
    info += " Form";
    return info;
}

std::string stopInfo(std::string_view pointNumber, std::string_view startTime, std::string_view endTime, int minutes)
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

std::string allFixesInfo(std::string_view pointNumber, const core::GpsFix& fix, const core::RunOptions& options)
{
    std::string info(pointNumber);
    info += "-T:";
    info += core::displayTime(fix.time, options);
    info += " N:";
    info += fix.validLatitudeNmea;
    info += " O:";
    info += fix.validLongitudeNmea;
    info += " K:";
    info += fix.speedKmh;
    return info;
}

std::string pointNumberAfter(std::size_t pointsWritten)
{
    return std::to_string(pointsWritten + 1);
}

} // namespace kolvanto::route

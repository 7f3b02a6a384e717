#include "core/GpsFix.h"

#include <utility>

#include "core/Conversions.h"

namespace kolvanto::core {
void CoordinateTexts::zeroDecimals()
{
    m_latitudeDecimal.assign("0");
    m_longitudeDecimal.assign("0");
    m_decimalsDue = false;
}

void CoordinateTexts::setPosition(std::string_view latitudeNmea, std::string_view longitudeNmea, bool south, bool west,
                                  char decimalChar)
{
    m_latitudeNmea.assign(latitudeNmea);
    m_longitudeNmea.assign(longitudeNmea);
    m_south = south;
    m_west = west;
    m_decimalChar = decimalChar;
    m_decimalsDue = true;
    m_degreesDue = true;
}

void CoordinateTexts::setLatitudeDecimal(std::string text)
{
    makeDecimals();
    m_latitudeDecimal = std::move(text);
}

void CoordinateTexts::setLongitudeDecimal(std::string text)
{
    makeDecimals();
    m_longitudeDecimal = std::move(text);
}

void CoordinateTexts::setLatitudeDms(std::string text)
{
    makeDegrees();
    m_latitudeDms = std::move(text);
}

void CoordinateTexts::setLongitudeDms(std::string text)
{
    makeDegrees();
    m_longitudeDms = std::move(text);
}

const std::string& CoordinateTexts::latitudeDecimal() const
{
    makeDecimals();
    return m_latitudeDecimal;
}

const std::string& CoordinateTexts::longitudeDecimal() const
{
    makeDecimals();
    return m_longitudeDecimal;
}

const std::string& CoordinateTexts::latitudeDms() const
{
    makeDegrees();
    return m_latitudeDms;
}

const std::string& CoordinateTexts::longitudeDms() const
{
    makeDegrees();
    return m_longitudeDms;
}

bool CoordinateTexts::operator==(const CoordinateTexts& other) const
{
    return latitudeDecimal() == other.latitudeDecimal() && longitudeDecimal() == other.longitudeDecimal() &&
           latitudeDms() == other.latitudeDms() && longitudeDms() == other.longitudeDms();
}

void CoordinateTexts::makeDecimals() const
{
    if (!m_decimalsDue)
        return;
    m_latitudeDecimal = signedText(m_south, decimalDegreesText(m_latitudeNmea, m_decimalChar));
    m_longitudeDecimal = signedText(m_west, decimalDegreesText(m_longitudeNmea, m_decimalChar));
    m_decimalsDue = false;
}

void CoordinateTexts::makeDegrees() const
{
    if (!m_degreesDue)
        return;
    m_latitudeDms = signedText(m_south, degreesMinutesSeconds(m_latitudeNmea, m_decimalChar));
    m_longitudeDms = signedText(m_west, degreesMinutesSeconds(m_longitudeNmea, m_decimalChar));
    m_degreesDue = false;
}

} // namespace kolvanto::core

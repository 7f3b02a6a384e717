#pragma once

#include <QString>
#include <QStringList>

namespace kolvanto::test {

// A sentence with its correct checksum: "$" + body + "*" + two upper-case hex digits.
inline QString sentence(const QString& body)
{
    unsigned sum = 0;
    for (QChar c : body)
        sum ^= c.unicode() & 0xFFu;
    return QLatin1Char('$') + body + QLatin1Char('*') +
           QString::number(sum, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// The worked example's two pairs: the start point and, 3687 m on, a point of the distance rule.
inline QStringList workedExample()
{
    return {QStringLiteral("$GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*47"),
            QStringLiteral("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48"),
            QStringLiteral("$GPGGA,124019,4808.1234,N,01133.5000,E,1,07,1.1,552.8,M,46.9,M,,*4E"),
            QStringLiteral("$GPVTG,091.3,T,088.1,M,026.4,N,048.9,K*41")};
}

// Lines as memo text, each followed by a line break.
inline QString joinedLines(const QStringList& lines)
{
    return lines.join(u'\n') + u'\n';
}

} // namespace kolvanto::test

#include "ui/map/TileUrlTemplate.h"

namespace kolvanto::ui {

std::optional<TileUrlTemplate> TileUrlTemplate::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const char* placeholder : {"{z}", "{x}", "{y}"})
        if (!trimmed.contains(QLatin1String(placeholder)))
            return std::nullopt;
    // Braces other than those of the three placeholders would be left in the URL.
    QString rest = trimmed;
    rest.remove(QStringLiteral("{z}")).remove(QStringLiteral("{x}")).remove(QStringLiteral("{y}"));
    if (rest.contains(QLatin1Char('{')) || rest.contains(QLatin1Char('}')))
        return std::nullopt;
    TileUrlTemplate candidate(trimmed);
    const QUrl sample(candidate.filled(1, 0, 0), QUrl::StrictMode);
    const QString scheme = sample.scheme().toLower();
    if (!sample.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        sample.host().isEmpty() || !sample.userInfo().isEmpty())
        return std::nullopt;
    return candidate;
}

QUrl TileUrlTemplate::url(const core::TileId& tile) const
{
    return QUrl(filled(tile.zoom, tile.x, tile.y), QUrl::StrictMode);
}

QString TileUrlTemplate::filled(int zoom, int x, int y) const
{
    QString text = m_text;
    text.replace(QStringLiteral("{z}"), QString::number(zoom));
    text.replace(QStringLiteral("{x}"), QString::number(x));
    text.replace(QStringLiteral("{y}"), QString::number(y));
    return text;
}

} // namespace kolvanto::ui

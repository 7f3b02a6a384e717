#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "core/MapProjection.h"

namespace kolvanto::ui {

// The tile URL template of the settings file ([Karte] TileUrl): an http or https URL with a host
// in which {z}, {x} and {y} stand for the tile's zoom, column and row, each at least once:
// "https://tile.openstreetmap.org/{z}/{x}/{y}.png". Only these placeholders are replaced, and only
// by numbers, so the tile's address cannot change the server, the scheme or the path's shape.
class TileUrlTemplate {
public:
    // The template when it is usable; nothing for any other scheme, no host, a missing or unknown
    // placeholder, or a text that is no valid URL once filled in.
    static std::optional<TileUrlTemplate> parse(const QString& text);

    // The URL of the tile (its x wrapped into the world already).
    QUrl url(const core::TileId& tile) const;

private:
    explicit TileUrlTemplate(QString text) : m_text(std::move(text)) {}
    QString filled(int zoom, int x, int y) const;

    QString m_text;
};

} // namespace kolvanto::ui

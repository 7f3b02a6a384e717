#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "core/MapProjection.h"

namespace kolvanto::ui {

// Where the map's background tiles come from. The map says which tiles it shows; the source
// loads them as it can and hands each one over once it has it. Tiles the map no longer shows are
// forgotten; a tile that cannot be had is never reported, and the map shows its plain background
// there.
class TileSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The tiles in view, most wanted first (x wrapped into the world). Replaces what was wanted
    // before: tiles waiting for their turn and not in the list are dropped, downloads of them
    // stopped.
    virtual void want(const QList<core::TileId>& tiles) = 0;

    // The words the tiles' makers ask to be named with, shown in a corner of the map while any of
    // these tiles is in view; empty: none.
    QString attribution() const { return m_attribution; }
    void setAttribution(const QString& attribution) { m_attribution = attribution; }

signals:
    // A wanted tile has arrived.
    void tileReady(const core::TileId& tile, const QImage& image);

private:
    QString m_attribution;
};

} // namespace kolvanto::ui

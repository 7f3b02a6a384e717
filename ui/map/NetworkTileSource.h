#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "ui/map/TileSource.h"
#include "ui/map/TileUrlTemplate.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace kolvanto::ui {

// Tiles from a tile server, as its usage policy asks: a User-Agent "Kolvanto/<version>", a disk
// cache that keeps each tile as long as the server's headers allow (a fresh tile comes from it
// without a request) and is bounded in size, at most two downloads at a time, and nothing loaded
// that is not wanted. Replies come on the window's thread through Qt's event loop; nothing waits.
class NetworkTileSource : public TileSource {
    Q_OBJECT

public:
    static constexpr int kMaxDownloads = 2;
    static constexpr qint64 kCacheBytes = 200LL * 1024 * 1024;

    // cacheFolder: where the disk cache lives; empty: the "tiles" folder of the user's cache
    // folder (QStandardPaths::CacheLocation).
    NetworkTileSource(TileUrlTemplate urls, const QString& cacheFolder = {}, QObject* parent = nullptr);
    ~NetworkTileSource() override;

    void want(const QList<core::TileId>& tiles) override;

    // The folder of the disk cache.
    QString cacheFolder() const { return m_cacheFolder; }

private:
    void startDownloads();
    void finished(QNetworkReply* reply);

    TileUrlTemplate m_urls;
    QString m_cacheFolder;
    QNetworkAccessManager* m_network = nullptr;
    QList<core::TileId> m_waiting;                 // wanted, not yet asked for, in order
    QHash<QNetworkReply*, core::TileId> m_loading; // asked for, at most kMaxDownloads
    QList<core::TileId> m_failed;                  // not asked for again while this source lives
};

} // namespace kolvanto::ui

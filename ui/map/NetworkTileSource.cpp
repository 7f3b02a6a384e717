#include "ui/map/NetworkTileSource.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

#include "core/Version.h"

namespace kolvanto::ui {

namespace {

QString defaultCacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("tiles"));
}

} // namespace

NetworkTileSource::NetworkTileSource(TileUrlTemplate urls, const QString& cacheFolder, QObject* parent)
    : TileSource(parent), m_urls(std::move(urls)),
      m_cacheFolder(cacheFolder.isEmpty() ? defaultCacheFolder() : cacheFolder),
      m_network(new QNetworkAccessManager(this))
{
    auto* cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(m_cacheFolder);
    cache->setMaximumCacheSize(kCacheBytes);
    m_network->setCache(cache);
    // A tile server that redirects stays on http or https and never goes from https to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(m_network, &QNetworkAccessManager::finished, this, &NetworkTileSource::finished);
}

NetworkTileSource::~NetworkTileSource()
{
    // Downloads still running end without reporting to a source that is gone.
    disconnect(m_network, nullptr, this, nullptr);
    for (QNetworkReply* reply : m_loading.keys())
        reply->abort();
}

void NetworkTileSource::want(const QList<core::TileId>& tiles)
{
    m_waiting.clear();
    for (const core::TileId& tile : tiles)
        if (!m_failed.contains(tile) && !m_waiting.contains(tile))
            m_waiting.append(tile);
    // Downloads of tiles no longer shown stop; those still wanted go on.
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        if (m_waiting.removeAll(it.value()) > 0) {
            ++it;
            continue;
        }
        QNetworkReply* reply = it.key();
        it = m_loading.erase(it);
        reply->abort();
    }
    startDownloads();
}

void NetworkTileSource::startDownloads()
{
    while (m_loading.size() < kMaxDownloads && !m_waiting.isEmpty()) {
        const core::TileId tile = m_waiting.takeFirst();
        QNetworkRequest request(m_urls.url(tile));
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kolvanto/%1").arg(core::kVersion));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        request.setTransferTimeout(20000);
        m_loading.insert(m_network->get(request), tile);
    }
}

void NetworkTileSource::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    const auto found = m_loading.constFind(reply);
    if (found == m_loading.constEnd())
        return; // aborted as no longer wanted
    const core::TileId tile = found.value();
    m_loading.erase(found);
    QImage image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200)
        image.loadFromData(reply->readAll());
    if (image.isNull())
        m_failed.append(tile);
    else
        emit tileReady(tile, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    startDownloads();
}

} // namespace kolvanto::ui

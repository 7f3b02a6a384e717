#include "ui/map/MapScene.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "core/TrackThinning.h"

namespace kolvanto::ui {

namespace {

const QColor kBackground(0xee, 0xf0, 0xf2);
const QColor kGridLine(0xc4, 0xc9, 0xcf);
const QColor kGridText(0x80, 0x86, 0x8c);
const QColor kTrack(0x1d, 0x2f, 0x6f);
const QColor kSecondTrack(0xa0, 0x52, 0x2d); // sienna: every second part of a route in parts
const QColor kFittingGrey(0x6e, 0x73, 0x78);
const QColor kHighlight(0xff, 0xd4, 0x00);
const QColor kGroup(0x37, 0x47, 0x4f); // slate: a marker that stands for several points
// The grid's labels along the top edge end above this line.
constexpr double kTopLabelRow = 14;
// Points of the track line drawn with one call (see drawTrack).
constexpr std::size_t kTrackPiece = 32;

constexpr std::array kReasons{route::PointReason::Start,     route::PointReason::Distance, route::PointReason::Time,
                              route::PointReason::Direction, route::PointReason::Stop,     route::PointReason::AllFixes,
                              route::PointReason::Shape};
// The rings of removed points and the crosses of left-out fixes, in view pixels.
constexpr double kRingRadius = 4;
constexpr double kCrossHalf = 4;

// The degrees between grid lines: the smallest of these that leaves at least 90 pixels between them.
double gridStep(int zoom)
{
    const double pixelsPerDegree = core::worldSize(zoom) / 360.0;
    for (const double step : {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0})
        if (step * pixelsPerDegree >= 90)
            return step;
    return 45.0;
}

QString degreeText(double degrees, double step)
{
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(degrees, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(',')) + QChar(0x00B0);
}

QString lengthText(double metres)
{
    return metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000) : QStringLiteral("%1 m").arg(metres);
}

} // namespace

QColor reasonColour(route::PointReason reason)
{
    const route::ReasonColour colour = route::reasonColour(reason);
    return QColor(colour.red, colour.green, colour.blue);
}

QString reasonName(route::PointReason reason)
{
    switch (reason) {
    case route::PointReason::Start:
        return QStringLiteral("Start");
    case route::PointReason::Distance:
        return QStringLiteral("Entfernung");
    case route::PointReason::Time:
        return QStringLiteral("Zeit");
    case route::PointReason::Direction:
        return QStringLiteral("Richtungswechsel");
    case route::PointReason::Stop:
        return QStringLiteral("Stopp");
    case route::PointReason::AllFixes:
        return QStringLiteral("Alle Positionen");
    case route::PointReason::Shape:
        return QStringLiteral("Form");
    }
    return {};
}

quint64 MapScene::tileKey(const core::TileId& tile)
{
    return (static_cast<quint64>(tile.zoom) << 56) | (static_cast<quint64>(tile.x) << 28) |
           static_cast<quint64>(tile.y);
}

QColor MapScene::trackColour(int part)
{
    return part % 2 == 0 ? kTrack : kSecondTrack;
}

QColor MapScene::fittingGrey()
{
    return kFittingGrey;
}

void MapScene::setTrack(const std::vector<route::TrackPoint>& track)
{
    m_track.clear();
    m_track.reserve(track.size());
    m_trackLogLines.clear();
    m_trackLogLines.reserve(track.size());
    for (const route::TrackPoint& point : track) {
        m_track.push_back(core::project({point.latitude, point.longitude}, 0));
        m_trackLogLines.push_back(point.logLine);
    }
    buildTrackLines();
}

void MapScene::setFitting(const route::FittingReport& fitting)
{
    m_removedPixels.clear();
    for (const route::RoutePoint& point : fitting.removedPoints)
        m_removedPixels.push_back(core::project({point.latitude, point.longitude}, 0));
    m_leftOutPixels.clear();
    m_leftOutLogLines.clear();
    for (const route::TrackPoint& fix : fitting.leftOutFixes) {
        m_leftOutPixels.push_back(core::project({fix.latitude, fix.longitude}, 0));
        m_leftOutLogLines.push_back(fix.logLine);
    }
    std::ranges::sort(m_leftOutLogLines);
    m_partStarts = fitting.partStartLogLines;
    std::ranges::sort(m_partStarts);
    buildTrackLines();
}

// A fix belongs to the last part that begins at or before its log line (fixes before the first
// part's start to the first part). A part's line begins at the last fix of the part before, so
// that the parts join up as the route does; a left-out fix is no point of any line.
void MapScene::buildTrackLines()
{
    m_thinned.clear();
    m_trackLines.clear();
    if (m_leftOutLogLines.empty() && m_partStarts.size() < 2)
        return; // m_track is the one line
    const core::WorldPoint* last = nullptr;
    for (std::size_t i = 0; i < m_track.size(); ++i) {
        const int logLine = m_trackLogLines[i];
        if (std::ranges::binary_search(m_leftOutLogLines, logLine))
            continue;
        const auto after = std::ranges::upper_bound(m_partStarts, logLine) - m_partStarts.begin();
        const int part = std::max(0, static_cast<int>(after) - 1);
        if (m_trackLines.empty() || m_trackLines.back().part != part) {
            m_trackLines.push_back({part, {}});
            if (last)
                m_trackLines.back().points.push_back(*last);
        }
        m_trackLines.back().points.push_back(m_track[i]);
        last = &m_track[i];
    }
}

void MapScene::setPoints(const std::vector<route::RoutePoint>& points)
{
    m_points = points;
    m_pointPixels.clear();
    for (const route::RoutePoint& point : points)
        m_pointPixels.push_back(core::project({point.latitude, point.longitude}, 0));
    if (selected >= static_cast<int>(m_points.size()))
        selected = -1;
    m_starts.clear();
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i)
        if (m_points[static_cast<std::size_t>(i)].reason == route::PointReason::Start)
            m_starts.push_back(i);
    m_groups.clear();
    m_layoutValid = false;
}

const std::vector<std::vector<core::WorldPoint>>& MapScene::thinned()
{
    auto found = m_thinned.find(zoom);
    if (found == m_thinned.end()) {
        // A few zoom levels are kept; going back and forth between them costs nothing.
        if (m_thinned.size() >= 4)
            m_thinned.erase(m_thinned.begin());
        std::vector<std::vector<core::WorldPoint>> lines;
        if (m_trackLines.empty()) {
            lines.push_back(core::thinnedTrack(m_track, zoom));
        } else {
            lines.reserve(m_trackLines.size());
            for (const TrackLine& line : m_trackLines)
                lines.push_back(core::thinnedTrack(line.points, zoom));
        }
        found = m_thinned.emplace(zoom, std::move(lines)).first;
    }
    return found->second;
}

QPointF MapScene::viewPosition(core::WorldPoint zoomZero) const
{
    const double scale = std::ldexp(1.0, zoom);
    return {zoomZero.x * scale - origin.x, zoomZero.y * scale - origin.y};
}

QPointF MapScene::pointPosition(int index) const
{
    return viewPosition(m_pointPixels.at(static_cast<std::size_t>(index)));
}

namespace {

int digitsOf(int number)
{
    int digits = 1;
    for (; number >= 10 && digits < 10; number /= 10)
        ++digits;
    return digits;
}

QString groupText(int first, int last)
{
    return QStringLiteral("%1\u2013%2").arg(first + 1).arg(last + 1);
}

quint64 cellKey(qint64 column, qint64 row)
{
    return (static_cast<quint64>(column + (qint64(1) << 31)) << 32) | static_cast<quint64>(row + (qint64(1) << 31));
}

} // namespace

void MapScene::setFont(const QFont& font)
{
    m_font = font;
    m_measured = false;
    m_groups.clear();
    m_layoutValid = false;
}

QFont MapScene::markerFont() const
{
    QFont marker = m_font;
    marker.setPointSizeF(7);
    marker.setBold(true);
    return marker;
}

QFont MapScene::countFont() const
{
    QFont count = markerFont();
    count.setPointSizeF(6.5);
    return count;
}

// Numbers are measured by their digits (the digits of the fonts in use are all of one width), so
// that laying out a hundred thousand markers asks the font a few dozen times.
void MapScene::measure()
{
    if (m_measured)
        return;
    m_measured = true;
    const QFontMetricsF numbers(markerFont());
    const QFontMetricsF counts(countFont());
    for (int digits = 1; digits < static_cast<int>(m_digitsWidth.size()); ++digits) {
        m_digitsWidth[static_cast<std::size_t>(digits)] = numbers.horizontalAdvance(QString(digits, QLatin1Char('8')));
        m_countDigitsWidth[static_cast<std::size_t>(digits)] =
            counts.horizontalAdvance(QString(digits, QLatin1Char('8')));
    }
    m_dashWidth = numbers.horizontalAdvance(QChar(0x2013));
    m_countHeight = counts.height() + 1;
}

QRectF MapScene::singleBadge(int index) const
{
    const double width =
        std::max(2.0 * kMarkerRadius, m_digitsWidth[static_cast<std::size_t>(digitsOf(index + 1))] + 8);
    return {-width / 2, -double(kMarkerRadius), width, 2.0 * kMarkerRadius};
}

QRectF MapScene::groupBadge(int first, int last) const
{
    const double text = m_digitsWidth[static_cast<std::size_t>(digitsOf(first + 1))] + m_dashWidth +
                        m_digitsWidth[static_cast<std::size_t>(digitsOf(last + 1))];
    const double width = std::max(2.0 * kMarkerRadius, text + 10);
    return {-width / 2, -double(kMarkerRadius), width, 2.0 * kMarkerRadius};
}

QRectF MapScene::countBubble(const QRectF& badge, int count) const
{
    const double height = m_countHeight;
    const double width = std::max(height, m_countDigitsWidth[static_cast<std::size_t>(digitsOf(count))] + 6);
    return {badge.right() - width / 2 - 2, badge.top() - height / 2 - 1, width, height};
}

const std::vector<PointGroup>& MapScene::groups(int atZoom)
{
    if (const auto found = m_groups.find(atZoom); found != m_groups.end())
        return found->second;
    if (m_groups.size() >= 4)
        m_groups.erase(m_groups.begin());
    measure();
    const double scale = std::ldexp(1.0, atZoom);
    const int pointCount = static_cast<int>(m_points.size());

    // A group in the making: its place at the zoom and what its marker covers there.
    struct Growing {
        PointGroup group;
        QPointF at;
        QRectF covers;
        bool alive = true;
    };
    auto footprint = [this](const PointGroup& group) {
        if (group.count == 1)
            return singleBadge(group.first);
        const QRectF badge = groupBadge(group.first, group.last);
        return badge.united(countBubble(badge, group.count));
    };
    // Cells as large as the largest marker: markers that overlap have their places in the same
    // cell or in neighbouring ones, so a point looks only into nine cells and n points are grouped
    // in O(n).
    const QRectF largest = [&] {
        const QRectF badge = groupBadge(pointCount, pointCount);
        return badge.united(countBubble(badge, std::max(pointCount, 1)));
    }();
    const double cellWidth = largest.width() + 2;
    const double cellHeight = largest.height() + 2;
    std::vector<Growing> growing;
    growing.reserve(m_points.size());
    // Each cell's groups as a list through `next`, newest first; groups taken into another stay
    // in their lists, marked as no longer alive.
    std::unordered_map<quint64, int> firstInCell;
    firstInCell.reserve(m_points.size());
    std::vector<int> next;
    next.reserve(m_points.size());
    auto cellOf = [&](QPointF at) {
        return std::pair<qint64, qint64>(static_cast<qint64>(std::floor(at.x() / cellWidth)),
                                         static_cast<qint64>(std::floor(at.y() / cellHeight)));
    };
    // The live groups whose markers overlap the area (with a pixel between them), but `skip`.
    std::vector<int> found;
    auto overlapping = [&](QPointF at, const QRectF& area, int skip) -> const std::vector<int>& {
        found.clear();
        const auto [column, row] = cellOf(at);
        const QRectF wanted = area.adjusted(-1, -1, 1, 1);
        for (qint64 c = column - 1; c <= column + 1; ++c)
            for (qint64 r = row - 1; r <= row + 1; ++r) {
                const auto cell = firstInCell.find(cellKey(c, r));
                if (cell == firstInCell.end())
                    continue;
                for (int g = cell->second; g >= 0; g = next[static_cast<std::size_t>(g)]) {
                    const Growing& other = growing[static_cast<std::size_t>(g)];
                    if (g != skip && other.alive && other.covers.intersects(wanted))
                        found.push_back(g);
                }
            }
        return found;
    };
    // Takes the points of `taken` into `keeper`, the longer list of members kept and the shorter
    // appended, so that no point is copied more than O(log n) times.
    auto takeIn = [&](Growing& keeper, Growing& taken) {
        PointGroup& kept = keeper.group;
        PointGroup& other = taken.group;
        if (kept.count == 1)
            kept.members.push_back(kept.first);
        if (other.count == 1)
            other.members.push_back(other.first);
        if (other.members.size() > kept.members.size())
            std::swap(kept.members, other.members);
        kept.members.insert(kept.members.end(), other.members.begin(), other.members.end());
        kept.count += other.count;
        kept.first = std::min(kept.first, other.first);
        kept.last = std::max(kept.last, other.last);
        kept.low = {std::min(kept.low.x, other.low.x), std::min(kept.low.y, other.low.y)};
        kept.high = {std::max(kept.high.x, other.high.x), std::max(kept.high.y, other.high.y)};
        keeper.covers = footprint(kept).translated(keeper.at);
        taken.alive = false;
        std::vector<int>().swap(other.members);
    };
    for (int i = 0; i < pointCount; ++i) {
        if (m_points[static_cast<std::size_t>(i)].reason == route::PointReason::Start)
            continue;
        const core::WorldPoint world = m_pointPixels[static_cast<std::size_t>(i)];
        const QPointF at(world.x * scale, world.y * scale);
        const QRectF badge = singleBadge(i).translated(at);
        const std::vector<int>& near = overlapping(at, badge, -1);
        Growing fresh{{world, world, world, i, i, 1, {}}, at, badge};
        if (near.empty()) {
            const auto [column, row] = cellOf(at);
            const auto cell = firstInCell.try_emplace(cellKey(column, row), -1).first;
            next.push_back(cell->second);
            cell->second = static_cast<int>(growing.size());
            growing.push_back(std::move(fresh));
            continue;
        }
        const int target = *std::ranges::min_element(near, {}, [&](int g) {
            const QPointF d = growing[static_cast<std::size_t>(g)].at - at;
            return QPointF::dotProduct(d, d);
        });
        takeIn(growing[static_cast<std::size_t>(target)], fresh);
        // Grown, it may now overlap neighbours: it takes them in until it overlaps none.
        for (;;) {
            const Growing& keeper = growing[static_cast<std::size_t>(target)];
            const std::vector<int> more = overlapping(keeper.at, keeper.covers, target);
            if (more.empty())
                break;
            for (const int g : more)
                takeIn(growing[static_cast<std::size_t>(target)], growing[static_cast<std::size_t>(g)]);
        }
    }
    std::vector<PointGroup> result;
    for (Growing& entry : growing)
        if (entry.alive) {
            std::ranges::sort(entry.group.members);
            result.push_back(std::move(entry.group));
        }
    std::ranges::sort(result, {}, &PointGroup::first);
    return m_groups.emplace(atZoom, std::move(result)).first->second;
}

namespace {

QRectF dotAround(QPointF at, double radius)
{
    return {at.x() - radius, at.y() - radius, 2 * radius, 2 * radius};
}

} // namespace

// Groups and single points in view, then the start (raised above its place when another marker
// covers it, so that a round trip's last point does not hide it), then the highlighted point.
void MapScene::layOutMarkers(QSizeF size)
{
    const LayoutKey key{zoom, origin, size, selected};
    if (m_layoutValid && key == m_layoutKey)
        return;
    m_layoutKey = key;
    m_layoutValid = true;
    m_markers.clear();
    const std::vector<PointGroup>& all = groups(zoom);
    const QRectF view(QPointF(-20, -20), size + QSizeF(40, 40));
    std::vector<int> visible;
    for (int g = 0; g < static_cast<int>(all.size()); ++g)
        if (view.contains(viewPosition(all[static_cast<std::size_t>(g)].anchor)))
            visible.push_back(g);
    std::vector<int> starts;
    for (const int start : m_starts)
        if (view.contains(pointPosition(start)))
            starts.push_back(start);
    m_markersNumbered = visible.size() + starts.size() <= kMaxNumberedMarkers;
    measure();
    auto badgeOf = [&](int index, QPointF at) {
        return m_markersNumbered ? singleBadge(index).translated(at) : dotAround(at, kDotRadius);
    };
    for (const bool groupsNow : {false, true})
        for (const int g : visible) {
            const PointGroup& group = all[static_cast<std::size_t>(g)];
            if ((group.count > 1) != groupsNow)
                continue;
            MapMarker marker;
            marker.first = group.first;
            marker.last = group.last;
            marker.count = group.count;
            marker.at = viewPosition(group.anchor);
            if (group.count == 1) {
                marker.badge = badgeOf(group.first, marker.at);
            } else if (m_markersNumbered) {
                marker.group = g;
                marker.badge = groupBadge(group.first, group.last).translated(marker.at);
                marker.bubble = countBubble(marker.badge, group.count);
            } else {
                marker.group = g;
                marker.badge = dotAround(marker.at, kGroupDotRadius);
            }
            m_markers.push_back(marker);
        }
    const std::size_t others = m_markers.size();
    for (const int index : starts) {
        MapMarker marker;
        marker.first = marker.last = index;
        marker.at = pointPosition(index);
        marker.badge = badgeOf(index, marker.at);
        const QRectF covered = marker.badge.adjusted(-1, -1, 1, 1);
        const bool hidden = std::any_of(m_markers.begin(), m_markers.begin() + static_cast<std::ptrdiff_t>(others),
                                        [&](const MapMarker& other) { return other.footprint().intersects(covered); });
        if (hidden) {
            // Above its place, else below, left or right, where it covers no other marker.
            marker.raised = true;
            const QRectF home = marker.badge;
            const double up = home.height() + 10;
            const double side = home.width() + 14;
            for (const QPointF offset : {QPointF(0, -up), QPointF(0, up), QPointF(-side, 0), QPointF(side, 0)}) {
                marker.badge = home.translated(offset);
                const QRectF moved = marker.badge.adjusted(-1, -1, 1, 1);
                if (std::none_of(m_markers.begin(), m_markers.begin() + static_cast<std::ptrdiff_t>(others),
                                 [&](const MapMarker& other) { return other.footprint().intersects(moved); }))
                    break;
                marker.badge = home.translated(0, -up);
            }
        }
        m_markers.push_back(marker);
    }
    if (selected >= 0 && selected < static_cast<int>(m_points.size()) && view.contains(pointPosition(selected))) {
        MapMarker marker;
        marker.first = marker.last = selected;
        marker.at = pointPosition(selected);
        marker.badge = singleBadge(selected).translated(marker.at);
        marker.highlighted = true;
        // The start keeps its raised place when highlighted.
        for (const MapMarker& start : m_markers)
            if (start.raised && start.first == selected) {
                marker.badge.moveCenter(start.badge.center());
                marker.raised = true;
            }
        m_markers.push_back(marker);
    }
}

const std::vector<MapMarker>& MapScene::markers(QSizeF size)
{
    layOutMarkers(size);
    return m_markers;
}

const MapMarker* MapScene::markerAt(QPointF position, QSizeF size)
{
    layOutMarkers(size);
    for (auto marker = m_markers.rbegin(); marker != m_markers.rend(); ++marker) {
        const double slop = marker->highlighted ? 4 : (m_markersNumbered ? 1 : 2);
        if (marker->badge.adjusted(-slop, -slop, slop, slop).contains(position))
            return &*marker;
    }
    return nullptr;
}

int MapScene::pointAt(QPointF position, QSizeF size)
{
    const MapMarker* marker = markerAt(position, size);
    return marker && !marker->isGroup() ? marker->first : -1;
}

bool MapScene::bounds(core::WorldPoint& topLeft, core::WorldPoint& bottomRight) const
{
    if (m_track.empty() && m_pointPixels.empty())
        return false;
    topLeft = {1e9, 1e9};
    bottomRight = {-1e9, -1e9};
    // Left-out fixes are no part of it: a jump may lie far off the drive.
    for (const auto* list : {&m_track, &m_pointPixels, &m_removedPixels})
        for (const core::WorldPoint& point : *list) {
            topLeft = {std::min(topLeft.x, point.x), std::min(topLeft.y, point.y)};
            bottomRight = {std::max(bottomRight.x, point.x), std::max(bottomRight.y, point.y)};
        }
    return true;
}

void MapScene::draw(QPainter& painter, QSizeF size)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawBackground(painter, size);
    // The attribution stands beside the tiles it names: not while none is in view yet (or ever,
    // without a network).
    m_attributionDrawn = tilesShown && drawTiles(painter, size) && !attribution.isEmpty();
    drawTrack(painter, size);
    drawFitting(painter, size);
    drawMarkers(painter, size);
    drawLegend(painter, size);
    drawScaleBar(painter, size);
    if (m_attributionDrawn)
        drawAttribution(painter, size);
}

void MapScene::drawBackground(QPainter& painter, QSizeF size) const
{
    painter.fillRect(QRectF(QPointF(0, 0), size), kBackground);
    drawGrid(painter, size);
}

// Meridians and parallels every few degrees, labelled at the top and left edges.
void MapScene::drawGrid(QPainter& painter, QSizeF size) const
{
    const double step = gridStep(zoom);
    const core::LatLon topLeft = core::unproject(origin, zoom);
    const core::LatLon bottomRight = core::unproject({origin.x + size.width(), origin.y + size.height()}, zoom);
    QFont labelFont = m_font;
    labelFont.setPointSizeF(7.5);
    painter.setFont(labelFont);
    for (double lon = std::ceil(topLeft.longitude / step) * step; lon <= bottomRight.longitude; lon += step) {
        const double x = core::project({0, lon}, zoom).x - origin.x;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        painter.setPen(kGridText);
        painter.drawText(QPointF(x + 3, 12), degreeText(lon, step));
    }
    for (double lat = std::ceil(bottomRight.latitude / step) * step; lat <= topLeft.latitude; lat += step) {
        const double y = core::project({lat, 0}, zoom).y - origin.y;
        painter.setPen(QPen(kGridLine, 1));
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
        // Not into the row of the longitudes.
        if (y - 12 < kTopLabelRow)
            continue;
        painter.setPen(kGridText);
        painter.drawText(QPointF(3, y - 3), degreeText(lat, step));
    }
}

// True when a tile, or a stand-in for one, was drawn.
bool MapScene::drawTiles(QPainter& painter, QSizeF size) const
{
    if (!tiles)
        return false;
    bool drawn = false;
    const core::TileRange range = core::visibleTiles(origin, size.width(), size.height(), zoom);
    for (int y = range.firstY; y <= range.lastY; ++y)
        for (int x = range.firstX; x <= range.lastX; ++x) {
            const int column = core::wrappedTileX(x, zoom);
            const QPointF at(x * double(core::kTileSize) - origin.x, y * double(core::kTileSize) - origin.y);
            const QRectF target(at, QSizeF(core::kTileSize, core::kTileSize));
            if (const auto found = tiles->constFind(tileKey({zoom, column, y})); found != tiles->constEnd()) {
                painter.drawImage(target, *found);
                drawn = true;
                continue;
            }
            // Until it arrives, the quarter of the tile one zoom level out stands in for it.
            const auto parent = tiles->constFind(tileKey({zoom - 1, column / 2, y / 2}));
            if (zoom > 0 && parent != tiles->constEnd()) {
                const double half = core::kTileSize / 2.0;
                painter.drawImage(target, *parent, QRectF((column % 2) * half, (y % 2) * half, half, half));
                drawn = true;
            }
        }
    return drawn;
}

void MapScene::drawTrack(QPainter& painter, QSizeF size)
{
    const std::vector<std::vector<core::WorldPoint>>& lines = thinned();
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawLine(painter, size, lines[i], trackColour(m_trackLines.empty() ? 0 : m_trackLines[i].part));
}

void MapScene::drawLine(QPainter& painter, QSizeF size, const std::vector<core::WorldPoint>& line, const QColor& colour)
{
    const std::vector<core::PointRun> runs =
        core::visibleRuns(line, origin.x - 4, origin.y - 4, origin.x + size.width() + 4, origin.y + size.height() + 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Round joins and caps cost the drawing two to four times as much as bevelled joins and square
    // caps, which look the same on a line three pixels wide.
    painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // Short pieces: a wide, smooth line is outlined and filled as one shape, and the cost of that
    // grows much faster than its length where a long track crosses itself again and again.
    QPolygonF piece;
    for (const core::PointRun& run : runs) {
        if (run.first == run.last) {
            painter.drawPoint(QPointF(line[run.first].x - origin.x, line[run.first].y - origin.y));
            continue;
        }
        for (std::size_t first = run.first; first < run.last; first += kTrackPiece) {
            const std::size_t last = std::min(run.last, first + kTrackPiece);
            piece.resize(static_cast<qsizetype>(last - first + 1));
            for (std::size_t i = first; i <= last; ++i)
                piece[static_cast<qsizetype>(i - first)] = QPointF(line[i].x - origin.x, line[i].y - origin.y);
            painter.drawPolyline(piece);
        }
    }
    painter.restore();
}

// Over the track and under the markers: the removed points' rings, then the left-out fixes'
// crosses, those in view.
void MapScene::drawFitting(QPainter& painter, QSizeF size) const
{
    if (m_removedPixels.empty() && m_leftOutPixels.empty())
        return;
    const QRectF view(QPointF(-8, -8), size + QSizeF(16, 16));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kFittingGrey, 1.5));
    painter.setBrush(Qt::NoBrush);
    for (const core::WorldPoint& point : m_removedPixels)
        if (const QPointF at = viewPosition(point); view.contains(at))
            painter.drawEllipse(at, kRingRadius, kRingRadius);
    painter.setPen(QPen(kFittingGrey, 2));
    for (const core::WorldPoint& fix : m_leftOutPixels)
        if (const QPointF at = viewPosition(fix); view.contains(at)) {
            painter.drawLine(at + QPointF(-kCrossHalf, -kCrossHalf), at + QPointF(kCrossHalf, kCrossHalf));
            painter.drawLine(at + QPointF(-kCrossHalf, kCrossHalf), at + QPointF(kCrossHalf, -kCrossHalf));
        }
    painter.restore();
}

void MapScene::drawMarkers(QPainter& painter, QSizeF size)
{
    layOutMarkers(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFont numberFont = markerFont();
    const QFont counts = countFont();
    // A raised marker's stem runs under the markers it was raised above.
    for (const MapMarker& marker : m_markers)
        if (marker.raised) {
            painter.setPen(QPen(Qt::black, 1.5));
            painter.drawLine(marker.at, QPointF(std::clamp(marker.at.x(), marker.badge.left(), marker.badge.right()),
                                                std::clamp(marker.at.y(), marker.badge.top(), marker.badge.bottom())));
        }
    for (const MapMarker& marker : m_markers) {
        const QColor colour =
            marker.isGroup() ? kGroup : ui::reasonColour(m_points[static_cast<std::size_t>(marker.first)].reason);
        if (!m_markersNumbered && !marker.highlighted) {
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(colour);
            painter.drawEllipse(marker.badge);
            continue;
        }
        if (marker.highlighted) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(kHighlight);
            painter.drawRoundedRect(marker.badge.adjusted(-4, -4, 4, 4), kMarkerRadius + 4, kMarkerRadius + 4);
        }
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(colour);
        painter.drawRoundedRect(marker.badge, kMarkerRadius, kMarkerRadius);
        painter.setPen(Qt::white);
        painter.setFont(numberFont);
        painter.drawText(marker.badge, Qt::AlignCenter,
                         marker.isGroup() ? groupText(marker.first, marker.last) : QString::number(marker.first + 1));
        if (!marker.isGroup())
            continue;
        // How many points the group holds, in a bubble on its top right corner.
        const QRectF bubble = marker.bubble;
        const double height = bubble.height();
        painter.setPen(QPen(kGroup, 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(bubble, height / 2, height / 2);
        painter.setPen(kGroup);
        painter.setFont(counts);
        painter.drawText(bubble, Qt::AlignCenter, QString::number(marker.count));
    }
    painter.restore();
}

// The reasons of the points at hand, each with its colour, the group marker when one is in view,
// and the removed points' ring and the left-out fixes' cross when there are any: in the right
// corner (top or bottom) that covers fewer markers, never over the grid's labels along the top
// and left edges, the scale bar or the attribution.
void MapScene::drawLegend(QPainter& painter, QSizeF size)
{
    m_legendBox = {};
    enum class Glyph { Dot, Group, Ring, Cross };
    struct Entry {
        QString name;
        QColor colour;
        Glyph glyph = Glyph::Dot;
    };
    std::vector<Entry> shown;
    for (const route::PointReason reason : kReasons)
        if (std::ranges::any_of(m_points, [reason](const route::RoutePoint& p) { return p.reason == reason; }))
            shown.push_back({reasonName(reason), ui::reasonColour(reason)});
    if (shown.empty())
        return;
    if (std::ranges::any_of(m_markers, &MapMarker::isGroup))
        shown.push_back({QStringLiteral("Mehrere Punkte"), kGroup, Glyph::Group});
    if (!m_removedPixels.empty())
        shown.push_back({QStringLiteral("Gestrichen (Punktgrenze)"), kFittingGrey, Glyph::Ring});
    if (!m_leftOutPixels.empty())
        shown.push_back({QStringLiteral("\u00DCbergangene Position"), kFittingGrey, Glyph::Cross});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont legendFont = m_font;
    legendFont.setPointSizeF(8.5);
    legendFont.setBold(false);
    painter.setFont(legendFont);
    const QFontMetricsF metrics(legendFont);
    double textWidth = 0;
    for (const Entry& entry : shown)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(entry.name));
    const double row = std::max(16.0, metrics.height() + 2);
    const QSizeF boxSize(textWidth + 34, row * static_cast<double>(shown.size()) + 8);
    const double left = size.width() - boxSize.width() - 8;
    const double bottomEdge = (m_attributionDrawn ? attributionBox(size).top() : size.height()) - 8;
    const QRectF top(QPointF(left, kTopLabelRow + 4), boxSize);
    const QRectF bottom(QPointF(left, bottomEdge - boxSize.height()), boxSize);
    auto covered = [this](const QRectF& box) {
        return std::ranges::count_if(m_markers,
                                     [&box](const MapMarker& marker) { return marker.badge.intersects(box); });
    };
    const QRectF box = covered(bottom) < covered(top) ? bottom : top;
    painter.setPen(QPen(QColor(0x90, 0x96, 0x9c), 1));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(box, 4, 4);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const double y = box.top() + 4 + row * static_cast<double>(i);
        const QPointF centre(box.left() + 12, y + row / 2);
        const Entry& entry = shown[i];
        switch (entry.glyph) {
        case Glyph::Dot:
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(entry.colour);
            painter.drawEllipse(centre, 6, 6);
            break;
        case Glyph::Group:
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(entry.colour);
            painter.drawRoundedRect(QRectF(box.left() + 5, y + row / 2 - 6, 14, 12), 5, 5);
            break;
        case Glyph::Ring:
            painter.setPen(QPen(entry.colour, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, kRingRadius, kRingRadius);
            break;
        case Glyph::Cross:
            painter.setPen(QPen(entry.colour, 2));
            painter.drawLine(centre + QPointF(-kCrossHalf, -kCrossHalf), centre + QPointF(kCrossHalf, kCrossHalf));
            painter.drawLine(centre + QPointF(-kCrossHalf, kCrossHalf), centre + QPointF(kCrossHalf, -kCrossHalf));
            break;
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(box.left() + 24, y, textWidth + 8, row), Qt::AlignVCenter | Qt::AlignLeft, entry.name);
    }
    painter.restore();
    m_legendBox = box;
}

// A bar of a round length of at most 120 pixels, measured at the view's middle latitude.
void MapScene::drawScaleBar(QPainter& painter, QSizeF size) const
{
    const double latitude = core::unproject({origin.x, origin.y + size.height() / 2}, zoom).latitude;
    const double metresPerPixel = core::metresPerPixel(latitude, zoom);
    const double metres = core::niceScaleLength(120 * metresPerPixel);
    if (metres <= 0)
        return;
    const double pixels = metres / metresPerPixel;
    const QPointF left(10, size.height() - 12);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(left.x() - 4, left.y() - 18, pixels + 8, 24), QColor(255, 255, 255, 200));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(left, left + QPointF(pixels, 0));
    painter.drawLine(left, left + QPointF(0, -6));
    painter.drawLine(left + QPointF(pixels, 0), left + QPointF(pixels, -6));
    QFont scaleFont = m_font;
    scaleFont.setPointSizeF(8);
    scaleFont.setBold(false);
    painter.setFont(scaleFont);
    painter.drawText(QPointF(left.x() + 4, left.y() - 6), lengthText(metres));
    painter.restore();
}

QRectF MapScene::attributionBox(QSizeF size) const
{
    QFont small = m_font;
    small.setPointSizeF(7.5);
    small.setBold(false);
    const QFontMetricsF metrics(small);
    const double width = metrics.horizontalAdvance(attribution) + 8;
    return {size.width() - width, size.height() - metrics.height() - 4, width, metrics.height() + 4};
}

void MapScene::drawAttribution(QPainter& painter, QSizeF size) const
{
    painter.save();
    QFont small = m_font;
    small.setPointSizeF(7.5);
    small.setBold(false);
    painter.setFont(small);
    const QRectF box = attributionBox(size);
    painter.fillRect(box, QColor(255, 255, 255, 200));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(box, Qt::AlignCenter, attribution);
    painter.restore();
}

} // namespace kolvanto::ui

// The map with a day-long log, offscreen: reading the track, then drawing it into a 1024 x 768
// image at several zoom levels, whole redraws of the map (grid, track, markers, legend, scale
// bar) after a pan and after a zoom step, and whole redraws with a marker for every fix, grouped
// where they would overlap.
//
//     map_bench LOG [ROUNDS]
//
// Prints one line per measurement: "name median-milliseconds". Goal: every track draw under 50 ms.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/GpsFix.h"
#include "core/LocaleChars.h"
#include "core/RuleSettings.h"
#include "core/RunOptions.h"
#include "route/LogLines.h"
#include "route/MapPoints.h"
#include "route/RouteRun.h"
#include "ui/map/MapScene.h"

namespace {

using kolvanto::ui::MapScene;

constexpr QSize kView(1024, 768);
constexpr double kGoalMs = 50;

class QuietHost : public kolvanto::route::RouteHost {
public:
    kolvanto::core::BoxAnswer askAbortOrIgnore(const std::string&) override
    {
        return kolvanto::core::BoxAnswer::Ignore;
    }
    void showProgress(const std::string&, const std::vector<std::string>&) override {}
};

double milliseconds(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Puts the middle of the zoom-0 box into the middle of the view at the zoom.
void centre(MapScene& scene, kolvanto::core::WorldPoint middle, int zoom)
{
    const double scale = std::ldexp(1.0, zoom);
    scene.zoom = zoom;
    scene.origin = {middle.x * scale - kView.width() / 2.0, middle.y * scale - kView.height() / 2.0};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_bench LOG [ROUNDS]\n");
        return 64;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 66;
    const std::string bytes = file.readAll().toStdString();
    const std::vector<std::string_view> lines = kolvanto::route::splitLines(bytes);
    kolvanto::core::RunOptions options;
    kolvanto::core::setLocaleChars(options, ',', ':');

    std::vector<kolvanto::route::TrackPoint> track;
    const double readMs = milliseconds([&] { track = kolvanto::route::logTrack(lines, options); });
    kolvanto::core::GpsFix fix;
    QuietHost host;
    const kolvanto::route::RunResult run =
        kolvanto::route::generateRoute(lines, kolvanto::core::RuleSettings{}, fix, options, host);
    std::printf("fixes %zu, route points %zu\n", track.size(), run.points.size());
    std::printf("read-track %.1f\n", readMs);

    MapScene scene;
    scene.setTrack(track);
    scene.setPoints(run.points);
    kolvanto::core::WorldPoint topLeft;
    kolvanto::core::WorldPoint bottomRight;
    scene.bounds(topLeft, bottomRight);
    const kolvanto::core::WorldPoint middle{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    const int fitZoom = kolvanto::core::zoomToFit(topLeft, bottomRight, kView.width(), kView.height());

    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    bool missed = false;
    for (const int zoom : {fitZoom, fitZoom + 2, fitZoom + 4, 14, 16, 18}) {
        std::vector<double> cold;
        std::vector<double> warm;
        for (int round = 0; round < rounds; ++round) {
            scene.setTrack(track); // forgets the thinned lines
            centre(scene, middle, zoom);
            image.fill(Qt::white);
            QPainter painter(&image);
            cold.push_back(milliseconds([&] { scene.drawTrack(painter, QSizeF(kView)); }));
            warm.push_back(milliseconds([&] { scene.drawTrack(painter, QSizeF(kView)); }));
        }
        const double worst = std::max(median(cold), median(warm));
        missed = missed || worst >= kGoalMs;
        std::printf("track-zoom-%d first %.1f again %.1f %s\n", zoom, median(cold), median(warm),
                    worst < kGoalMs ? "ok" : "MISSED");
    }

    // Whole redraws as the user moves the map: a pan of 40 pixels, and a step to a zoom level whose
    // thinned line is not at hand (six levels in turn, more than the scene keeps).
    scene.setTrack(track);
    centre(scene, middle, fitZoom + 2);
    std::vector<double> pans;
    std::vector<double> zooms;
    for (int round = 0; round < rounds * 4; ++round) {
        QPainter painter(&image);
        scene.origin.x += 40;
        pans.push_back(milliseconds([&] { scene.draw(painter, QSizeF(kView)); }));
        centre(scene, middle, fitZoom + round % 6);
        zooms.push_back(milliseconds([&] { scene.draw(painter, QSizeF(kView)); }));
    }
    std::printf("redraw-after-pan %.1f\n", median(pans));
    std::printf("redraw-after-zoom %.1f\n", median(zooms));

    // A marker for every fix (all-fixes mode): the points gathered into groups at a zoom not seen
    // before, then the whole map drawn; and again after a pan, with the groups at hand.
    kolvanto::core::RuleSettings everyFix;
    everyFix.allFixes = true;
    kolvanto::core::GpsFix allFixesFix;
    const kolvanto::route::RunResult allFixes =
        kolvanto::route::generateRoute(lines, everyFix, allFixesFix, options, host);
    std::printf("all-fixes points %zu\n", allFixes.points.size());
    for (const int zoom : {fitZoom, fitZoom + 2, fitZoom + 4, 14, 16, 18}) {
        std::vector<double> cold;
        std::vector<double> warm;
        std::size_t markers = 0;
        for (int round = 0; round < rounds; ++round) {
            scene.setPoints(allFixes.points); // forgets the groups
            centre(scene, middle, zoom);
            QPainter painter(&image);
            cold.push_back(milliseconds([&] { scene.draw(painter, QSizeF(kView)); }));
            scene.origin.x += 40;
            warm.push_back(milliseconds([&] { scene.draw(painter, QSizeF(kView)); }));
            markers = scene.markers(QSizeF(kView)).size();
        }
        std::printf("markers-zoom-%d first %.1f again %.1f (%zu markers)\n", zoom, median(cold), median(warm), markers);
    }
    return missed ? 1 : 0;
}

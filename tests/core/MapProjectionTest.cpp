#include <gtest/gtest.h>

#include <cmath>

#include "core/MapProjection.h"
#include "core/TrackThinning.h"

namespace kolvanto::core {
namespace {

// Places in all four quarters of the world, with their tiles as web maps number them.
struct KnownPlace {
    const char* name;
    LatLon position;
    int zoom;
    WorldPoint pixel;
    TileId tile;
};

const KnownPlace kKnownPlaces[] = {
    {"Munich, north-east", {48.1173, 11.5167}, 10, {139458.205, 90997.237}, {10, 544, 355}},
    {"Sydney, south-east", {-33.8688, 151.2093}, 10, {241179.252, 157310.583}, {10, 942, 614}},
    {"Greenwich, just west of the meridian", {51.4778, -0.0015}, 12, {524283.631, 348816.757}, {12, 2047, 1362}},
    {"Ushuaia, south-west", {-54.8019, -68.3030}, 8, {20333.818, 44744.384}, {8, 79, 174}},
    {"Reykjavik, north-west", {64.1466, -21.9426}, 5, {3596.684, 2177.123}, {5, 14, 8}},
    {"null island", {0, 0}, 0, {128, 128}, {0, 0, 0}},
    {"top left corner of the world", {kMaxLatitude, -180}, 3, {0, 0}, {3, 0, 0}},
};

TEST(MapProjection, KnownPlacesGiveTheirPixelsAndTiles)
{
    for (const KnownPlace& place : kKnownPlaces) {
        SCOPED_TRACE(place.name);
        const WorldPoint pixel = project(place.position, place.zoom);
        EXPECT_NEAR(pixel.x, place.pixel.x, 0.001);
        EXPECT_NEAR(pixel.y, place.pixel.y, 0.001);
        EXPECT_EQ(tileAt(pixel, place.zoom), place.tile);
        const LatLon back = unproject(pixel, place.zoom);
        EXPECT_NEAR(back.latitude, place.position.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, place.position.longitude, 1e-9);
    }
}

TEST(MapProjection, LatitudeBeyondTheSquareWorldIsClamped)
{
    EXPECT_DOUBLE_EQ(clampLatitude(89.9), kMaxLatitude);
    EXPECT_DOUBLE_EQ(clampLatitude(-90), -kMaxLatitude);
    EXPECT_DOUBLE_EQ(clampLatitude(-12.5), -12.5);
    EXPECT_NEAR(project({90, 0}, 4).y, 0, 1e-6);
    EXPECT_NEAR(project({-90, 0}, 4).y, worldSize(4), 1e-6);
    EXPECT_EQ(tileAt(project({-89, 179.99}, 2), 2), (TileId{2, 3, 3}));
}

TEST(MapProjection, TheDateLineWrapsTilesAndPixels)
{
    // Both sides of the date line are neighbours: the last column and the first.
    EXPECT_EQ(tileAt(project({-17.7, 179.9}, 6), 6).x, 63);
    EXPECT_EQ(tileAt(project({-17.7, -179.9}, 6), 6).x, 0);
    // A longitude past 180 lies beyond the world's right edge and wraps to its left.
    EXPECT_NEAR(project({0, 190}, 0).x, 256 + 256.0 / 36, 1e-9);
    EXPECT_EQ(tileAt(project({0, 190}, 3), 3), tileAt(project({0, -170}, 3), 3));
    EXPECT_DOUBLE_EQ(wrappedWorldX(-10, 0), 246);
    EXPECT_DOUBLE_EQ(wrappedWorldX(512 + 3, 1), 3);
    EXPECT_EQ(wrappedTileX(-1, 3), 7);
    EXPECT_EQ(wrappedTileX(8, 3), 0);
    EXPECT_EQ(wrappedTileX(-9, 3), 7);
    EXPECT_EQ(wrappedTileX(0, 0), 0);
}

TEST(MapProjection, VisibleTilesCoverTheViewAndRunOverTheDateLine)
{
    // 300 pixels from 100 pixels before the right edge of the zoom-2 world.
    const TileRange overDateLine = visibleTiles({1024 - 100, 10}, 300, 200, 2);
    EXPECT_EQ(overDateLine.firstX, 3);
    EXPECT_EQ(overDateLine.lastX, 4);
    EXPECT_EQ(wrappedTileX(overDateLine.lastX, 2), 0);
    EXPECT_EQ(overDateLine.firstY, 0);
    EXPECT_EQ(overDateLine.lastY, 0);

    // A view exactly on tile edges takes no tile beyond them.
    const TileRange exact = visibleTiles({256, 512}, 512, 256, 3);
    EXPECT_EQ(exact.firstX, 1);
    EXPECT_EQ(exact.lastX, 2);
    EXPECT_EQ(exact.firstY, 2);
    EXPECT_EQ(exact.lastY, 2);

    // Rows stop at the world's top and bottom; an empty view has no tiles.
    const TileRange tall = visibleTiles({0, -500}, 100, 2000, 1);
    EXPECT_EQ(tall.firstY, 0);
    EXPECT_EQ(tall.lastY, 1);
    EXPECT_TRUE(visibleTiles({0, 0}, 0, 100, 5).empty());
}

TEST(MapProjection, MetresPerPixelShrinkWithZoomAndLatitude)
{
    EXPECT_NEAR(metresPerPixel(0, 0), 156543.034, 0.001);
    EXPECT_NEAR(metresPerPixel(0, 18), 0.597, 0.001);
    EXPECT_NEAR(metresPerPixel(60, 10), 152.874 / 2, 0.001);
    EXPECT_DOUBLE_EQ(metresPerPixel(-60, 10), metresPerPixel(60, 10));
}

TEST(MapProjection, ScaleBarLengthsAreRound)
{
    const struct {
        double max;
        double expected;
    } rows[] = {{0.5, 0},   {1, 1},     {1.9, 1},   {7, 5},       {19.99, 10},
                {180, 100}, {250, 200}, {999, 500}, {1000, 1000}, {73000, 50000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.max);
        EXPECT_DOUBLE_EQ(niceScaleLength(row.max), row.expected);
    }
}

TEST(MapProjection, ZoomToFitTakesTheLargestZoomThatFits)
{
    // A box of 1 by 0.5 zoom-0 pixels fits 512 by 512 pixels at zoom 9 and not at 10.
    EXPECT_EQ(zoomToFit({10, 10}, {11, 10.5}, 512, 512), 9);
    EXPECT_EQ(zoomToFit({11, 10.5}, {10, 10}, 512, 512), 9);
    EXPECT_EQ(zoomToFit({0, 0}, {256, 256}, 300, 300), 0);
    EXPECT_EQ(zoomToFit({5, 5}, {5, 5}, 300, 300), kMaxZoom);
}

TEST(TrackThinning, KeepsOnePointPerPixelAndTheLast)
{
    // At zoom 2 a zoom-0 pixel is 4 pixels: the first three points share pixel (4, 4).
    const WorldPoint track[] = {{1.0, 1.0}, {1.1, 1.1}, {1.2, 1.0}, {2.0, 1.0}, {2.1, 1.0}};
    const std::vector<WorldPoint> thinned = thinnedTrack(track, 2);
    ASSERT_EQ(thinned.size(), 3u);
    EXPECT_EQ(thinned[0], (WorldPoint{4, 4}));
    EXPECT_EQ(thinned[1], (WorldPoint{8, 4}));
    EXPECT_NEAR(thinned[2].x, 8.4, 1e-12); // the last point, though in the pixel before it
    EXPECT_TRUE(thinnedTrack({}, 5).empty());
    EXPECT_EQ(thinnedTrack(std::span(track, 1), 0).size(), 1u);
}

TEST(TrackThinning, VisibleRunsHoldTheSegmentsThatMeetTheView)
{
    // In and out of the 0..10 square twice; the middle segment stays outside.
    const WorldPoint line[] = {{5, 5}, {20, 5}, {20, 20}, {5, 20}, {5, 8}, {-5, 8}};
    const std::vector<PointRun> runs = visibleRuns(line, 0, 0, 10, 10);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (PointRun{0, 1}));
    EXPECT_EQ(runs[1], (PointRun{3, 5}));
    EXPECT_TRUE(visibleRuns(line, 100, 100, 200, 200).empty());
    const WorldPoint single[] = {{3, 3}};
    EXPECT_EQ(visibleRuns(single, 0, 0, 10, 10).size(), 1u);
}

} // namespace
} // namespace kolvanto::core

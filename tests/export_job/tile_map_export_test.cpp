// A full export of a layout with a tile map: the job fetches the tiles from a loopback tile
// server before the first frame and the exported frames show the composed map.
#include <cstdlib>
#include <gtest/gtest.h>

#include "common/loopback_server.h"
#include "compositor/canvas/overlay_canvas.h"
#include "export_fixture.h"
#include "maps/raster_compose.h"

namespace corvanta::export_::job::testing {
namespace {

using test::LoopbackServer;

constexpr int kW = 640;
constexpr int kH = 360;

// Pixels of the solid tile colour in the frame at `seconds` of an export of `map` over a 2 s clip,
// tiles served by a loopback server. `name` names the export and the PNG written of that frame.
int map_pixels_in_export(const compositor::layout::OverlayElement& map, double seconds, const std::string& name) {
    // Every tile is solid magenta-ish, so whatever part of the map shows has its colour.
    std::vector<std::uint8_t> px(512u * 512u * 4u);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 1] = 40, px[i + 2] = 160, px[i + 3] = 255;
    const std::string png = *maps::encode_rgba_png(px.data(), 512, 512);
    LoopbackServer server([png](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, png, {}, "image/png"}; });
    setenv("MAPBOX_API_KEY", "pk.test-token", 1);
    setenv("MAPBOX_API_HOST", server.base().c_str(), 1);

    auto track = telemetry::parse_telemetry_file(make_gpx("tile_ride.gpx", 10, 8.0));
    EXPECT_TRUE(track);
    if (!track) return -1;
    ExportJob job = make_job({make_clip("tile_clip_2s.mp4", kW, kH, 2.0)}, 2.0, name + ".mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.telemetry_track = *track;
    job.include_map = true;
    job.overlay_elements = {map};
    const auto r = run_export(job);
    unsetenv("MAPBOX_API_KEY");
    unsetenv("MAPBOX_API_HOST");
    EXPECT_TRUE(r.result) << r.result.error().display();
    if (!r.result) return -1;
    EXPECT_FALSE(server.requests().empty());
    const auto done = std::find_if(r.events.begin(), r.events.end(),
                                   [](const auto& e) { return e.template is<service::ExportEvent::TilePrefetchDone>(); });
    EXPECT_NE(done, r.events.end());
    if (done != r.events.end()) {
        EXPECT_GE(done->template get_if<service::ExportEvent::TilePrefetchDone>()->fetched, 1u);
    }

    const auto rgb = frame_rgb(job.output_path, seconds);
    EXPECT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
    const auto png_path = temp_dir() / fmt::format("{}_{}s.png", name, seconds);
    run({"ffmpeg", "-v", "error", "-y", "-ss", fmt::format("{}", seconds), "-i", job.output_path.string(), "-frames:v", "1",
         png_path.string()});
    std::printf("export frame at %g s: %s\n", seconds, png_path.c_str());
    int map_pixels = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (std::abs(rgb[i] - 200) < 25 && std::abs(rgb[i + 1] - 40) < 25 && std::abs(rgb[i + 2] - 160) < 25) ++map_pixels;
    return map_pixels;
}

compositor::layout::OverlayElement tile_map() {
    auto map = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::TileMap);
    map.position = {0.05f, 0.05f};
    map.size = {0.3f, std::nullopt};
    return map;
}

TEST(TileMapExport, ExportedFramesShowTheComposedMap) {
    unsetenv("DISPLAY");
    EXPECT_GT(map_pixels_in_export(tile_map(), 1.0, "tile_map"), 5000) << "the map's tiles show inside the tile map element";
}

TEST(TileMapExport, AMapFirstShownLaterDrawsItsImage) {
    unsetenv("DISPLAY");
    auto map = tile_map();
    map.visibility_mode = project::VisibilityMode::Timed;
    map.visibility_window = compositor::layout::VisibilityWindow{.start = 1.0, .end = 2.0, .fade_in = 0.0f};
    EXPECT_GT(map_pixels_in_export(map, 1.5, "tile_map_later"), 5000) << "prefetched although hidden at time 0";
}

// A second tile map of a style whose tiles never come draws the map the frames fall back to: the
// composed map of the first view, at the rider's place.
TEST(TileMapExport, AMapWithoutTilesOfItsOwnShowsTheFramesMap) {
    unsetenv("DISPLAY");
    std::vector<std::uint8_t> px(512u * 512u * 4u);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 1] = 40, px[i + 2] = 160, px[i + 3] = 255;
    const std::string png = *maps::encode_rgba_png(px.data(), 512, 512);
    LoopbackServer server([png](const LoopbackServer::Seen& seen) {
        if (seen.path.find("satellite") != std::string::npos) return LoopbackServer::Reply{404, "", {}, "text/plain"};
        return LoopbackServer::Reply{200, png, {}, "image/png"};
    });
    setenv("MAPBOX_API_KEY", "pk.test-token", 1);
    setenv("MAPBOX_API_HOST", server.base().c_str(), 1);
    auto track = telemetry::parse_telemetry_file(make_gpx("tile_fallback_ride.gpx", 10, 8.0));
    ASSERT_TRUE(track);
    ExportJob job = make_job({make_clip("tile_clip_2s.mp4", kW, kH, 2.0)}, 2.0, "tile_fallback.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.telemetry_track = *track;
    job.include_map = true;
    auto streets = tile_map();
    streets.style.tilemap_style = compositor::style::TileMapStyle::Streets;
    auto satellite = tile_map();
    satellite.position = {0.6f, 0.05f};
    satellite.style.tilemap_style = compositor::style::TileMapStyle::Satellite;
    job.overlay_elements = {streets, satellite};
    const auto r = run_export(job);
    unsetenv("MAPBOX_API_KEY");
    unsetenv("MAPBOX_API_HOST");
    ASSERT_TRUE(r.result) << r.result.error().display();

    const auto rgb = frame_rgb(job.output_path, 1.0);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
    const auto rect = satellite.pixel_rect(kW, kH, std::nullopt, std::nullopt);
    int map_pixels = 0;
    for (int y = int(rect.y); y < int(rect.y + rect.h) && y < kH; ++y)
        for (int x = int(rect.x); x < int(rect.x + rect.w) && x < kW; ++x) {
            const auto* p = &rgb[(std::size_t(y) * kW + x) * 3];
            map_pixels += std::abs(p[0] - 200) < 25 && std::abs(p[1] - 40) < 25 && std::abs(p[2] - 160) < 25;
        }
    EXPECT_GT(map_pixels, 5000) << "the satellite map shows the map the frames fall back to";
}

}  // namespace
}  // namespace corvanta::export_::job::testing

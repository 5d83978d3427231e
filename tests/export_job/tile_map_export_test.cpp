// A full export of a layout with a tile map: the job fetches the tiles from a loopback tile
// server before the first frame and the exported frames show the composed map.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/loopback_server.h"
#include "compositor/canvas/overlay_canvas.h"
#include "export_fixture.h"
#include "maps/raster_compose.h"

namespace corvanta::export_::job::testing {
namespace {

using test::LoopbackServer;

constexpr int kW = 640;
constexpr int kH = 360;

TEST(TileMapExport, ExportedFramesShowTheComposedMap) {
    unsetenv("DISPLAY");
    // Every tile is solid magenta-ish, so whatever part of the map shows has its colour.
    std::vector<std::uint8_t> px(512u * 512u * 4u);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 1] = 40, px[i + 2] = 160, px[i + 3] = 255;
    const std::string png = *maps::encode_rgba_png(px.data(), 512, 512);
    LoopbackServer server([png](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, png, {}, "image/png"}; });
    setenv("MAPBOX_API_KEY", "pk.test-token", 1);
    setenv("MAPBOX_API_HOST", server.base().c_str(), 1);

    auto track = telemetry::parse_telemetry_file(make_gpx("tile_ride.gpx", 10, 8.0));
    ASSERT_TRUE(track);
    ExportJob job = make_job({make_clip("tile_clip_2s.mp4", kW, kH, 2.0)}, 2.0, "tile_map.mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.telemetry_track = *track;
    job.include_map = true;
    auto map = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::TileMap);
    map.position = {0.05f, 0.05f};
    map.size = {0.3f, std::nullopt};
    job.overlay_elements = {map};
    const auto r = run_export(job);
    unsetenv("MAPBOX_API_KEY");
    unsetenv("MAPBOX_API_HOST");
    ASSERT_TRUE(r.result) << r.result.error().display();
    EXPECT_FALSE(server.requests().empty());
    const auto done = std::find_if(r.events.begin(), r.events.end(),
                                   [](const auto& e) { return e.template is<service::ExportEvent::TilePrefetchDone>(); });
    ASSERT_NE(done, r.events.end());
    EXPECT_GE(done->template get_if<service::ExportEvent::TilePrefetchDone>()->fetched, 1u);

    const auto rgb = frame_rgb(job.output_path, 1.0);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
    const auto png_path = temp_dir() / "tile_map_export_1s.png";
    run({"ffmpeg", "-v", "error", "-y", "-ss", "1", "-i", job.output_path.string(), "-frames:v", "1", png_path.string()});
    std::printf("export frame at 1 s: %s\n", png_path.c_str());
    int map_pixels = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (std::abs(rgb[i] - 200) < 25 && std::abs(rgb[i + 1] - 40) < 25 && std::abs(rgb[i + 2] - 160) < 25) ++map_pixels;
    EXPECT_GT(map_pixels, 5000) << "the map's tiles show inside the tile map element";
}

}  // namespace
}  // namespace corvanta::export_::job::testing

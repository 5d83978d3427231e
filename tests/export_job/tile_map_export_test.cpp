// A full export of a layout with a tile map: the job fetches the tiles from a loopback tile
// server before the first frame and the exported frames show the composed map.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <gtest/gtest.h>

#include "common/loopback_server.h"
#include "compositor/canvas/overlay_canvas.h"
#include "export/job/sampling.h"
#include "export_fixture.h"
#include "maps/raster_compose.h"

namespace corvanta::export_::job::testing {
namespace {

using test::LoopbackServer;

// The clip, the export and the pixel loops below share this size, so a decoded frame holds 640 *
// 360 * 3 = 691200 bytes and can be indexed without scaling.
constexpr int kW = 640;
constexpr int kH = 360;

// Pixels of the solid tile colour in the frame at `seconds` of an export of `map` over a 2 s clip,
// tiles served by a loopback server. `name` names the export and the PNG written of that frame.
int map_pixels_in_export(const compositor::layout::OverlayElement& map, double seconds, const std::string& name) {
    // Every tile is solid magenta-ish, so whatever part of the map shows has its colour.
    std::vector<std::uint8_t> px(512u * 512u * 4u);
    // The encoded tile is opaque, so nothing beneath the map mixes into the colour that is counted
    // later.
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 1] = 40, px[i + 2] = 160, px[i + 3] = 255;
    const std::string png = *maps::encode_rgba_png(px.data(), 512, 512);
    // The handler owns a copy of the PNG and answers each request alike, so the result does not
    // depend on which tiles or zooms are asked for.
    LoopbackServer server([png](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, png, {}, "image/png"}; });
    // Both variables have to be in place before run_export, and the host has to be the loopback
    // base, or the requests would not reach this server.
    setenv("MAPBOX_API_KEY", "pk.test-token", 1);
    setenv("MAPBOX_API_HOST", server.base().c_str(), 1);

    auto track = telemetry::parse_telemetry_file(make_gpx("tile_ride.gpx", 10, 8.0));
    EXPECT_TRUE(track);
    // ASSERT macros return void and cannot be used in a function returning int. A failure is
    // recorded with EXPECT and -1 is returned, which also fails the caller's check against 5000.
    if (!track) return -1;
    ExportJob job = make_job({make_clip("tile_clip_2s.mp4", kW, kH, 2.0)}, 2.0, name + ".mp4");
    job.resolution = ExportResolution::custom(kW, kH);
    job.telemetry_track = *track;
    job.include_map = true;
    job.overlay_elements = {map};
    const auto r = run_export(job);
    // Cleared before the result is looked at, so the early return below does not leave the
    // settings behind for the next test in this process.
    unsetenv("MAPBOX_API_KEY");
    unsetenv("MAPBOX_API_HOST");
    EXPECT_TRUE(r.result) << r.result.error().display();
    if (!r.result) return -1;
    EXPECT_FALSE(server.requests().empty());
    // The request count shows that the server was reached; this event shows that the job itself
    // counted at least one tile as fetched.
    const auto done = std::find_if(r.events.begin(), r.events.end(),
                                   [](const auto& e) { return e.template is<service::ExportEvent::TilePrefetchDone>(); });
    EXPECT_NE(done, r.events.end());
    // EXPECT_NE does not stop the function, so the end iterator has to be kept from being
    // dereferenced here.
    if (done != r.events.end()) {
        EXPECT_GE(done->template get_if<service::ExportEvent::TilePrefetchDone>()->fetched, 1u);
    }

    const auto rgb = frame_rgb(job.output_path, seconds);
    EXPECT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
    const auto png_path = temp_dir() / fmt::format("{}_{}s.png", name, seconds);
    // This picture is only for viewing; the count below uses the bytes from frame_rgb. A call with
    // "tile_map_later" and 1.5 writes tile_map_later_1.5s.png, and -y replaces one from an earlier
    // run.
    run({"ffmpeg", "-v", "error", "-y", "-ss", fmt::format("{}", seconds), "-i", job.output_path.string(), "-frames:v", "1",
         png_path.string()});
    std::printf("export frame at %g s: %s\n", seconds, png_path.c_str());
    int map_pixels = 0;
    // Lossy video coding shifts colours a little, so a pixel counts when red is 176 to 224, green
    // 16 to 64 and blue 136 to 184. The whole frame is searched, not just the element's rectangle.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (std::abs(rgb[i] - 200) < 25 && std::abs(rgb[i + 1] - 40) < 25 && std::abs(rgb[i + 2] - 160) < 25) ++map_pixels;
    return map_pixels;
}

compositor::layout::OverlayElement tile_map() {
    auto map = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::TileMap);
    map.position = {0.05f, 0.05f};
    // Only the width is given, 0.3 of the frame or 192 of 640 pixels; the height is left for the
    // layout to work out.
    map.size = {0.3f, std::nullopt};
    return map;
}

TEST(TileMapExport, ExportedFramesShowTheComposedMap) {
    // Without an X display in the environment, the export has to render headless even when the
    // test is started from a desktop session.
    unsetenv("DISPLAY");
    EXPECT_GT(map_pixels_in_export(tile_map(), 1.0, "tile_map"), 5000) << "the map's tiles show inside the tile map element";
}

TEST(TileMapExport, AMapFirstShownLaterDrawsItsImage) {
    unsetenv("DISPLAY");
    auto map = tile_map();
    map.visibility_mode = project::VisibilityMode::Timed;
    // The frame at 1.5 s lies inside this window, and with no fade-in the map is not blended with
    // the video there, which would push its colour out of the tolerance.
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
        // Only paths containing "satellite" are refused, so tile-coloured pixels inside the
        // satellite element can come only from the streets map's tiles.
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
    // The streets map ends at 0.05 + 0.3 = 0.35 of the width, so starting at 0.6 keeps its pixels
    // out of the rectangle counted below.
    satellite.position = {0.6f, 0.05f};
    satellite.style.tilemap_style = compositor::style::TileMapStyle::Satellite;
    job.overlay_elements = {streets, satellite};
    const auto r = run_export(job);
    // Cleared ahead of the assertion, which leaves the test at once when the export failed.
    unsetenv("MAPBOX_API_KEY");
    unsetenv("MAPBOX_API_HOST");
    ASSERT_TRUE(r.result) << r.result.error().display();

    const auto rgb = frame_rgb(job.output_path, 1.0);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kW * kH * 3));
    const auto rect = satellite.pixel_rect(kW, kH, std::nullopt, std::nullopt);
    int map_pixels = 0;
    // The upper limits are cut to the frame so that a rectangle reaching past the edge does not
    // read beyond the buffer. The pixel at x 384, y 18 starts at byte (18 * 640 + 384) * 3 =
    // 35712.
    for (int y = int(rect.y); y < int(rect.y + rect.h) && y < kH; ++y)
        for (int x = int(rect.x); x < int(rect.x + rect.w) && x < kW; ++x) {
            const auto* p = &rgb[(std::size_t(y) * kW + x) * 3];
            map_pixels += std::abs(p[0] - 200) < 25 && std::abs(p[1] - 40) < 25 && std::abs(p[2] - 160) < 25;
        }
    EXPECT_GT(map_pixels, 5000) << "the satellite map shows the map the frames fall back to";
}

// Tile service stand-in that keeps where each map was asked for and composes it at once.
struct RecordingBackend : service::tiles::TileBackend {
    // Grows by one entry for each composition started, in any session of this backend; the test
    // reads it after the prefetch has returned.
    std::vector<service::tiles::PrefetchPoint> points;
    struct Composition : service::tiles::MapComposition {
        service::tiles::PrefetchPoint point;
        // Needing no tiles and being complete from the start lets a map be composed without a
        // single request, which is why the session's cache and receive calls can answer with
        // nothing.
        std::vector<service::tiles::TileKey> tiles_needed() const override { return {}; }
        void add_tile(const service::tiles::TileKey&, std::span<const std::uint8_t>) override {}
        bool complete() const override { return true; }
        std::optional<service::tiles::ComposedMap> compose() override {
            // The image is empty, but the requested longitude, latitude and zoom are handed back
            // as the map's own.
            return service::tiles::ComposedMap{{}, point.longitude, point.latitude, 1224, 1224, 512, point.zoom};
        }
    };
    struct Session : service::tiles::TileSession {
        // A plain pointer that open() sets before handing the session out. The backend has to
        // outlive the session; the test's shared_ptr sees to that.
        RecordingBackend* owner = nullptr;
        std::optional<std::vector<std::uint8_t>> cached(const service::tiles::TileKey&) override { return std::nullopt; }
        void request(const service::tiles::TileKey&) override {}
        std::optional<service::tiles::TileAnswer> try_receive() override { return std::nullopt; }
        std::unique_ptr<service::tiles::MapComposition> start_composition(const service::tiles::PrefetchPoint& p, std::uint32_t,
                                                                          std::uint32_t,
                                                                          compositor::style::TileMapStyle) override {
            // The point is recorded before anything is composed, and the requested size and style
            // are ignored, so only places and zooms can be checked with this backend.
            owner->points.push_back(p);
            auto c = std::make_unique<Composition>();
            c->point = p;
            return c;
        }
    };
    tl::expected<std::unique_ptr<service::tiles::TileSession>, service::tiles::TileSetupError> open() override {
        auto s = std::make_unique<Session>();
        s->owner = this;
        return s;
    }
};

// A ride east at a zoom-16 tile every 2 s, shown by a 40 s clip through a drift correction that
// brings its end 20 s further on: the maps are fetched where the frames sample the ride, the
// clip's last seconds too, not where its start's sync alone would put them.
TEST(TileMapExport, TheMapsAreFetchedWhereTheFramesSampleTheRide) {
    // A zoom-16 map is 2^16 = 65536 tiles wide, so one tile spans about 0.0055 degrees of
    // longitude.
    const double span16 = 360.0 / 65536.0;
    std::vector<telemetry::TelemetryPoint> pts;
    for (int i = 0; i <= 120; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = telemetry::UtcTime{std::chrono::seconds(1'700'000'000 + i)};
        p.latitude = 45.0;
        // Half a tile per second: the rider is one tile east at i = 2 and 60 tiles east at i =
        // 120, so there is ride left beyond the 60th second that the corrected clip reaches.
        p.longitude = 7.0 + span16 / 2.0 * i;
        p.speed_mps = 5.0;
        pts.push_back(p);
    }
    ExportJob job;
    telemetry::TelemetryTrackEntry entry;
    entry.track = telemetry::TelemetryTrack::from_points(std::move(pts));
    entry.drift_correction = telemetry::TelemetryDriftCorrection{0.0, 40.0, 20.0};
    job.tracks.add_track(std::move(entry));
    ExportClip clip;
    clip.timeline_start = 0.0;
    clip.source_start = 0.0;
    clip.source_end = 40.0;
    job.clips = {clip};
    job.include_map = true;
    job.overlay_elements = {tile_map()};
    auto backend = std::make_shared<RecordingBackend>();
    FullExportOptions options;
    options.tile_backend = backend;
    // Nothing reads the receiving end, but the binding keeps it alive while the prefetch holds the
    // sender.
    auto [tx, rx] = service::make_pipe<service::ExportEvent>(0);
    prefetch_job_tiles(job, tx, std::make_shared<std::atomic<bool>>(false), options);

    // The loop over the points further down would pass without checking anything if the list were
    // empty.
    ASSERT_FALSE(backend->points.empty());
    std::vector<telemetry::TelemetryPoint> frames;
    for (int x = 0; x <= 40; ++x) {
        // The same sampling function as for exported frames, taken at the 41 whole seconds from 0
        // to 40.
        const auto s = sampling::clip_sample_at(job, job.clips[0], x).second;
        ASSERT_TRUE(s && s->longitude) << x;
        frames.push_back(*s);
    }
    // Uncorrected, 40 s of ride would cover 20 tiles; with 20 s more at the end it covers 30. The
    // limit of 25 tells the two apart.
    ASSERT_GT(*frames.back().longitude - *frames.front().longitude, 25 * span16) << "the drift carries the clip on";
    // The longitudes are compared exactly, so each map centre has to come from the same sample as
    // one of the whole-second frames. A prefetch that samples at fractions of a second would fail
    // here.
    for (const auto& p : backend->points)
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return *f.longitude == p.longitude; }))
            << "a map at " << p.longitude << " where no frame samples the ride";
    const auto& last = frames.back();
    // The loop above would accept maps for the start of the clip alone; this makes sure that the
    // far end is covered too.
    EXPECT_TRUE(std::any_of(backend->points.begin(), backend->points.end(), [&](const auto& p) {
        return compositor::drawing::tilemap::within_map_reach(*last.longitude, *last.latitude, p.longitude, p.latitude, p.zoom);
    })) << "no map reaches the clip's last frame";
}

}  // namespace
}  // namespace corvanta::export_::job::testing

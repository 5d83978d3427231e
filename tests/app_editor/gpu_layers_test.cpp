/*
 * Checks which layers the editor preview puts out for overlay elements, and in which order. Each
 * test builds an editor state, loads a clip and a ride, appends elements with chosen looks to the
 * document's layout, then compares the node ids from layer_ids with ids composed of a layer prefix
 * and the element's id. Because the ids come back in layer order, a position in that list serves
 * as the draw order. The canvas sample and segment state are set by hand after the imports and
 * before the ids are read, since the values there affect what is drawn.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/document_views.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/video_import.h"
#include "app/views/editor_views.h"
#include "common/import_ride.h"
#include "compositor/headless/instrument_looks.h"
#include "editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The preview as the end of a message leaves it: the canvas shows the document first.
std::vector<std::string> layer_ids(AppState& s) {
    handlers::show_document(s);
    std::vector<std::string> ids;
    // The ids are copied into strings, so a list taken earlier stays usable as a snapshot after
    // the state changes and the layers are built again.
    for (const auto& l : views::video::preview_layers(s)) ids.push_back(l.node().id);
    return ids;
}

TEST(PreviewGpuLayers, GaugeAndTrailSitInDrawOrderWithOnePrune) {
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("gpu.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("gpu.gpx", 60));
    // The sample is optional: it is filled in only when the import left none, so the field write
    // below has something to write to and values already there are kept.
    if (!s.overlay_canvas.current_sample) s.overlay_canvas.current_sample.emplace();
    s.overlay_canvas.current_sample->speed_mps = 8.0;  // the trail needs a speed at the playhead
    auto& elements = s.document.overlay.layout.elements;
    // none of the default looks is drawn on the GPU: no prune layer either
    for (const auto& id : layer_ids(s)) EXPECT_EQ(id.rfind("preview.gauge", 0), std::string::npos) << id;

    auto trail = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::SpeedTrail);
    auto gauge = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::Power);
    gauge.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    auto faded = gauge;
    // The copy carries the gauge's id. Without a fresh one both elements would share a layer name,
    // and the check that the faded gauge has no layer would find the visible gauge's.
    faded.id = telemetry::Uuid::new_v4();
    faded.opacity = 0.0f;
    elements.push_back(trail);
    elements.push_back(gauge);
    elements.push_back(faded);
    const auto ids = layer_ids(s);
    // Gives the position of an id in the list, or ids.size() when it is absent. With 5 layers, 0
    // to 4 mean present and 5 means no such layer.
    const auto at = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    const auto trail_at = at("preview.trail." + trail.id.to_string());
    const auto gauge_at = at("preview.gauge." + gauge.id.to_string());
    // Both presence checks must stop the test: a missing gauge would sit at ids.size(), and the
    // order check after them would then pass for any trail that was found.
    ASSERT_LT(trail_at, static_cast<long>(ids.size()));
    ASSERT_LT(gauge_at, static_cast<long>(ids.size()));
    EXPECT_LT(trail_at, gauge_at);
    EXPECT_EQ(at("preview.gauge." + faded.id.to_string()), static_cast<long>(ids.size()));  // faded out: no layer
    // This id also begins with "preview.gauge", so the prefix search made before the elements were
    // added rules out the prune layer along with the gauges.
    EXPECT_LT(at("preview.gauge_prune.0"), static_cast<long>(ids.size()));
}

TEST(PreviewGpuLayers, SpeedGaugeInTheVoxelLuxeLookGetsItsOwnLayer) {
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("voxel.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("voxel.gpx", 60));
    auto speed = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::SpeedGauge);
    speed.style_override = compositor::style::StyleOverride{compositor::style::SpeedometerStyle::VoxelLuxe};
    // Same kind without the override: the counterpart showing that the look, not the element kind
    // alone, brings the layer.
    auto plain = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::SpeedGauge);
    auto& elements = s.document.overlay.layout.elements;
    elements.push_back(speed);
    elements.push_back(plain);
    const auto ids = layer_ids(s);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "preview.voxel_luxe." + speed.id.to_string()), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "preview.voxel_luxe." + plain.id.to_string()), ids.end());
}

TEST(PreviewGpuLayers, SectionAverageAndMetricReadoutsInTheVoxelLooksGetLayers) {
    using compositor::layout::OverlayElement;
    using compositor::layout::OverlayType;
    namespace style = compositor::style;
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("voxel_metrics.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("voxel_metrics.gpx", 60));
    if (!s.overlay_canvas.current_sample) s.overlay_canvas.current_sample.emplace();
    s.overlay_canvas.current_sample->elevation_m = 120.0;
    const auto with = [](OverlayType kind, style::StyleOverride::Payload look) {
        auto e = OverlayElement::create(kind);
        e.style_override = style::StyleOverride{look};
        return e;
    };
    const OverlayElement shown[] = {
        with(OverlayType::SectionAvgSpeed, style::SpeedometerStyle::VoxelLuxe),  // "--" without a section
        with(OverlayType::Elevation, style::MetricStyle::VoxelLuxe),
        with(OverlayType::HeartRate, style::MetricStyle::RetroPixel),  // "--" without a heart rate
    };
    // Each entry shares one half with the elements above: Elevation in another look, and VoxelLuxe
    // on another kind. Together they show that the layer depends on the pairing of kind and look.
    const OverlayElement drawn_flat[] = {
        with(OverlayType::Elevation, style::MetricStyle::Modern),
        with(OverlayType::Temperature, style::MetricStyle::VoxelLuxe),
    };
    auto& elements = s.document.overlay.layout.elements;
    // The layout receives copies, which keep their ids, so the local arrays can still be used to
    // look up the layers.
    for (const auto& e : shown) elements.push_back(e);
    for (const auto& e : drawn_flat) elements.push_back(e);
    const auto ids = layer_ids(s);
    const auto has = [&](const OverlayElement& e) {
        return std::find(ids.begin(), ids.end(), "preview.voxel_luxe." + e.id.to_string()) != ids.end();
    };
    for (const auto& e : shown) EXPECT_TRUE(has(e)) << compositor::layout::display_name(e.overlay_type);
    for (const auto& e : drawn_flat) EXPECT_FALSE(has(e)) << compositor::layout::display_name(e.overlay_type);
}

TEST(PreviewGpuLayers, InstrumentsSplitsElevationAndSegmentPanelsInDrawOrder) {
    using compositor::layout::OverlayElement;
    using compositor::layout::OverlayType;
    namespace style = compositor::style;
    namespace so = compositor::segment_overlay::state;
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("instruments.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("instruments.gpx", 60));
    auto& canvas = s.overlay_canvas;
    if (!canvas.current_sample) canvas.current_sample.emplace();
    canvas.current_sample->power_w = 240;
    canvas.current_sample->distance_m = 500.0;
    so::SegmentOverlayEntry climb;
    climb.name = "Col";
    climb.phase = so::Active{0.0};
    climb.end_time = 300.0;
    climb.end_distance = 1000.0;
    climb.distance = 1000.0f;
    // The panel's layer id is built from the element's id and this index, so the lookup further
    // down has to pass the same 3.
    climb.segment_index = 3;
    canvas.segment_state.emplace();
    canvas.segment_state->active = {climb};
    s.document.segments.emplace_back();  // the segment elements draw once there are segments

    const auto with = [](OverlayType kind, style::StyleOverride::Payload look) {
        auto e = OverlayElement::create(kind);
        e.style_override = style::StyleOverride{look};
        return e;
    };
    auto elevation = OverlayElement::create(OverlayType::ElevationGraph);
    // This look is set in the element's own style instead of through style_override, which is why
    // the helper above is not used for it.
    elevation.style.elevation_graph_style = style::ElevationGraphStyle::RetroPixel;
    const OverlayElement looks[] = {
        with(OverlayType::Power, style::MetricStyle::Apex),
        with(OverlayType::HeartRate, style::MetricStyle::Anime),  // no heart rate: the instrument without a value
        with(OverlayType::Splits, style::SplitsStyle::ThreeDDigital),
        elevation,
    };
    auto faded = with(OverlayType::Cadence, style::MetricStyle::Anime);
    faded.opacity = 0.0f;
    const auto panel = with(OverlayType::SegmentProgress, compositor::segment_overlay::ThemeType::RetroPixel);
    auto& elements = s.document.overlay.layout.elements;
    for (const auto& e : looks) elements.push_back(e);
    elements.push_back(faded);
    elements.push_back(panel);

    const auto ids = layer_ids(s);
    const auto at = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    const long none = static_cast<long>(ids.size());
    // Starts below the first valid index, so that a layer at position 0 still counts as coming
    // after it.
    long previous = -1;
    for (const auto& e : looks) {
        const auto i = at("preview.voxel_luxe." + e.id.to_string());
        ASSERT_LT(i, none) << compositor::layout::display_name(e.overlay_type);
        EXPECT_GT(i, previous) << compositor::layout::display_name(e.overlay_type);
        // After the loop this is the position of the elevation graph, the last entry of looks.
        // Four strictly rising positions starting at 0 or above put it at 3 or higher, so the
        // entry before it, read next, exists.
        previous = i;
    }
    // The elevation graph's 2-D part is drawn by the run just below its panel.
    EXPECT_EQ(ids[previous - 1].rfind("preview.run.", 0), 0u);
    EXPECT_EQ(at("preview.voxel_luxe." + faded.id.to_string()), none);
    const auto panel_at = at("preview.segment_panel." + compositor::headless::segment_panel_id(panel.id, 3).to_string());
    ASSERT_LT(panel_at, none);
    // The panel was appended after the looks, so its layer must come later than the last of
    // theirs.
    EXPECT_GT(panel_at, previous);

    // Without segments the panel element draws nothing.
    canvas.segment_state->active.clear();
    // A new list is needed because `at` still searches the earlier one. The document keeps its
    // segment, so what changed between the two lists is the emptied set of active entries.
    const auto quiet = layer_ids(s);
    EXPECT_EQ(std::count_if(quiet.begin(), quiet.end(),
                            [](const std::string& id) { return id.rfind("preview.segment_panel.", 0) == 0; }),
              0);
}

}  // namespace
}  // namespace corvanta::app

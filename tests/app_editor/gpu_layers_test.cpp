#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/video_import.h"
#include "app/views/editor_views.h"
#include "editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

std::vector<std::string> layer_ids(const AppState& s) {
    std::vector<std::string> ids;
    for (const auto& l : views::video::preview_layers(s)) ids.push_back(l.node().id);
    return ids;
}

TEST(PreviewGpuLayers, GaugeAndTrailSitInDrawOrderWithOnePrune) {
    AppState s = editor_state();
    video_loading::handle_video_files_selected(s, PathList{make_clip("gpu.mp4", 1)});
    handlers::telemetry::load::import_telemetry_file(s, make_gpx("gpu.gpx", 60));
    if (!s.overlay_canvas.current_sample) s.overlay_canvas.current_sample.emplace();
    s.overlay_canvas.current_sample->speed_mps = 8.0;  // the trail needs a speed at the playhead
    auto& elements = s.overlay_canvas.layout_mut().elements;
    // none of the default looks is drawn on the GPU: no prune layer either
    for (const auto& id : layer_ids(s)) EXPECT_EQ(id.rfind("preview.gauge", 0), std::string::npos) << id;

    auto trail = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::SpeedTrail);
    auto gauge = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::Power);
    gauge.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    auto faded = gauge;
    faded.id = telemetry::Uuid::new_v4();
    faded.opacity = 0.0f;
    elements.push_back(trail);
    elements.push_back(gauge);
    elements.push_back(faded);
    const auto ids = layer_ids(s);
    const auto at = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    const auto trail_at = at("preview.trail." + trail.id.to_string());
    const auto gauge_at = at("preview.gauge." + gauge.id.to_string());
    ASSERT_LT(trail_at, static_cast<long>(ids.size()));
    ASSERT_LT(gauge_at, static_cast<long>(ids.size()));
    EXPECT_LT(trail_at, gauge_at);
    EXPECT_EQ(at("preview.gauge." + faded.id.to_string()), static_cast<long>(ids.size()));  // faded out: no layer
    EXPECT_LT(at("preview.gauge_prune.0"), static_cast<long>(ids.size()));
}

}  // namespace
}  // namespace corvanta::app

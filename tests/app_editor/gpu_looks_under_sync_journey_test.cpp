// The speedometer's GPU-drawn looks stay inside what the window repaints. Sync to Map opens over
// the editor, whose preview still holds the look's layer: when the map alone is repainted (a point
// picked on it), the readout must not be drawn again over the Sync window's video.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/sync_view_state.h"
#include "common/source_paths.h"
#include "editor_gestures.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayType;

using GpuLooksUnderSyncJourney = GpuLayerJourney;

Region region_of(const ui::Rect& r) { return {int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height)}; }

TEST_F(GpuLooksUnderSyncJourney, ALookUnderTheSyncWindowDrawsOnlyWhereTheMapIsRepainted) {
    constexpr int kSeconds = 2;
    const fs::path clip = grey_clip("under_sync.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, clip, make_gpx("under_sync.gpx", 60));

    ASSERT_TRUE(d.click("rail_Overlays"));
    ElementId id;
    for (const auto& e : d.state().overlay_canvas.layout.elements)
        if (e.overlay_type == OverlayType::SpeedGauge && e.visible) id = e.id;
    const std::pair<const char*, const char*> looks[] = {{"3D Digital", "preview.voxel_luxe."},
                                                         {"Apex Chronograph", "preview.voxel_luxe."},
                                                         {"Flight Corridor", "preview.voxel_luxe."},
                                                         {"Angular Side Gauge", "preview.gauge."}};
    for (const auto& [look, layer_prefix] : looks) {
        SCOPED_TRACE(look);
        const std::string layer = layer_prefix + id.to_string();
        ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
        ASSERT_TRUE(scroll_into_view(d, look));
        ASSERT_TRUE(d.click(look));
        const int width = int(d.runtime().window().width);
        const std::string whole = gpu_layer_picture(d, layer);
        ASSERT_FALSE(whole.empty());
        ASSERT_GT(inked_pixels(whole, width, {0, 0, 0, 0}, false), 100) << "the look draws nothing to test";

        // The clip's inspector, then Sync to Map: the Sync window covers the editor.
        const auto widget = placed(d, "timeline.widget");
        ASSERT_TRUE(widget);
        d.click(ui::Point{widget->x + d.state().editor.timeline_canvas.x_of(kSeconds / 2.0), widget->y + 48});
        d.advance(50ms, 10ms);
        ASSERT_TRUE(scroll_into_view(d, "Sync to Map"));
        ASSERT_TRUE(d.click("Sync to Map"));
        ASSERT_TRUE(d.state().sync_view.modal_open);
        const auto map = placed(d, "sync_modal.map");
        ASSERT_TRUE(map);
        const Region repainted = region_of(*map);
        const std::string under = gpu_layer_picture(d, layer, repainted);
        ASSERT_FALSE(under.empty());
        EXPECT_EQ(inked_pixels(under, width, repainted, false), 0) << "the look drew outside the repainted map";
        ASSERT_TRUE(d.click("sync_modal.cancel"));
        ASSERT_FALSE(d.state().sync_view.modal_open);
    }
}

}  // namespace
}  // namespace corvanta::app

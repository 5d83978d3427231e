// Some GPU instruments draw past their laid-out box: on an upright or square 720p file (a landscape
// clip kept at 9:16 or 1:1) the apex heart rate stands larger in the bottom row, and on a wide 720p
// file the 3D Digital and Retro Pixel elevation profiles raise their readout's label above it. While
// the layout is edited, a press on the picture where it reaches past that box selects the
// instrument, as a press anywhere else on what a user sees of it does.
#include <algorithm>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayType;

constexpr int kSeconds = 2;

// The instrument, its look, the project's shape and the file a 360p clip makes of it.
struct Shape {
    const char* name;
    OverlayType kind;
    const char* look;
    const char* aspect;
    float width, height;
};

class GrownInstrumentSelect : public GpuLayerJourney, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GpuLayerJourney::SetUp();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
    }
};

TEST_P(GrownInstrumentSelect, APressOnThePictureOutsideItsLaidOutBoxSelectsIt) {
    const auto& shape = GetParam();
    const fs::path clip = grey_clip("grown_select.mp4", kSeconds, 640, 360);
    ASSERT_FALSE(clip.empty());
    const fs::path folder = test_home() / "grown_select_exports";
    JourneyDriver d(journey_editor(opener, quick_exports_into(folder)));
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    open_clip_and_ride(d, zenity, clip, moving_ride("grown_select.gpx", telemetry::SportType::Cycling, 8.0));
    ASSERT_TRUE(choose(d, "header.aspect", shape.aspect));
    const auto& file = d.state().overlay_canvas.file_frame;
    ASSERT_TRUE(file);
    ASSERT_EQ(file->w, shape.width);
    ASSERT_EQ(file->h, shape.height);

    ElementId id;
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.overlay_type == shape.kind && e.visible) id = e.id;
    ASSERT_FALSE(id == ElementId{}) << "the layout shows no " << shape.name;
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
    ASSERT_TRUE(scroll_into_view(d, shape.look) && d.click(shape.look));
    ASSERT_TRUE(start_layout_editing(d));
    // Another element selected, so that the press has to find the instrument.
    const auto other_kind = shape.kind == OverlayType::SpeedGauge ? OverlayType::HeartRate : OverlayType::SpeedGauge;
    ElementId other;
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.visible && e.id != id && e.overlay_type == other_kind) other = e.id;
    ASSERT_FALSE(other == ElementId{});
    ASSERT_TRUE(d.click("overlay_row." + other.to_string()));
    ASSERT_EQ(d.state().editor.selected_overlay, other);

    const auto area = placed(d, "preview.interaction");
    ASSERT_TRUE(area);
    const std::string layer = "preview.voxel_luxe." + id.to_string();
    ASSERT_TRUE(d.find(layer)) << "the preview draws no GPU " << shape.name;
    const std::string picture = gpu_layer_picture(d, layer);
    ASSERT_FALSE(picture.empty());
    const int width = int(d.runtime().window().width);
    const int height = int(picture.size() / 4 / std::size_t(width));

    // The box the layout gives the instrument on the preview.
    const auto& canvas = d.state().overlay_canvas;
    const auto* instrument = element_of(d.state(), id);
    ASSERT_TRUE(instrument);
    const auto laid = canvas.element_rect(*instrument, area->width, area->height, canvas.video_aspect_or_default());
    const float lx0 = area->x + laid.x, ly0 = area->y + laid.y, lx1 = lx0 + laid.w, ly1 = ly0 + laid.h;
    // The solid pixel of its picture farthest outside that box.
    std::optional<ui::Point> press;
    float farthest = 0.0f;
    int solid = 0;
    for (int y = int(area->y); y < std::min(height, int(area->y + area->height)); ++y)
        for (int x = int(area->x); x < std::min(width, int(area->x + area->width)); ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(picture.data()) + (std::size_t(y) * width + x) * 4;
            if (p[3] < 250) continue;
            ++solid;
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float out = std::max({lx0 - px, px - lx1, ly0 - py, py - ly1});
            if (out > farthest) farthest = out, press = ui::Point{px, py};
        }
    ASSERT_GT(solid, 100) << "the " << shape.name << " draws almost nothing";
    ASSERT_TRUE(press) << "the picture lies inside its laid-out box";
    EXPECT_GT(farthest, 4.0f) << "the picture reaches only " << farthest << " px past its laid-out box";

    d.click(*press);
    EXPECT_EQ(d.state().editor.selected_overlay, id)
        << "a press on the " << shape.name << "'s picture at (" << press->x << ", " << press->y << "), " << farthest
        << " px past its laid-out box, does not select it";
}

INSTANTIATE_TEST_SUITE_P(
    SmallFiles, GrownInstrumentSelect,
    ::testing::Values(Shape{"upright", OverlayType::HeartRate, "Apex", "9:16 Portrait", 720.0f, 1280.0f},
                      Shape{"square", OverlayType::HeartRate, "Apex", "1:1 Square", 720.0f, 720.0f},
                      Shape{"elevation_3d", OverlayType::ElevationGraph, "3D Digital", "16:9 Landscape", 1280.0f, 720.0f},
                      Shape{"elevation_pixel", OverlayType::ElevationGraph, "Retro Pixel", "16:9 Landscape", 1280.0f, 720.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app

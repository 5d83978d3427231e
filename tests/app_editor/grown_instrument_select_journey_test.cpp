// On an upright or square 720p file (a landscape clip kept at 9:16 or 1:1) the apex heart rate
// stands larger in the bottom row than its laid-out box. While the layout is edited, a press on its
// picture where it reaches past that box selects it, as a press anywhere else on what a user sees
// of it does.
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

// The project's shape and the file a 360p clip makes of it.
struct Shape {
    const char* name;
    const char* aspect;
    float width, height;
};

// Set up as the program starts: the readouts and the editing routines registered.
class GrownInstrumentSelect : public GpuLayerJourney, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GpuLayerJourney::SetUp();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
    }
};

TEST_P(GrownInstrumentSelect, APressOnTheGrownPictureOutsideItsLaidOutBoxSelectsIt) {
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
        if (e.overlay_type == OverlayType::HeartRate && e.visible) id = e.id;
    ASSERT_FALSE(id == ElementId{}) << "the layout shows no heart rate";
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
    ASSERT_TRUE(scroll_into_view(d, "Apex") && d.click("Apex"));
    ASSERT_TRUE(start_layout_editing(d));
    // Another element selected, so that the press has to find the heart rate.
    ElementId other;
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.visible && e.id != id && e.overlay_type == OverlayType::SpeedGauge) other = e.id;
    ASSERT_FALSE(other == ElementId{});
    ASSERT_TRUE(d.click("overlay_row." + other.to_string()));
    ASSERT_EQ(d.state().editor.selected_overlay, other);

    const auto area = placed(d, "preview.interaction");
    ASSERT_TRUE(area);
    const std::string layer = "preview.voxel_luxe." + id.to_string();
    ASSERT_TRUE(d.find(layer)) << "the preview draws no apex heart rate";
    const std::string picture = gpu_layer_picture(d, layer);
    ASSERT_FALSE(picture.empty());
    const int width = int(d.runtime().window().width);
    const int height = int(picture.size() / 4 / std::size_t(width));

    // The box the layout gives the heart rate on the preview.
    const auto& canvas = d.state().overlay_canvas;
    const auto* hr = element_of(d.state(), id);
    ASSERT_TRUE(hr);
    const auto laid = canvas.element_rect(*hr, area->width, area->height, canvas.video_aspect_or_default());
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
    ASSERT_GT(solid, 100) << "the apex heart rate draws almost nothing";
    ASSERT_TRUE(press) << "the picture lies inside its laid-out box: it has not grown";
    EXPECT_GT(farthest, 4.0f) << "the picture reaches only " << farthest << " px past its laid-out box";

    d.click(*press);
    EXPECT_EQ(d.state().editor.selected_overlay, id) << "a press on the heart rate's picture at (" << press->x << ", " << press->y
                                                     << "), " << farthest << " px past its laid-out box, does not select it";
}

INSTANTIATE_TEST_SUITE_P(SmallFiles, GrownInstrumentSelect,
                         ::testing::Values(Shape{"upright", "9:16 Portrait", 720.0f, 1280.0f},
                                           Shape{"square", "1:1 Square", 720.0f, 720.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app

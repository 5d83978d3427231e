// The Full Dashboard applied from the preset panel, then the apex or anime look picked: its heart
// rate, power and cadence instruments, stacked in the bottom-right corner, stand apart on the
// preview at 16:9, 9:16 and 1:1 (no pixel of one's picture on another's), and a press on each
// one's picture selects it. (The cadence dial stood over the power dial's value.)
#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/state/editor_view_state.h"
#include "compositor/presets/builtin_presets.h"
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

struct Case {
    const char* name;
    const char* look;
    const char* aspect;
};

class StackedInstrumentsJourney : public GpuLayerJourney, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        GpuLayerJourney::SetUp();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
    }
};

TEST_P(StackedInstrumentsJourney, TheCornersInstrumentsStandApartAndEachPressSelectsIt) {
    const auto& c = GetParam();
    const fs::path clip = grey_clip("stacked_instruments.mp4", kSeconds, 640, 360);
    ASSERT_FALSE(clip.empty());
    JourneyDriver d(journey_editor(opener, quick_exports_into(test_home() / "stacked_instruments_exports")));
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    open_clip_and_ride(d, zenity, clip, moving_ride("stacked_instruments.gpx", telemetry::SportType::Cycling, 8.0));
    ASSERT_TRUE(choose(d, "header.aspect", c.aspect));
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(open_preset_panel(d));
    ASSERT_TRUE(apply_preset(d, compositor::layout::preset::builtin::full_dashboard_preset().id));
    const auto shown = [&](OverlayType kind) {
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == kind && e.visible) return e.id;
        return ElementId{};
    };
    const ElementId ids[] = {shown(OverlayType::HeartRate), shown(OverlayType::Power), shown(OverlayType::Cadence)};
    const ElementId speed = shown(OverlayType::SpeedGauge);
    for (const auto& id : ids) ASSERT_FALSE(id == ElementId{}) << "the Full Dashboard shows no heart rate, power or cadence";
    ASSERT_FALSE(speed == ElementId{});
    // The look for every overlay, from the THEME of All Overlays.
    if (!d.find("THEME")) {
        ASSERT_TRUE(d.click("All Overlays"));
    }
    const auto before = d.state().document.overlay.styles.speedometer_style;
    ASSERT_TRUE(scroll_into_view(d, c.look) && d.click(c.look)) << c.look;
    ASSERT_NE(d.state().document.overlay.styles.speedometer_style, before) << "picking " << c.look << " changed nothing";
    ASSERT_TRUE(start_layout_editing(d));

    const auto area = placed(d, "preview.interaction");
    ASSERT_TRUE(area);
    const int width = int(d.runtime().window().width);
    // Which of the three each window pixel shows solid (1 + its index; 0 for none).
    std::vector<int> solid;
    int shared = 0;
    std::vector<int> counts(std::size(ids), 0);
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        const std::string layer = "preview.voxel_luxe." + ids[i].to_string();
        ASSERT_TRUE(d.find(layer)) << "the preview draws no GPU layer for " << layer;
        const std::string picture = gpu_layer_picture(d, layer);
        ASSERT_FALSE(picture.empty());
        if (solid.empty()) solid.assign(picture.size() / 4, 0);
        for (std::size_t p = 0; p < solid.size(); ++p) {
            if (static_cast<unsigned char>(picture[p * 4 + 3]) < 250) continue;
            ++counts[i];
            if (solid[p] != 0) {
                ++shared;
                solid[p] = -1;
            } else {
                solid[p] = int(i) + 1;
            }
        }
    }
    for (std::size_t i = 0; i < std::size(ids); ++i) ASSERT_GT(counts[i], 100) << "instrument " << i << " draws almost nothing";
    EXPECT_EQ(shared, 0) << "the instruments' pictures lie on each other over " << shared << " px";

    // A press at the middle of each one's own solid pixels, the speed gauge selected before it.
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        double sx = 0, sy = 0;
        int n = 0;
        for (std::size_t p = 0; p < solid.size(); ++p)
            if (solid[p] == int(i) + 1) sx += double(p % std::size_t(width)), sy += double(p / std::size_t(width)), ++n;
        ASSERT_GT(n, 0);
        const ui::Point press{float(sx / n) + 0.5f, float(sy / n) + 0.5f};
        ASSERT_TRUE(d.click("overlay_row." + speed.to_string()));
        ASSERT_EQ(d.state().editor.selected_overlay, speed);
        d.click(press);
        EXPECT_EQ(d.state().editor.selected_overlay, ids[i])
            << "a press on the middle of " << compositor::layout::display_name(element_of(d.state(), ids[i])->overlay_type)
            << "'s picture at (" << press.x << ", " << press.y << ") does not select it";
    }
}

INSTANTIATE_TEST_SUITE_P(FullDashboard, StackedInstrumentsJourney,
                         ::testing::Values(Case{"apex_landscape", "Apex Chronograph", "16:9 Landscape"},
                                           Case{"apex_portrait", "Apex Chronograph", "9:16 Portrait"},
                                           Case{"apex_square", "Apex Chronograph", "1:1 Square"},
                                           Case{"anime_landscape", "Flight Corridor", "16:9 Landscape"},
                                           Case{"anime_square", "Flight Corridor", "1:1 Square"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app

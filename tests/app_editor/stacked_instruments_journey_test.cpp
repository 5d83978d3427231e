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
    const auto shown = [&](OverlayType kind) { return shown_element(d.state(), kind); };
    const ElementId ids[] = {shown(OverlayType::HeartRate), shown(OverlayType::Power), shown(OverlayType::Cadence)};
    const ElementId speed = shown(OverlayType::SpeedGauge);
    for (const auto& id : ids) ASSERT_FALSE(id == ElementId{}) << "the Full Dashboard shows no heart rate, power or cadence";
    ASSERT_FALSE(speed == ElementId{});
    // The look for every overlay, from the THEME of All Overlays.
    const auto before = d.state().document.overlay.styles.speedometer_style;
    ASSERT_TRUE(pick_theme(d, c.look)) << c.look;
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

// Segment Focused and Full Dashboard at 16:9 in the apex or anime look, for a 1080-line file: the
// elevation instrument at the middle of the foot draws no solid pixel in the segment result card's
// box, and a press at the card's middle does not take it. (The anime elevation rose into the card: its label and figures
// stood under the card's time, and a press on the card's middle took the elevation.)
struct UnderCase {
    const char* name;
    bool segment_focused;
    const char* look;
};

class ElevationUnderCardJourney : public GpuLayerJourney, public ::testing::WithParamInterface<UnderCase> {
protected:
    void SetUp() override {
        GpuLayerJourney::SetUp();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
    }
};

TEST_P(ElevationUnderCardJourney, TheElevationStandsUnderTheResultCard) {
    const auto& c = GetParam();
    const fs::path clip = grey_clip("elevation_under_card.mp4", kSeconds, 640, 360);
    ASSERT_FALSE(clip.empty());
    // The file File > Export writes is of 1080 lines: on a smaller one the card steps clear itself.
    JourneyDriver d(journey_editor(opener, quick_1080p_exports_into(test_home() / "elevation_under_card_exports")));
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    open_clip_and_ride(d, zenity, clip, moving_ride("elevation_under_card.gpx", telemetry::SportType::Cycling, 8.0));
    ASSERT_TRUE(choose(d, "header.aspect", "16:9 Landscape"));
    ASSERT_TRUE(d.click("rail_Overlays"));
    if (!d.find("preset_panel")) {
        if (!d.find("Layout Presets")) {
            ASSERT_TRUE(d.click("All Overlays"));
        }
        ASSERT_TRUE(d.click("Layout Presets"));
    }
    namespace builtin = compositor::layout::preset::builtin;
    ASSERT_TRUE(apply_preset(d, c.segment_focused ? builtin::segment_focused_preset().id : builtin::full_dashboard_preset().id));
    const ElementId elevation = shown_element(d.state(), OverlayType::ElevationGraph),
                    card = shown_element(d.state(), OverlayType::SegmentResult);
    ASSERT_FALSE(elevation == ElementId{} || card == ElementId{}) << "the preset shows no elevation graph or result card";
    ASSERT_TRUE(pick_theme(d, c.look)) << c.look;
    ASSERT_TRUE(start_layout_editing(d));

    const auto area = placed(d, "preview.interaction");
    ASSERT_TRUE(area);
    const auto& canvas = d.state().overlay_canvas;
    const auto* laid = element_of(d.state(), card);
    ASSERT_TRUE(laid);
    const auto box = canvas.element_rect(*laid, area->width, area->height, canvas.video_aspect_or_default());
    const std::string layer = "preview.voxel_luxe." + elevation.to_string();
    ASSERT_TRUE(d.find(layer)) << "the preview draws no GPU layer for the elevation graph";
    const std::string picture = gpu_layer_picture(d, layer);
    ASSERT_FALSE(picture.empty());
    const int width = int(d.runtime().window().width);
    int solid = 0, in_card = 0;
    for (std::size_t p = 0; p < picture.size() / 4; ++p) {
        if (static_cast<unsigned char>(picture[p * 4 + 3]) < 250) continue;
        ++solid;
        const float x = float(p % std::size_t(width)) + 0.5f - area->x, y = float(p / std::size_t(width)) + 0.5f - area->y;
        if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) ++in_card;
    }
    ASSERT_GT(solid, 100) << "the elevation instrument draws almost nothing";
    EXPECT_EQ(in_card, 0) << "the elevation instrument draws " << in_card << " solid px in the result card's box";

    ASSERT_TRUE(d.click("overlay_row." + elevation.to_string()));
    ASSERT_EQ(d.state().editor.selected_overlay, elevation);
    // With no segment ridden yet the card draws nothing to take the press; the elevation must not.
    d.click(ui::Point{area->x + box.x + box.w / 2.0f, area->y + box.y + box.h / 2.0f});
    EXPECT_NE(d.state().editor.selected_overlay, elevation) << "a press on the result card's middle takes the elevation graph";
}

INSTANTIATE_TEST_SUITE_P(SixteenByNine, ElevationUnderCardJourney,
                         ::testing::Values(UnderCase{"segment_focused_anime", true, "Flight Corridor"},
                                           UnderCase{"full_dashboard_anime", false, "Flight Corridor"},
                                           UnderCase{"segment_focused_apex", true, "Apex Chronograph"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app

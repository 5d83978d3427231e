// A motorsport ride's layout edited on a landscape clip: a press on the top of the lap list
// selects the lap list, not the lap counter above it, and a press on the counter the counter.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "common/racebox_laps.h"
#include "editor_gestures.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayType;

class MotorsportLapBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        opener->duration = 20;
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// Takes the first visible element of the kind in layout order. With none visible it returns a
// default id, which the test rules out before using the result.
ElementId shown(const AppState& s, OverlayType kind) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.visible && e.overlay_type == kind) return e.id;
    return {};
}

TEST_F(MotorsportLapBoxes, APressOnTheLapListsTopSelectsTheList) {
    const fs::path laps = write_text("lap_boxes.csv", corvanta::testing::racebox_laps_recording(1e-4));
    JourneyDriver d(journey_editor(opener));
    ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(d, zenity, make_clip("lap_boxes.mp4", 20), laps));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return s.document.project_sport_type == telemetry::SportType::Motorsport; }));
    d.pump();
    // The list and the counter are the two under test; the gauge is a third element that only
    // serves as a known selection between presses.
    const ElementId list = shown(d.state(), OverlayType::LapTimes), counter = shown(d.state(), OverlayType::LapCounter),
                    gauge = shown(d.state(), OverlayType::SpeedGauge);
    ASSERT_FALSE(list == ElementId{});
    ASSERT_FALSE(counter == ElementId{});
    ASSERT_FALSE(gauge == ElementId{});
    ASSERT_TRUE(start_layout_editing(d));
    d.pump();

    const auto area = placed(d, "preview.interaction");
    ASSERT_TRUE(area);
    const auto& canvas = d.state().overlay_canvas;
    const auto* list_element = element_of(d.state(), list);
    const auto* counter_element = element_of(d.state(), counter);
    ASSERT_TRUE(list_element && counter_element);
    // The rectangles are relative to the preview area and scaled to its size, so the area's origin
    // is added for a window position. With the area at y 50 and a counter box at y 200, 60 high,
    // the counter is pressed at 50 + 200 + 30 = 280.
    const auto list_box = canvas.drawn_rect(*list_element, area->width, area->height);
    const auto counter_box = canvas.drawn_rect(*counter_element, area->width, area->height);
    // A pixel inside the list's top edge, half-way across it.
    const ui::Point on_list{area->x + list_box.x + list_box.w / 2, area->y + list_box.y + 1.0f};
    const ui::Point on_counter{area->x + counter_box.x + counter_box.w / 2, area->y + counter_box.y + counter_box.h / 2};

    // Selects the gauge first, so a selection left by the previous press can't pass for the result
    // of this one. A failed ASSERT leaves only the lambda; the next press still runs.
    const auto press = [&](ui::Point p, ElementId want, const char* what) {
        ASSERT_TRUE(d.click("overlay_row." + gauge.to_string()));
        ASSERT_EQ(d.state().editor.selected_overlay, gauge);
        d.click(p);
        d.pump();
        EXPECT_EQ(d.state().editor.selected_overlay, want)
            << "a press at (" << p.x << ", " << p.y << ") on the " << what << " selects another element; list box y "
            << list_box.y << ", counter box to " << counter_box.y + counter_box.h;
    };
    // The row lookup runs only if the rail click fails, so a gauge row already on show is enough.
    ASSERT_TRUE(d.click("rail_Overlays") || d.find("overlay_row." + gauge.to_string()));
    press(on_list, list, "lap list's top");
    press(on_counter, counter, "lap counter");
}

}  // namespace
}  // namespace corvanta::app

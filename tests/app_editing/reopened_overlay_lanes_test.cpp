// A timed overlay keeps its lane on the timeline when its project is reopened, and its bar is
// coloured and labelled by its kind: through the window, saved with File > Save As... and
// reopened from the welcome screen's recent list.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/menu_driving.h"
#include "ui/timeline/canvas.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

class ReopenedLanes : public ScriptedPlayersJourney {};

const compositor::layout::OverlayElement* first_of(const AppState& s, OverlayType kind) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

TEST_F(ReopenedLanes, ATimedOverlayKeepsItsLaneAndKind) {
    zenity.answer_video(make_clip("lanes.mp4", 1));
    zenity.answer_telemetry(make_gpx("lanes.gpx", 120));
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));

    // The speed gauge selected in the Overlays tab and made timed in the inspector.
    const auto* gauge = first_of(d.state(), OverlayType::SpeedGauge);
    ASSERT_TRUE(gauge);
    const ElementId id = gauge->id;
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
    ASSERT_EQ(d.state().editor.selected_overlay, id);
    ASSERT_TRUE(d.click("Timed"));
    ASSERT_EQ(d.state().editor.timeline_canvas.overlay_bars.size(), 1u);
    const auto bar = d.state().editor.timeline_canvas.overlay_bars[0];
    EXPECT_EQ(bar.category, ui::timeline::OverlayBarCategory::Speed);

    const fs::path file = test_home() / "Timed Lane.cvproj";
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(d, "File", "Save As..."));
    ASSERT_TRUE(
        run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
    ASSERT_TRUE(click_menu(d, "File", "New Project"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Welcome; }, 5s));
    EXPECT_TRUE(d.state().editor.timeline_canvas.overlay_bars.empty()) << "the closed project's bars stay on the timeline";
    ASSERT_TRUE(d.click("Timed Lane"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Editor; }, 5s));

    const auto& bars = d.state().editor.timeline_canvas.overlay_bars;
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].name, bar.name);
    EXPECT_EQ(bars[0].element, bar.element);
    EXPECT_DOUBLE_EQ(bars[0].start, bar.start);
    EXPECT_DOUBLE_EQ(bars[0].end, bar.end);
    EXPECT_EQ(bars[0].category, ui::timeline::OverlayBarCategory::Speed);
    EXPECT_EQ(d.state().editor.timeline_canvas.overlay_lanes().lanes.size(), 1u);
}

}  // namespace
}  // namespace corvanta::app

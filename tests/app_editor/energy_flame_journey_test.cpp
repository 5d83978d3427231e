// The 3D Digital speedometer's energy flame switched on in the inspector, as a user does: the
// preview's voxel-luxe layer and an exported file draw it, Edit > Undo takes it back from both.
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "common/source_paths.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "export_video_step.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

constexpr int kW = 640, kH = 360;

// The element's rectangle on a picture of w x h, grown upwards by its own height (where the
// flame rises) and kept inside the picture.
Region flame_box(const AppState& s, const ElementId& id, float w, float h, float x = 0, float y = 0) {
    const auto& canvas = s.overlay_canvas;
    const auto* e = element_of(s, id);
    if (!e) return {};
    const auto r = canvas.element_rect(*e, w, h, canvas.video_aspect_or_default());
    return {std::max(0, int(x + r.x)), std::max(0, int(y + r.y - r.h)), std::min(int(x + w), int(x + r.x + r.w)),
            std::min(int(y + h), int(y + r.y + r.h))};
}

// What the preview's voxel-luxe layer of the element draws now.
std::string preview_picture(Driver& d, const ElementId& id) {
    return gpu_layer_picture(d, "preview.voxel_luxe." + id.to_string());
}

// The box of the flame on the preview's window picture: the layer covers the preview's area.
Region preview_box(Driver& d, const ElementId& id) {
    const auto area = placed(d, "preview.voxel_luxe." + id.to_string());
    if (!area) return {};
    return flame_box(d.state(), id, area->width, area->height, area->x, area->y);
}

// A ride at 1 Hz heading north, a metre a second faster every second from 5 m/s.
fs::path speeding_gpx(const std::string& name, int seconds) {
    std::vector<telemetry::TelemetryPoint> points;
    double metres = 0;
    for (int i = 0; i < seconds; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = telemetry::UtcTime(std::chrono::seconds(1'700'000'000 + i));
        p.latitude = 46.0 + metres / 111'000.0;
        p.longitude = 7.0;
        p.elevation_m = 500.0;
        points.push_back(p);
        metres += 5.0 + i;
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

using EnergyFlameJourney = GpuLayerJourney;

TEST_F(EnergyFlameJourney, SwitchedOnInTheInspectorItBurnsInThePreviewAndTheExportAndUndoPutsItOut) {
    constexpr int kSeconds = 2;
    const fs::path clip = grey_clip("flame.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    opener->duration = kSeconds;
    opener->width = kW, opener->height = kH;
    JourneyDriver d(journey_editor(opener, quick_exports_into(test_home() / "flame_exports")));

    open_clip_and_ride(d, zenity, clip, make_gpx("flame.gpx", 60));
    const auto one_second = ruler_point(d, 1.0);
    ASSERT_TRUE(one_second);
    d.click(*one_second);

    // The speed gauge, chosen in the Overlays tab and given the 3D Digital look in its inspector.
    const ElementId id = speed_gauge_in_look(d);
    ASSERT_FALSE(id == ElementId{});
    ASSERT_EQ(d.state().overlay_canvas.element_speedometer_style(*element_of(d.state(), id)),
              compositor::style::SpeedometerStyle::VoxelLuxe);
    const std::string unlit = preview_picture(d, id);
    ASSERT_FALSE(unlit.empty());
    const Region on_preview = preview_box(d, id);
    const int window_width = int(d.runtime().window().width);

    // Switched on: the group opens with its peak and colour, and the preview burns.
    ASSERT_TRUE(scroll_into_view(d, "Energy Flame"));
    ASSERT_TRUE(d.click("Energy Flame"));
    ASSERT_EQ(element_of(d.state(), id)->style.voxel_luxe_flame_enabled, true);
    EXPECT_TRUE(d.find("Full flame at"));
    EXPECT_TRUE(d.find("Flame Color"));
    EXPECT_EQ(shown_text(d, "edit.undo"), "Undo Toggle 3D Digital Energy Flame");
    const std::string lit = preview_picture(d, id);
    const auto window = d.runtime().window();
    for (const auto& [name, picture] : {std::pair{"energy_flame_off.png", &unlit}, std::pair{"energy_flame_on.png", &lit}})
        corvanta::testing::write_review_png_over(name, {picture->begin(), picture->end()}, int(window.width), int(window.height),
                                                 {0x40, 0x40, 0x40});
    EXPECT_GT(differing_pixels(unlit, lit, window_width, 4, on_preview), 200) << "the preview draws no flame";
    const fs::path burning = export_video(d, test_home() / "flame_exports" / "burning.mp4");
    ASSERT_FALSE(burning.empty());

    // Edit > Undo puts it out in the preview and in the next export.
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Toggle 3D Digital Energy Flame"));
    EXPECT_FALSE(element_of(d.state(), id)->style.voxel_luxe_flame_enabled);
    EXPECT_FALSE(d.find("Full flame at"));
    EXPECT_LT(differing_pixels(unlit, preview_picture(d, id), window_width, 4, on_preview), 20) << "the undo left a flame";
    const fs::path out = export_video(d, test_home() / "flame_exports" / "out.mp4");
    ASSERT_FALSE(out.empty());

    const Region in_frame = flame_box(d.state(), id, kW, kH);
    ASSERT_LT(in_frame.x0, in_frame.x1);
    for (double t : {0.5, 1.5}) {
        const std::string with = frame_at(burning, t, kW, kH), without = frame_at(out, t, kW, kH);
        ASSERT_EQ(with.size(), std::size_t(kW * kH * 3)) << t;
        const int inside = differing_pixels(with, without, kW, 3, in_frame);
        EXPECT_GT(inside, 100) << "the export draws no flame at " << t;
        // The files differ where the flame burns, not elsewhere.
        EXPECT_GE(2 * inside, differing_pixels(with, without, kW, 3, {0, 0, kW, kH})) << t;
    }
}

// Paused, as a user mostly is while setting up a look: the window draws only when something asks for
// a frame, and the flame must be there once it is switched on, after the preview changed size
// (the Preset Library opened and closed), and after a seek to another value.
TEST_F(EnergyFlameJourney, APausedPreviewShowsTheFlameOnceItIsReady) {
    constexpr int kSeconds = 8;
    const fs::path clip = grey_clip("flame_paused.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    opener->duration = kSeconds;
    opener->width = kW, opener->height = kH;
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, clip, speeding_gpx("flame_paused.gpx", 60));
    const auto at = ruler_point(d, 5.0);
    ASSERT_TRUE(at);
    d.click(*at);

    const ElementId id = speed_gauge_in_look(d);
    ASSERT_FALSE(id == ElementId{});
    WindowPainter window("preview.voxel_luxe." + id.to_string());
    const std::string unlit = window.run(d, 500ms);
    ASSERT_FALSE(unlit.empty());
    const Region box = preview_box(d, id);
    const int width = int(d.runtime().window().width);
    // What the window shows once it has settled is what a frame drawn afresh shows, flame and all.
    const auto settled = [&](std::string_view when) {
        const std::string shown = window.run(d, 1500ms);
        const std::string fresh = preview_picture(d, id);
        EXPECT_GT(differing_pixels(unlit, fresh, width, 4, box), 200) << when << ": no flame to show";
        EXPECT_LT(differing_pixels(fresh, shown, width, 4, box), 100) << when << ": the paused preview shows another picture";
    };

    ASSERT_TRUE(scroll_into_view(d, "Energy Flame"));
    ASSERT_TRUE(d.click("Energy Flame"));
    ASSERT_TRUE(element_of(d.state(), id)->style.voxel_luxe_flame_enabled);
    settled("switched on");

    // The library beside the preview narrows it; closed, the preview is as it was.
    ASSERT_TRUE(d.click("Presets"));
    ASSERT_TRUE(d.state().editor.preset_library_open);
    window.run(d, 1500ms);
    ASSERT_TRUE(d.click("Presets"));
    ASSERT_FALSE(d.state().editor.preset_library_open);
    settled("after the Preset Library");

    // Another value to burn: the playhead put elsewhere while paused.
    const auto other = ruler_point(d, 2.0);
    ASSERT_TRUE(other);
    d.click(*other);
    settled("after a seek");
    const auto window_size = d.runtime().window();
    corvanta::testing::write_review_png_over("energy_flame_paused.png", {window.picture().begin(), window.picture().end()},
                                             int(window_size.width), int(window_size.height), {0x40, 0x40, 0x40});
}

}  // namespace
}  // namespace corvanta::app

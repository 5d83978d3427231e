// The 3D Digital speedometer's energy flame switched on in the inspector, as a user does: the
// preview's voxel-luxe layer and an exported file draw it, Edit > Undo takes it back from both.
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "common/source_paths.h"
#include "editor_gestures.h"
#include "export_driving.h"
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

// File > Export Video..., started with the dialog's Export button; the file once written, moved to
// `keep` so the next export does not meet it.
fs::path export_video(Driver& d, const fs::path& keep) {
    EXPECT_TRUE(click_menu(d, "File", "Export Video..."));
    const fs::path written = export_from_dialog(d);
    if (written.empty()) return {};
    fs::rename(written, keep);
    d.click("Done");
    run_until(
        d, [](const AppState& s) { return !s.export_session.dialog; }, 2s);
    return keep;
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
    ASSERT_TRUE(d.click("rail_Overlays"));
    ElementId id;
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.overlay_type == OverlayType::SpeedGauge && e.visible) id = e.id;
    ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
    ASSERT_TRUE(scroll_into_view(d, "3D Digital"));
    ASSERT_TRUE(d.click("3D Digital"));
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

}  // namespace
}  // namespace corvanta::app

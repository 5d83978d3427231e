#pragma once
// What the preview draws of one overlay element, read from the canvas runs of the window's tree.
#include <cstdint>
#include <vector>

#include "app_editor/journey_steps.h"
#include "app_editor/preview_pictures.h"
#include "strava_flow_fixture.h"
#include "ui/traverse.h"

namespace corvanta::app::strava_testing {

// The segment cards of the layout (banner, progress, result), where the export's frame draws them.
inline std::vector<editor_testing::Shown> segment_boxes(const AppState& s) {
    using compositor::layout::OverlayType;
    using editor_testing::kH;
    using editor_testing::kW;
    std::vector<editor_testing::Shown> out;
    for (const auto& e : s.document.overlay.layout.elements) {
        const bool card = e.overlay_type == OverlayType::SegmentBanner || e.overlay_type == OverlayType::SegmentProgress ||
                          e.overlay_type == OverlayType::SegmentResult;
        if (!card || !e.visible) continue;
        const auto r = e.pixel_rect(float(kW), float(kH), std::nullopt, std::nullopt);
        out.push_back({std::string(compositor::layout::display_name(e.overlay_type)),
                       {std::max(0, int(r.x) - 2), std::max(0, int(r.y) - 2), std::min(kW, int(r.x + r.w) + 2),
                        std::min(kH, int(r.y + r.h) + 2)}});
    }
    return out;
}

// Strava journeys that export: the readouts, editing routines and animation player registered as
// at the program's start, the menu slots fresh, clips played by scripted players and the file
// dialogs answered by the stand-in zenity.
template <class Param>
class StravaExportJourney : public StravaFlow, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        StravaFlow::SetUp();
        menu::reset_menu_slots_for_test();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
        compositor::lottie::register_lottie_player();
    }
    void TearDown() override {
        menu::reset_menu_slots_for_test();
        StravaFlow::TearDown();
    }
    // Signed in, with quick exports at the sharpest quality (digits compare) into `folder`, emptied.
    AppState signed_in_exporting_into(const std::filesystem::path& folder) {
        AppState start = connected_with(real_service());
        AppState scripted = editor_testing::editor_state(opener);
        ::corvanta::testing::player_opener(start) = std::move(::corvanta::testing::player_opener(scripted));
        std::filesystem::remove_all(folder);
        editor_testing::remember_quick_export(start.preferences, folder);
        start.preferences.export_.last_settings->quality_level = ExportQualityLevel::Maximum;
        return start;
    }
    // The clip opened from the welcome screen, then the Morning Ride taken from the Strava tab with
    // its two segments.
    void open_clip_and_take_morning_ride(JourneyDriver& d, const std::filesystem::path& clip) {
        zenity.answer_video(clip);
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(editor_testing::run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) {
            return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty();
        }));
        ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 2; }));
    }
    // The ride's first segment, Early Sprint, shown from its row in the ride's inspector where it is not.
    static void show_early_sprint(JourneyDriver& d) {
        ASSERT_EQ(d.state().document.segments.at(0).name, "Early Sprint");
        if (!d.state().document.segments.at(0).visible) {
            ASSERT_TRUE(click_ride_row(d));
            ASSERT_TRUE(editor_testing::scroll_into_view(d, "Early Sprint"));
            ASSERT_TRUE(d.click("Early Sprint"));
        }
        ASSERT_TRUE(d.state().document.segments.at(0).visible);
    }
    std::shared_ptr<editor_testing::ScriptedOpener> opener = std::make_shared<editor_testing::ScriptedOpener>();
    editor_testing::FakeZenity zenity;
};

// What the preview's canvas runs draw now inside the element's rectangle, run after run.
inline std::vector<std::uint8_t> drawn_at(Driver& d, const compositor::layout::ElementId& id) {
    const auto& canvas = d.state().overlay_canvas;
    const compositor::layout::OverlayElement* element = nullptr;
    for (const auto& e : canvas.layout.elements)
        if (e.id == id) element = &e;
    EXPECT_TRUE(element);
    std::vector<std::uint8_t> out;
    if (!element) return out;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind != ui::Kind::Canvas || !n.canvas || n.id.rfind("preview.run.", 0) != 0) return true;
        const auto w = static_cast<int>(n.bounds.width), h = static_cast<int>(n.bounds.height);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        ui::PixelBuffer buf{px.data(), w, h, w * 4, 1};
        n.canvas->draw(n.canvas->create_state(), buf, {n.bounds.width, n.bounds.height}, std::nullopt, ui::Theme{});
        const auto r = canvas.element_rect(*element, n.bounds.width, n.bounds.height, canvas.video_aspect_or_default());
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(h, static_cast<int>(r.y + r.h)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(w, static_cast<int>(r.x + r.w)); ++x) {
                const auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                out.insert(out.end(), p, p + 4);
            }
        return true;
    });
    return out;
}

inline std::size_t lit(const std::vector<std::uint8_t>& picture) {
    std::size_t n = 0;
    for (std::size_t i = 3; i < picture.size(); i += 4) n += picture[i] != 0;
    return n;
}

}  // namespace corvanta::app::strava_testing

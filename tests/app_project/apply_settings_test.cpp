// Applying a project's settings, layout, segment theme and animations, and the old player's disposal.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "app/project_io/player_disposal.h"
#include "common/log_capture.h"
#include "compositor/canvas/overlay_routines.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using compositor::segment_overlay::ThemeType;

TEST(ApplySettings, SidebarWidthsAreClampedAndNaNKeepsTheEditorsWidth) {
    struct Row {
        float left, right, want_left, want_right;
    } rows[] = {{100, 600, 200, 450}, {300, 260, 300, 260}, {NAN, 250, 280, 250}};
    for (const auto& r : rows) {
        auto p = project::Project::create();
        p.display.sidebar_widths = {r.left, r.right};
        preferences::AppPreferences prefs;
        prefs.ui.left_sidebar_width = 280;
        const auto s = applied(std::move(p), fake_services(), prefs);
        EXPECT_EQ(s.left_sidebar_width, r.want_left);
        EXPECT_EQ(s.right_sidebar_width, r.want_right);
    }
}

TEST(ApplySettings, RiderValuesFallBackToThePreferences) {
    preferences::AppPreferences prefs;
    prefs.ui.ftp = 250;
    prefs.ui.rider_weight_kg = 70;
    auto p = project::Project::create();
    EXPECT_EQ(applied(p, fake_services(), prefs).overlay_canvas.ftp, 250);
    p.display.ftp = 300;
    p.display.target_finish_seconds = 3600;
    const auto s = applied(p, fake_services(), prefs);
    EXPECT_EQ(s.overlay_canvas.ftp, 300);
    EXPECT_EQ(s.overlay_canvas.rider_weight_kg, 70.0f);
    EXPECT_EQ(s.overlay_canvas.target_finish_seconds, 3600u);
}

project::Project with_styles(const std::function<void(compositor::style::OverlayStyles&)>& edit) {
    auto p = project::Project::create();
    project::overlay::ProjectOverlay overlay;
    edit(overlay.styles);
    p.overlay = overlay;
    return p;
}

TEST(ApplySettings, AccentFromProjectElsePreferenceElseDefault) {
    const compositor::drawing::Rgba orange = compositor::overlay::kDefaultAccent;
    const compositor::drawing::Rgba cyan{0, 216 / 255.0f, 1, 1};
    const compositor::drawing::Rgba green{0, 1, 0, 1};
    struct Row {
        std::optional<std::string> project, preference;
        compositor::drawing::Rgba want;
    } rows[] = {
        {"##00D8FF", "#00FF00", cyan},     // every leading '#' goes
        {"#00D8F", "#00FF00", green},      // five digits: the preference
        {"#00D8FF00", "#00FF00", green},   // eight digits: the preference
        {"#00D8F", "nope", orange},        // neither: the default
        {std::nullopt, std::nullopt, orange},
    };
    for (const auto& r : rows) {
        preferences::AppPreferences prefs;
        prefs.ui.accent_color_hex = r.preference;
        const auto s = applied(with_styles([&](auto& st) { st.accent_color = r.project; }), fake_services(), prefs);
        EXPECT_EQ(s.overlay_canvas.accent_color, r.want) << r.project.value_or("none");
    }
}

TEST(ApplySettings, MinimapRotationText) {
    struct Row {
        float degrees;
        const char* text;
    } rows[] = {{90.0004f, "90"}, {12.34f, "12.3"}, {-0.0002f, "0"}, {359.96f, "360.0"}};
    for (const auto& r : rows) {
        EXPECT_EQ(project_io::rotation_input_text(r.degrees), r.text) << r.degrees;
        const auto s = applied(with_styles([&](auto& st) { st.minimap_rotation = r.degrees; }));
        EXPECT_EQ(s.mini_map_rotation_input, r.text);
    }
}

TEST(ApplySettings, HexColourTexts) {
    const Color orange{1.0f, 107 / 255.0f, 53 / 255.0f, 1.0f};
    EXPECT_EQ(project_io::parse_hex_color("##FF6B35"), orange);
    EXPECT_EQ(project_io::parse_hex_color("ff6b35"), orange);
    EXPECT_EQ(project_io::parse_hex_color("+F6B35"), (Color{15 / 255.0f, 107 / 255.0f, 53 / 255.0f, 1.0f}));
    for (const char* bad : {"#FF6B3", "#FF6B3500", "#FF6G35", "", "###", "#FF 6B3"})
        EXPECT_FALSE(project_io::parse_hex_color(bad)) << bad;
}

TEST(ApplyLayout, MissingKindsAreAddedAndEachElementIsLogged) {
    auto p = project::Project::create();
    project::overlay::ProjectOverlay overlay;
    overlay.layout = compositor::layout::OverlayLayout::empty();
    overlay.layout.elements.push_back(compositor::layout::overlay_layout::cycling_default_layout().elements.front());
    p.overlay = overlay;
    test::LogCapture logs;
    const auto s = applied(std::move(p));
    const auto& elements = s.overlay_canvas.layout.elements;
    EXPECT_EQ(elements.front(), overlay.layout.elements.front());
    EXPECT_GT(elements.size(), 60u);
    EXPECT_EQ(logs.with_message("loaded overlay element state").size(), elements.size());
}

TEST(ApplySegmentTheme, TypeGivesThePresetAndALoadedHoldIsKept) {
    auto without = project::Project::create();
    AppState s = fresh_state();
    s.segment_overlay.theme.name = "Edited";
    project_io::apply_project(s, without, fake_services());
    EXPECT_EQ(s.segment_overlay.theme.name, "Edited");

    auto p = project::Project::create();
    compositor::segment_overlay::ProjectSegmentOverlay section;
    section.theme_type = ThemeType::RetroPixel;
    section.theme = compositor::overlay::segment_theme_preset(ThemeType::LED);
    section.theme->name = "Custom";
    section.result_hold_duration = 6.0f;
    p.segment_overlay = section;
    project_io::apply_project(s, p, fake_services());
    auto want = compositor::overlay::segment_theme_preset(ThemeType::RetroPixel);
    want.result.duration_hold = 6.0f;
    EXPECT_EQ(s.segment_overlay.theme, want);
}

TEST(ApplyAnimation, EmptyListClearsTheStoreAndTheCanvas) {
    auto p = project::Project::create();
    project::AnimationTrack track;
    track.id = 4;
    track.clips.push_back({.id = 9});
    p.animation_tracks = {track};
    AppState s = fresh_state();
    project_io::apply_project(s, p, fake_services());
    EXPECT_EQ(s.animation_tracks.next_track_id, 5u);
    EXPECT_EQ(s.animation_tracks.next_clip_id, 10u);
    EXPECT_EQ(s.overlay_canvas.animation_tracks.size(), 1u);
    project_io::apply_project(s, project::Project::create(), fake_services());
    EXPECT_TRUE(s.animation_tracks.tracks.empty());
    EXPECT_EQ(s.animation_tracks.next_track_id, 1u);
    EXPECT_TRUE(s.overlay_canvas.animation_tracks.empty());
}

TEST(FileUrl, PathsArePercentEncodedAndMustBeAbsolute) {
    EXPECT_EQ(project_io::file_url("/v/a b/c#1?%.mp4"), "file:///v/a%20b/c%231%3F%25.mp4");
    EXPECT_EQ(project_io::file_url("/v/\xC3\xA9t\xC3\xA9.mp4"), "file:///v/%C3%A9t%C3%A9.mp4");
    EXPECT_FALSE(project_io::file_url("v/a.mp4"));
}

// Opening a project while a clip plays does not wait for the old player: it stops on its own thread.
TEST(PlayerDisposal, TheOldPlayerStopsOnADisposalThread) {
    struct SlowPlayer {
        std::shared_ptr<std::thread::id> stopped_on = std::make_shared<std::thread::id>();
        bool render_context_freed_here = false;
        std::thread::id caller = std::this_thread::get_id();
        void free_render_context() { render_context_freed_here = std::this_thread::get_id() == caller; }
        SlowPlayer() = default;
        SlowPlayer(SlowPlayer&&) = default;
        ~SlowPlayer() {
            if (stopped_on && render_context_freed_here) *stopped_on = std::this_thread::get_id();
        }
    };
    SlowPlayer player;
    auto stopped_on = player.stopped_on;
    handlers::project::load::drop_player_in_background(std::move(player));
    test::LogCapture logs;
    const auto joined = handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    EXPECT_EQ(joined.still_running, 0u);
    EXPECT_GE(joined.joined, 1u);
    EXPECT_NE(*stopped_on, std::thread::id{});
    EXPECT_NE(*stopped_on, std::this_thread::get_id());
    EXPECT_EQ(logs.with_message("player disposal threads joined").size(), 1u);
}

}  // namespace
}  // namespace corvanta::app

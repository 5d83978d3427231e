// Applying a project's layout, segment theme and animations, file addresses, and the old player's
// disposal.
#include <gtest/gtest.h>
#include <thread>

#include "app/player/player_disposal.h"
#include "app/segments/segment_tracking.h"
#include "common/log_capture.h"
#include "compositor/canvas/overlay_routines.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;
using compositor::segment_overlay::ThemeType;

// A project's own layout is taken as saved: kinds it lacks were deleted by the user.
TEST(ApplyLayout, TheProjectsOwnLayoutIsKeptAsSavedAndEachElementIsLogged) {
    auto p = project::Project::create();
    compositor::overlay_records::ProjectOverlay overlay;
    // The layout starts with no elements and gets a single one, the front element of the cycling
    // default. If applying filled in the kinds the project lacks, the list would grow past one and
    // the equality below would fail.
    overlay.layout = compositor::layout::OverlayLayout::empty();
    overlay.layout.elements.push_back(compositor::layout::overlay_layout::cycling_default_layout().elements.front());
    p.overlay = overlay;
    // The capture has to exist before the project is applied, as the element messages are logged
    // during that call.
    test::LogCapture logs;
    const auto s = applied(std::move(p));
    const auto& elements = s.document.overlay.layout.elements;
    EXPECT_EQ(elements, overlay.layout.elements);
    EXPECT_EQ(logs.with_message("loaded overlay element state").size(), elements.size());
}

TEST(ApplySegmentTheme, TypeGivesThePresetAndALoadedHoldIsKept) {
    // This project has no segment overlay section, so the theme already in the state, marked here
    // by the name "Edited", must come through untouched.
    auto without = project::Project::create();
    AppState s = fresh_state();
    s.document.segment_theme.name = "Edited";
    project_io::apply_project(s, without, fake_services());
    EXPECT_EQ(s.document.segment_theme.name, "Edited");

    auto p = project::Project::create();
    compositor::segment_overlay::ProjectSegmentOverlay section;
    // The type and the stored theme disagree: the type says RetroPixel, the theme is the LED
    // preset renamed "Custom". The type wins, so neither the LED values nor the name reach the
    // document.
    section.theme_type = ThemeType::RetroPixel;
    section.theme = compositor::overlay::segment_theme_preset(ThemeType::LED);
    section.theme->name = "Custom";
    section.result_hold_duration = 6.0f;
    p.segment_overlay = section;
    project_io::apply_project(s, p, fake_services());
    auto want = compositor::overlay::segment_theme_preset(ThemeType::RetroPixel);
    // The hold is stored beside the theme in the section and is laid over the preset: everything
    // equals RetroPixel except the hold, which is 6 s.
    want.result.duration_hold = 6.0f;
    EXPECT_EQ(s.document.segment_theme, want);
    // The end of the message that loaded it hands it to the overlay, the hold included.
    s.overlay_canvas.segment_state.emplace();
    segment_tracking::show_segment_theme(s);
    EXPECT_EQ(s.segment_overlay.theme, want);
    EXPECT_EQ(s.overlay_canvas.segment_state->theme, want);
}

TEST(ApplyAnimation, EmptyListClearsTheStoreAndTheCanvas) {
    auto p = project::Project::create();
    project::AnimationTrack track;
    // The id counters continue after the highest loaded ids, so new items cannot collide with
    // them: track 4 gives 5 and clip 9 gives 10.
    track.id = 4;
    track.clips.push_back({.id = 9});
    p.animation_tracks = {track};
    AppState s = fresh_state();
    project_io::apply_project(s, p, fake_services());
    EXPECT_EQ(s.document.animation_tracks.next_track_id, 5u);
    EXPECT_EQ(s.document.animation_tracks.next_clip_id, 10u);
    EXPECT_EQ(s.overlay_canvas.animation_tracks.size(), 1u);
    // The second project goes into the same state, which still holds the track from the first. Its
    // empty list must replace that track in the document and on the canvas, and the track counter
    // starts again at 1.
    project_io::apply_project(s, project::Project::create(), fake_services());
    EXPECT_TRUE(s.document.animation_tracks.tracks.empty());
    EXPECT_EQ(s.document.animation_tracks.next_track_id, 1u);
    EXPECT_TRUE(s.overlay_canvas.animation_tracks.empty());
}

TEST(FileUrl, PathsArePercentEncodedAndMustBeAbsolute) {
    // Slashes stay as separators, while characters with a meaning in an address are escaped: space
    // becomes %20, '#' %23, '?' %3F and '%' %25.
    EXPECT_EQ(project_io::file_url("/v/a b/c#1?%.mp4"), "file:///v/a%20b/c%231%3F%25.mp4");
    // Text outside ASCII is escaped byte by byte, so the two UTF-8 bytes C3 A9 of one letter
    // become %C3%A9.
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
            // A moved-from player has a null pointer here, so only the last holder of the pointer
            // writes its thread id.
            if (stopped_on && render_context_freed_here) *stopped_on = std::this_thread::get_id();
        }
    };
    SlowPlayer player;
    // This copy must be taken before the move, which leaves the pointer in player null.
    auto stopped_on = player.stopped_on;
    handlers::project::load::drop_player_in_background(std::move(player));
    test::LogCapture logs;
    const auto joined = handlers::project::load::join_disposal_threads(std::chrono::seconds(5));
    EXPECT_EQ(joined.still_running, 0u);
    EXPECT_GE(joined.joined, 1u);
    // A default id would mean that the destructor wrote nothing, for instance because the render
    // context was not freed on this thread first.
    EXPECT_NE(*stopped_on, std::thread::id{});
    EXPECT_NE(*stopped_on, std::this_thread::get_id());
    EXPECT_EQ(logs.with_message("player disposal threads joined").size(), 1u);
}

}  // namespace
}  // namespace corvanta::app

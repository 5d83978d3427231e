// The segment overlay's theme chosen in the inspector, taken back through Edit > Undo, and kept by
// a save and a reopen, with the picture the preview draws checked at each step. The ride and its
// segments come from the loopback Strava, as a user brings them in.
#include <filesystem>

#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "app_editor/editor_gestures.h"
#include "compositor/renders/canvas_registration.h"
#include "project/project.h"
#include "segment_pictures.h"
#include "strava_flow_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using compositor::segment_overlay::ThemeType;

// Scrolls the panel the element with the id or text sits in (wheeled over its upper half) until
// the element is well inside it.
bool scroll_into_view(Driver& d, const std::string& id) {
    for (int i = 0; i < 200; ++i) {
        const auto r = editor_testing::placed(d, id);
        if (!r) return false;
        if (r->y >= 120 && r->y + r->height <= 620) return true;
        d.input(ui::WheelScrolled{{r->center().x, 300}, 0, r->y > 300 ? -2.0f : 2.0f});
    }
    return false;
}

// The theme shown as `name` in the inspector's THEME picker, scrolled to and pressed.
bool choose_theme(Driver& d, const std::string& name) {
    if (!scroll_into_view(d, name)) return false;
    return d.click(name);
}

ThemeType saved_theme(const std::filesystem::path& file) {
    auto loaded = project::Project::load(file);
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().display());
    return loaded && loaded->project.segment_overlay ? loaded->project.segment_overlay->theme_type : ThemeType::Modern;
}

class SegmentThemeJourney : public StravaFlow {
protected:
    // Clicks on the ruler that bring the playhead, from between the segments, into the climb (60
    // to 80 s): it is entered, its banner has gone and its progress bar has faded in.
    static void into_the_climb(Driver& d) {
        for (double t : {30.0, 61.0, 66.0, 70.0}) {
            const auto at = editor_testing::ruler_point(d, t);
            ASSERT_TRUE(at) << t;
            d.click(*at);
        }
    }
    // Signed in, the Strava tab's Morning Ride loaded with its two segments shown; the id of the
    // segment progress bar.
    compositor::layout::ElementId load_the_ride(JourneyDriver& d) {
        EXPECT_TRUE(poll_until(d, [](const AppState& s) {
            return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty();
        }));
        EXPECT_TRUE(click_in_strava_tab(d, "Morning Ride"));
        EXPECT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 2; }));
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == OverlayType::SegmentProgress) return e.id;
        ADD_FAILURE() << "no segment progress bar";
        return {};
    }
    // Signed in, with segments shown as they are imported.
    ui::Application<AppState, Message> with_segments_shown() {
        AppState start = connected_with(real_service());
        start.preferences.ui.auto_enable_strava_segments_on_import = true;
        return application(std::move(start));
    }
    editor_testing::FakeZenity zenity;
};

TEST_F(SegmentThemeJourney, ChosenInTheInspectorUndoneFromTheMenuAndKeptByASave) {
    compositor::renders::register_readout_renders();  // as the program's start does
    JourneyDriver d(with_segments_shown());
    const auto bar = load_the_ride(d);
    ASSERT_FALSE(::testing::Test::HasFailure());

    into_the_climb(d);
    const auto& drawn = d.state().overlay_canvas.segment_state;
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->active.size(), 1u);
    EXPECT_TRUE(drawn->active[0].active());
    const auto modern = drawn_at(d, bar);
    EXPECT_GT(lit(modern), 500u) << "the progress bar is not drawn";
    ASSERT_EQ(d.state().document.segment_theme.theme_type, ThemeType::Modern);

    // The Overlays tab's inspector offers the theme of all overlays, the segment overlay's with them.
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_FALSE(d.state().editor.selected_overlay);
    ASSERT_TRUE(choose_theme(d, "LED"));
    EXPECT_EQ(d.state().document.segment_theme.theme_type, ThemeType::LED);
    const auto led = drawn_at(d, bar);
    EXPECT_NE(led, modern) << "the preview still draws the Modern bar";
    EXPECT_GT(lit(led), 500u);

    ASSERT_TRUE(editor_testing::click_menu(d, "Edit", "Undo Change Overlay Theme"));
    EXPECT_EQ(d.state().document.segment_theme.theme_type, ThemeType::Modern);
    EXPECT_EQ(drawn_at(d, bar), modern) << "the undo did not reach the picture";

    // Chosen again, saved and reopened: the file and the reopened preview keep it.
    ASSERT_TRUE(choose_theme(d, "LED"));
    ASSERT_EQ(drawn_at(d, bar), led);
    const auto file = editor_testing::test_home() / "Segment Theme.cvproj";
    editor_testing::save_as_and_reopen(d, zenity, file);
    EXPECT_EQ(saved_theme(file), ThemeType::LED);
    EXPECT_EQ(d.state().document.segment_theme.theme_type, ThemeType::LED);
    into_the_climb(d);
    EXPECT_EQ(drawn_at(d, bar), led) << "the reopened project draws another theme";
}

}  // namespace
// A playhead that lands inside a segment shows the overlays as they stand there: one press on the
// ruler ten seconds into the climb draws its progress bar, its banner long gone, as an export
// that ran through the climb's start draws that frame.
TEST_F(SegmentThemeJourney, APlayheadThatLandsInsideASegmentDrawsItsOverlaysAsTheyStandThere) {
    compositor::renders::register_readout_renders();  // as the program's start does
    JourneyDriver d(with_segments_shown());
    const auto bar = load_the_ride(d);
    ASSERT_FALSE(::testing::Test::HasFailure());

    const auto at = editor_testing::ruler_point(d, 70.0);
    ASSERT_TRUE(at);
    d.click(*at);
    const auto& drawn = d.state().overlay_canvas.segment_state;
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->active.size(), 1u);
    EXPECT_TRUE(drawn->active[0].active()) << "the climb's banner fades in from the playhead";
    EXPECT_GT(lit(drawn_at(d, bar)), 500u) << "the progress bar is not drawn";
}

}  // namespace corvanta::app

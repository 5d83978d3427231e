// Paused seeks across a Strava segment, pressed on the timeline's ruler: at every stop the preview
// draws the segment cards that the exported file draws at that instant. The file is written once,
// from File > Export Video... over the In/Out range around the climb; each seek starts in a fresh
// window with the same ride.
#include <cmath>
#include <string>
#include <vector>

#include "app/export_state/export_options.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/strava_session_state.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_steps.h"
#include "segment_pictures.h"
#include "strava_flow_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;

struct Seek {
    const char* name;
    std::vector<double> stops;  // ruler presses, in seconds
};

class SegmentSeekJourney : public StravaExportJourney<int> {
protected:
    // A window signed in with Morning Ride loaded from the Strava tab, its segments shown.
    void load_the_ride(JourneyDriver& d) {
        ASSERT_TRUE(poll_until(d, [](const AppState& s) {
            return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty();
        }));
        ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 2; }));
        ASSERT_TRUE(d.state().document.segments[1].visible);
    }
    AppState start(const std::filesystem::path& folder) {
        AppState s = signed_in_exporting_into(folder);
        s.preferences.ui.auto_enable_strava_segments_on_import = true;
        return s;
    }
};

// The climb of the loaded ride spans 60 to 80 s; the sprint ended at 20 s, long enough before
// every stop that its result is gone.
TEST_F(SegmentSeekJourney, EveryPausedSeekDrawsTheSegmentCardsTheFileDrawsThere) {
    using namespace editor_testing;
    constexpr double kIn = 45, kOut = 96;
    const fs::path folder = test_home() / "segment_seeks";
    fs::path file;
    double step = 0;  // seconds of the timeline between two frames of the file
    std::vector<Shown> boxes;
    {
        JourneyDriver d(application(start(folder)));
        ASSERT_NO_FATAL_FAILURE(load_the_ride(d));
        const auto& theme = d.state().document.segment_theme;
        // The stops sit where the cards differ: 1 s after the end shows the result, 1.5 s after
        // the start the banner.
        ASSERT_GT(theme.result.duration_in + theme.result.duration_hold + theme.result.duration_out, 1.5f);
        ASSERT_LT(theme.result.duration_in + theme.result.duration_hold + theme.result.duration_out, 14.0f);
        ASSERT_GT(theme.banner.duration_in + theme.banner.duration_hold, 2.0f);
        ASSERT_LT(theme.banner.duration_in + theme.banner.duration_hold, 9.0f);
        boxes = segment_boxes(d.state());
        ASSERT_FALSE(boxes.empty()) << "no segment card in the layout";
        set_playhead(d, kIn);
        press(d, 'i');
        set_playhead(d, kOut);
        press(d, 'o');
        ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
        ASSERT_TRUE(choose(d, "export_format", "Overlay Only - PNG Sequence (Alpha)"));
        ASSERT_TRUE(choose(d, "export_speed", "2x"));
        ASSERT_TRUE(d.state().export_session.dialog);
        step = 2.0 / overlay_fps_value(d.state().export_session.dialog->overlay_fps);
        file = export_from_dialog(d);
        ASSERT_FALSE(file.empty());
    }

    const Seek seeks[] = {
        {"inside to before", {70, 50}},
        {"before to after", {50, 81}},
        {"inside to after", {70, 81}},
        {"after to inside", {70, 81, 70}},
        {"after to before", {70, 81, 50}},
        {"back into the banner", {75, 61.5}},
        {"far after back to just after", {70, 95, 81}},
    };
    for (const Seek& seek : seeks) {
        SCOPED_TRACE(seek.name);
        JourneyDriver d(application(start(test_home() / "segment_seeks_unused")));
        ASSERT_NO_FATAL_FAILURE(load_the_ride(d));
        for (const double t : seek.stops) {
            SCOPED_TRACE(t);
            const auto at = ruler_point(d, t);
            ASSERT_TRUE(at);
            d.click(*at);
            ASSERT_FALSE(d.state().is_playing());
            ASSERT_NEAR(d.state().playhead_time, t, 0.5);
            const double shown = d.state().playhead_time;
            const int n = int(std::lround((shown - kIn) / step));
            // A stop on a card's change would compare two moments of it.
            ASSERT_LT(std::abs(kIn + n * step - shown), step);
            const Picture exported = exported_frame(file, n, true, kW, kH);
            ASSERT_EQ(exported.rgb.size(), std::size_t(kW) * kH * 3);
            for (const auto& e : d.state().document.overlay.layout.elements) {
                const auto box = std::find_if(boxes.begin(), boxes.end(), [&](const Shown& b) {
                    return b.name == compositor::layout::display_name(e.overlay_type) && e.visible;
                });
                if (box == boxes.end()) continue;
                EXPECT_EQ(lit(drawn_at(d, e.id)) > 100, drawn(exported, box->box) > 100) << box->name;
            }
        }
    }
}

// Logged out with the playhead in the climb's banner: the paused preview takes the cards off at
// once, where the playhead stands.
TEST_F(SegmentSeekJourney, ALogOutTakesTheCardsOffThePausedPreview) {
    JourneyDriver d(application(start(editor_testing::test_home() / "segment_seeks_unused")));
    ASSERT_NO_FATAL_FAILURE(load_the_ride(d));
    const auto at = editor_testing::ruler_point(d, 61.5);
    ASSERT_TRUE(at);
    d.click(*at);
    const double playhead = d.state().playhead_time;
    const auto drawn_cards = [&] {
        std::size_t n = 0;
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.visible && (e.overlay_type == compositor::layout::OverlayType::SegmentBanner ||
                              e.overlay_type == compositor::layout::OverlayType::SegmentProgress ||
                              e.overlay_type == compositor::layout::OverlayType::SegmentResult))
                n += lit(drawn_at(d, e.id));
        return n;
    };
    ASSERT_GT(drawn_cards(), 100u) << "no banner in the climb";
    ASSERT_TRUE(click_in_strava_tab(d, "Log out"));
    d.pump();
    EXPECT_DOUBLE_EQ(d.state().playhead_time, playhead);
    EXPECT_EQ(drawn_cards(), 0u) << "a card stays after the sign-out";
}

}  // namespace
}  // namespace corvanta::app
